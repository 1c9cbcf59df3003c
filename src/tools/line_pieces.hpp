#pragma once

#include <string_view>

namespace text {

// Calls `visit` with every piece of `text` that ends just after a "\n", then
// with the rest when it is not empty. A "\r" stays inside its piece; an empty
// text has no pieces.
template <typename Visit>
void for_each_line_piece(std::string_view text, Visit&& visit) {
    while (!text.empty()) {
        const auto line_feed = text.find('\n');
        const auto length = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
        visit(text.substr(0, length));
        text.remove_prefix(length);
    }
}

}  // namespace text
