#include "clipboard/hdrop.hpp"

#include <string_view>

#include "utf/wide.hpp"

namespace clipboard {

namespace {

constexpr size_t header_size = 20;  // pFiles, pt, fNC, fWide

uint32_t read_u32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// Splits at NUL units; stops at an empty name or at the end, where a name
// without its NUL still counts.
template <typename Unit, typename Decode>
std::vector<std::string> split_names(std::span<const Unit> units, Decode decode) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < units.size()) {
        size_t end = start;
        while (end < units.size() && units[end] != 0) ++end;
        if (end == start) break;
        names.push_back(decode(units.subspan(start, end - start)));
        start = end + 1;
    }
    return names;
}

}  // namespace

std::vector<std::string> parse_hdrop(std::span<const uint8_t> bytes) {
    if (bytes.size() < header_size) return {};
    // pFiles below the header size points into the header; the names are
    // read from there, as the system itself would.
    const uint32_t first = read_u32(bytes, 0);
    if (first >= bytes.size()) return {};
    const auto area = bytes.subspan(first);
    const bool wide = read_u32(bytes, 16) != 0;

    // Both decodings replace what is not valid with U+FFFD; 8-bit names are
    // taken as UTF-8, not converted from the ANSI code page.
    if (!wide) {
        return split_names(area, [](std::span<const uint8_t> name) {
            return utf::narrow(utf::widen(std::string_view(reinterpret_cast<const char*>(name.data()), name.size())));
        });
    }

    std::vector<uint16_t> units(area.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<uint16_t>(area[2 * i] | area[2 * i + 1] << 8);
    }
    return split_names(std::span<const uint16_t>(units),
                       [](std::span<const uint16_t> name) { return utf::narrow(std::wstring(name.begin(), name.end())); });
}

}  // namespace clipboard
