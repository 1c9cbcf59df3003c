/*
 * Shows modal boxes. The error box writes its text to standard error first, so the text is there
 * while the box waits.
 */
#include "runtime/message_box.hpp"

#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"

namespace app {

void show_error_box(std::string_view text) {
    utf::write_stderr_line(text);
    ::MessageBoxW(nullptr, utf::widen(text).c_str(), L"TAVIN", MB_ICONERROR);
}

void show_message_box(HWND owner, std::string_view text) {
    ::MessageBoxW(owner, utf::widen(text).c_str(), L"TAVIN", MB_ICONWARNING);
}

}  // namespace app
