/*
 * Text rules for paths and names: stripping the verbatim prefix from drive paths, comparing paths
 * and names without regard to case, recognising data file names, and splitting a path into
 * components.
 */
#include "folder_security/path_rules.hpp"

#include <algorithm>
#include <array>

#include "tools/case_mapping.hpp"

namespace folder_security {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string_view without_trailing_backslashes(std::string_view path) {
    while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return path;
}

}  // namespace

namespace {

template <typename Char>
std::basic_string<Char> strip_verbatim(std::basic_string_view<Char> path) {
    constexpr Char kVerbatim[] = {'\\', '\\', '?', '\\'};
    const std::basic_string_view<Char> verbatim(kVerbatim, 4);
    if (!path.starts_with(verbatim)) return std::basic_string<Char>(path);
    std::basic_string_view<Char> rest = path.substr(verbatim.size());
    const size_t prefix_end = std::min(rest.find(Char('\\')), rest.size());
    // Only "\\?\" followed by a drive letter and colon as the first component is rewritten; other
    // verbatim forms, such as a UNC form, come back unchanged. The ASCII test runs before the
    // narrowing cast.
    if (prefix_end != 2 || rest[1] != Char(':') || rest[0] > 0x7F || !is_ascii_letter(static_cast<char>(rest[0])))
        return std::basic_string<Char>(path);

    std::basic_string<Char> out{rest.substr(0, 2)};
    out += Char('\\');
    bool first = true;
    // Empty components are dropped, so doubled and trailing backslashes vanish: "\\?\C:\a\\b\"
    // becomes "C:\a\b", and "\\?\C:" alone becomes "C:\".
    for (size_t pos = prefix_end; pos < rest.size();) {
        const size_t start = pos + 1;
        const size_t end = std::min(rest.find(Char('\\'), start), rest.size());
        if (end > start) {
            if (!first) out += Char('\\');
            out += rest.substr(start, end - start);
            first = false;
        }
        pos = end;
    }
    return out;
}

}  // namespace

std::string strip_verbatim_drive(std::string_view path) { return strip_verbatim(path); }
std::wstring strip_verbatim_drive(std::wstring_view path) { return strip_verbatim(path); }

bool same_path(std::string_view a, std::string_view b) {
    // Only trailing backslashes are trimmed, and case is folded by text::to_upper_utf8, so
    // "C:\Data\" equals "c:\data".
    return text::to_upper_utf8(without_trailing_backslashes(a)) ==
           text::to_upper_utf8(without_trailing_backslashes(b));
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // std::ranges::equal also requires equal lengths, and only ASCII letters are folded.
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_data_file_name(std::string_view name) {
    constexpr std::string_view kTemporary = ".tmp";
    // One ".tmp" suffix, in any ASCII case, is removed before matching, so "Config.TOML.tmp"
    // counts.
    if (name.size() >= kTemporary.size() &&
        equal_ignoring_ascii_case(name.substr(name.size() - kTemporary.size()), kTemporary)) {
        name.remove_suffix(kTemporary.size());
    }
    constexpr std::array<std::string_view, 5> kDataFiles = {"panic.log", "shutdown.log", "history.toml", "config.toml",
                                                            "pinned.toml"};
    return std::ranges::any_of(kDataFiles, [&](std::string_view known) { return equal_ignoring_ascii_case(name, known); });
}

std::vector<std::string_view> path_components(std::string_view path) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    // A leading drive becomes its own component and a root separator adds "\". Empty and "."
    // components are skipped, while ".." is kept: "C:\a\.\b" gives "C:", "\", "a", "b".
    if (path.size() >= 2 && path[1] == ':' && is_ascii_letter(path[0])) {
        out.push_back(path.substr(0, 2));
        pos = 2;
    }
    if (pos < path.size() && is_separator(path[pos])) out.push_back("\\");
    while (pos < path.size()) {
        while (pos < path.size() && is_separator(path[pos])) ++pos;
        size_t end = pos;
        while (end < path.size() && !is_separator(path[end])) ++end;
        const std::string_view name = path.substr(pos, end - pos);
        if (!name.empty() && name != ".") out.push_back(name);
        pos = end;
    }
    return out;
}

}  // namespace folder_security
