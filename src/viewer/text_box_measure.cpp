#include "viewer/text_box_measure.hpp"

#include <windows.h>
#include <usp10.h>

#include <vector>

namespace viewer {

namespace {

// The script runs that the box's analysis of a line's rest holds at most.
constexpr size_t kBoxRuns = 254;
// Runs left out before a cut: the runs of the text up to the cut may fall a
// little otherwise than those of the whole (its directions are resolved
// over all of it).
constexpr size_t kSlackRuns = 4;

}  // namespace

size_t text_box_measured_prefix(std::wstring_view paragraph) {
    // A run holds one unit at least.
    if (paragraph.size() <= kBoxRuns) return paragraph.size();
    std::vector<SCRIPT_ITEM> items(paragraph.size() + 1);
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    int count = 0;
    if (FAILED(::ScriptItemize(paragraph.data(), static_cast<int>(paragraph.size()), static_cast<int>(items.size()),
                               &control, &state, items.data(), &count)) ||
        static_cast<size_t>(count) <= kBoxRuns)
        return paragraph.size();
    return static_cast<size_t>(items[kBoxRuns - kSlackRuns].iCharPos);
}

}  // namespace viewer
