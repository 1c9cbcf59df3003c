#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a pop-up menu item's tooltip says, cut down to the configured size.
namespace menu_tooltip {

// At most `max_lines` lines and `max_chars` characters (Unicode scalar
// values; a line break counts as one); where it is cut, "…" follows. CR LF
// is one break, and a final line feed starts no further line.
std::string clip_tooltip_text(std::string_view text, uint32_t max_chars, uint32_t max_lines);

// A file list: the first 100 paths, one a line, then "…ほか{n}件" for the
// rest. Not yet clipped.
std::string file_list_text(const std::vector<std::string>& paths);

// The bytes of text read for a tooltip: 4 × max_chars, at least 4. In 64
// bits, since a hand-edited max_chars may exceed what the dialog allows.
uint64_t text_read_limit(uint32_t max_chars);

// Whether anything but Unicode white space is left.
bool has_visible_text(std::string_view text);

}  // namespace menu_tooltip
