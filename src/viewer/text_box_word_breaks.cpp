/*
 * Supplies the text box's word-break callback. It rejects bad arguments, maps the action code, and
 * hands the line to the shared word_break routine. It passes uniscribe_marks as the way to get
 * each character's soft-break and whitespace marks from Uniscribe for the stretch being examined.
 */
#include "viewer/text_box_word_breaks.hpp"

#include <usp10.h>

#include <string_view>
#include <vector>

#include "viewer/word_breaks.hpp"

namespace viewer {

namespace {

std::vector<BreakMark> uniscribe_marks(std::wstring_view window) {
    // One mark per character. On empty input or a ScriptBreak failure, the marks come back
    // default-constructed instead of reporting an error.
    std::vector<BreakMark> marks(window.size());
    if (window.empty()) return marks;
    std::vector<SCRIPT_LOGATTR> attributes(window.size());
    SCRIPT_ANALYSIS analysis{};
    // No particular script is assumed for the window.
    analysis.eScript = SCRIPT_UNDEFINED;
    if (FAILED(::ScriptBreak(window.data(), static_cast<int>(window.size()), &analysis, attributes.data())))
        return marks;
    for (size_t i = 0; i < window.size(); ++i)
        marks[i] = {attributes[i].fSoftBreak != 0, attributes[i].fWhiteSpace != 0};
    return marks;
}

WordBreakAction action_of(int action) {
    switch (action) {
    case WB_LEFT:
        return WordBreakAction::Left;
    case WB_RIGHT:
        return WordBreakAction::Right;
    default:
        return WordBreakAction::IsDelimiter;
    }
}

}  // namespace

int CALLBACK text_box_word_break(LPWSTR line, int index, int count, int action) noexcept {
    // Null text, a negative count or an unknown action answer 0. Exceptions are caught because the
    // callback is noexcept and is called by the control.
    if (!line || count < 0) return 0;
    if (action != WB_LEFT && action != WB_RIGHT && action != WB_ISDELIMITER) return 0;
    try {
        return word_break(std::wstring_view(line, static_cast<size_t>(count)), index, action_of(action),
                          uniscribe_marks);
    } catch (...) {
        return 0;
    }
}

}  // namespace viewer
