#pragma once

#include <cstddef>
#include <string_view>

namespace viewer {

// How much of the start of a paragraph (no line break in it) Wine's text box
// measures when it lays out a line that begins there. It measures a line's
// whole rest of the paragraph in one Uniscribe analysis of at most 254
// script runs, and for a longer rest guesses from the font's average
// character width: with a font linked to a wider one (the Japanese
// interface's), far too wide, and the line is then cut at about half the
// box's width.
size_t text_box_measured_prefix(std::wstring_view paragraph);

}  // namespace viewer
