/*
 * Reads a window's title and class name into fixed stack buffers and hands them, as UTF-8, to the
 * shared filter matcher.
 */
#include "clipboard/window_filters.hpp"

#include <string>

#include "clipboard/capture_rules.hpp"
#include "utf/wide.hpp"

namespace clipboard {

namespace {

// The read call cuts text longer than Units minus one characters; a zero or negative length gives
// an empty string.
template <int Units, typename Read>
std::string window_text(HWND window, Read read) {
    wchar_t buffer[Units];
    const int length = read(window, buffer, Units);
    return length > 0 ? utf::narrow(std::wstring_view(buffer, static_cast<size_t>(length))) : std::string();
}

}  // namespace

bool window_matches_filters(HWND window, std::span<const config::WindowFilter> filters) {
    // This early return spares the two system reads when nothing could match.
    if (!window || filters.empty()) return false;
    const auto title = window_text<512>(window, ::GetWindowTextW);
    const auto class_name = window_text<256>(window, ::GetClassNameW);
    return window_filters_match(title, class_name, filters);
}

}  // namespace clipboard
