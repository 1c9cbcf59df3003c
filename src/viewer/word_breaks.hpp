#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// Where the text box may break a line or stop a word move, found from the
// break marks of a few dozen units around the place asked about, never of
// the whole text; no Windows API.
namespace viewer {

// What the script's rules say of the place before a unit.
struct BreakMark {
    bool soft_break = false;  // a line may break before the unit
    bool white_space = false;  // the unit is blank
};

// The marks of every unit of `window`, as analysed on its own (no break
// before its first unit).
using FindBreakMarks = std::function<std::vector<BreakMark>(std::wstring_view window)>;

enum class WordBreakAction { Left, Right, IsDelimiter };

// What a text box's word-break procedure answers for `line` (the text from
// the start of a line, as long as the box gives) at `index`:
// - Left: the last break before `index` (a unit before it at the latest),
//   or 0;
// - Right: the first break at or after `index`, or the line's end;
// - IsDelimiter: 1 when the unit at `index` is blank, else 0.
int word_break(std::wstring_view line, int index, WordBreakAction action, const FindBreakMarks& marks);

}  // namespace viewer
