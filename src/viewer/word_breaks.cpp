#include "viewer/word_breaks.hpp"

#include <algorithm>

#include "utf/surrogates.hpp"

namespace viewer {

namespace {

// Units on either side of a place that decide its mark (a break after
// spaces looks back over them, a few rules look a unit or two ahead): the
// marks this near a window's cut edge are not trusted.
constexpr size_t kContext = 32;
// The first window reaches this far from the place asked about, and is
// doubled while no break is found in it.
constexpr size_t kFirstReach = 64;

struct Window {
    size_t from = 0;
    size_t to = 0;
    std::vector<BreakMark> marks;

    // Whether the mark of the unit at `at` is the one the whole line gives.
    bool trusted(size_t at, size_t line_size) const {
        return at >= from && at < to && (from == 0 || at >= from + kContext) &&
               (to == line_size || at + kContext < to);
    }
    const BreakMark& operator[](size_t at) const { return marks[at - from]; }
};

// The marks of `line` from `from` to `to`, the window widened so that no
// surrogate pair is cut.
Window marks_of(std::wstring_view line, size_t from, size_t to, const FindBreakMarks& find) {
    to = std::min(to, line.size());
    from = std::min(from, to);
    if (from > 0 && utf::is_low_surrogate(static_cast<char32_t>(line[from]))) --from;
    if (to > 0 && to < line.size() && utf::is_high_surrogate(static_cast<char32_t>(line[to - 1]))) ++to;
    Window window{from, to, find(line.substr(from, to - from))};
    window.marks.resize(to - from);
    return window;
}

size_t sub(size_t a, size_t b) { return a > b ? a - b : 0; }

size_t break_left(std::wstring_view line, size_t index, const FindBreakMarks& find) {
    if (index == 0) return 0;
    --index;
    for (size_t reach = kFirstReach;; reach *= 2) {
        const auto window = marks_of(line, sub(index, reach), index + 1 + kContext, find);
        for (size_t at = index; at > 0 && window.trusted(at, line.size()); --at)
            if (window[at].soft_break) return at;
        if (window.from == 0) return 0;
    }
}

size_t break_right(std::wstring_view line, size_t index, const FindBreakMarks& find) {
    if (line.empty()) return 0;
    for (size_t reach = kFirstReach;; reach *= 2) {
        const auto window = marks_of(line, sub(index, kContext), index + reach, find);
        size_t at = index;
        for (; at < line.size() && window.trusted(at, line.size()); ++at)
            if (line[at] == L'\0' || window[at].soft_break) return at;
        if (at >= line.size()) return line.size();
    }
}

}  // namespace

int word_break(std::wstring_view line, int index, WordBreakAction action, const FindBreakMarks& marks) {
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), line.size());
    switch (action) {
    case WordBreakAction::Left:
        return static_cast<int>(break_left(line, at, marks));
    case WordBreakAction::Right:
        return static_cast<int>(break_right(line, at, marks));
    case WordBreakAction::IsDelimiter: {
        if (at >= line.size()) return 0;
        const auto window = marks_of(line, sub(at, kContext), at + 1 + kContext, marks);
        return window[at].white_space ? 1 : 0;
    }
    }
    return 0;
}

}  // namespace viewer
