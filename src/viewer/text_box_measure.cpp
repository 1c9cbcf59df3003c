#include "viewer/text_box_measure.hpp"

#include <windows.h>
#include <usp10.h>

#include <algorithm>
#include <vector>

namespace viewer {

namespace {

// The most script items that the box's analysis of a line's rest asks for:
// one of them the end.
constexpr int kBoxItems = 255;

bool box_measures(std::wstring_view text) {
    std::vector<SCRIPT_ITEM> items(kBoxItems + 1);
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    int count = 0;
    return SUCCEEDED(::ScriptItemize(text.data(), static_cast<int>(text.size()), kBoxItems, &control, &state,
                                     items.data(), &count));
}

}  // namespace

size_t text_box_measured_prefix(std::wstring_view paragraph) {
    if (paragraph.empty() || box_measures(paragraph)) return paragraph.size();
    std::vector<SCRIPT_ITEM> items(paragraph.size() + 2);
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    int count = 0;
    if (FAILED(::ScriptItemize(paragraph.data(), static_cast<int>(paragraph.size()), static_cast<int>(items.size()),
                               &control, &state, items.data(), &count)))
        return paragraph.size();
    // Up to the start of the first run past the box's, or an earlier one
    // where the runs of the shorter text fall otherwise.
    for (int run = std::min(count, kBoxItems - 1); run > 0; --run) {
        const auto end = static_cast<size_t>(items[static_cast<size_t>(run)].iCharPos);
        if (box_measures(paragraph.substr(0, end))) return end;
    }
    return 0;
}

}  // namespace viewer
