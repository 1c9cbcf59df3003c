#include "runtime/message_box.hpp"

#include <fmt/format.h>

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

std::string config_unreadable_text(const std::filesystem::path& config_path, std::string_view error) {
    return fmt::format(
        "設定ファイルを読み込めないため、起動をやめます。履歴は変えていません。\n\n{}\n{}\n\n"
        "設定ファイルを直すか、名前を変えてから（既定の設定で起動します）、もう一度起動してください。",
        utf::narrow(config_path.wstring()), error);
}

}  // namespace app
