/*
 * Shapes what a tooltip says. clip_tooltip_text splits at line feeds and keeps lines while both
 * the line budget and the character budget allow, each break costing one character, and marks a
 * cut with an ellipsis. file_list_text joins paths before clipping, and text_read_limit bounds the
 * bytes read for text.
 */
#include "menu_tooltip/tooltip_text.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "utf/chars.hpp"

namespace menu_tooltip {

namespace {

constexpr size_t kListedPaths = 100;
constexpr std::string_view kEllipsis = "…";

// The lines of the text without their breaks.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    // For a\r\nb\n the lines are a and b: the loop ends once the text is used up, so a final line
    // feed adds no empty line.
    while (!text.empty()) {
        const size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (feed == std::string_view::npos) break;
        text.remove_prefix(feed + 1);
    }
    return lines;
}

}  // namespace

std::string clip_tooltip_text(std::string_view text, uint32_t max_chars, uint32_t max_lines) {
    std::string out;
    uint64_t used = 0;
    uint64_t taken = 0;
    for (const std::string_view line : split_lines(text)) {
        // The line limit is checked before a break is added, so with max_lines 1 two lines give
        // the first line followed directly by the ellipsis.
        if (taken >= max_lines) {
            out += kEllipsis;
            break;
        }
        if (taken > 0) {
            out += '\n';
            ++used;
        }
        // Example: max_chars 5 with lines abc and defg: abc uses 3 and the break 1, leaving room
        // 1, so the result is abc, a break, d and the ellipsis.
        const uint64_t room = used < max_chars ? max_chars - used : 0;
        const size_t chars = utf::count_chars(line);
        if (chars <= room) {
            out += line;
            used += chars;
            ++taken;
            continue;
        }
        out += utf::first_chars(line, static_cast<size_t>(room));
        out += kEllipsis;
        break;
    }
    return out;
}

std::string file_list_text(const std::vector<std::string>& paths) {
    std::string out;
    const size_t listed = std::min(paths.size(), kListedPaths);
    for (size_t i = 0; i < listed; ++i) {
        if (i > 0) out += '\n';
        out += paths[i];
    }
    // For 130 paths, 100 are listed and the remaining 30 are counted in the suffix.
    if (paths.size() > kListedPaths) out += fmt::format("\n…ほか{}件", paths.size() - kListedPaths);
    return out;
}

// Four bytes per scalar value; max_chars 0 still reads 4.
uint64_t text_read_limit(uint32_t max_chars) { return std::max<uint64_t>(uint64_t{4} * max_chars, 4); }

bool has_visible_text(std::string_view text) { return !utf::trim_space(text).empty(); }

}  // namespace menu_tooltip
