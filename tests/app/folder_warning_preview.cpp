// Shows the folder warning for looking at it (screenshots at several DPI
// settings): folder_warning_preview [expanded]. Its owner stands at the
// screen's bottom-right corner, where a dialog centred on it would leave the
// screen. It ends when the dialog is closed, or after a minute.
#include <windows.h>

#include <string_view>

#include <fmt/format.h>

#include "folder_security/warning_task_dialog.hpp"
#include "viewer/task_dialog.hpp"

namespace {

folder_security::FolderCheckReport sample_report() {
    using folder_security::AccessKind;
    folder_security::FolderCheckReport report;
    report.path = R"(D:\Tools\TAVIN)";
    report.findings.push_back({R"(D:\Tools)", {"S-1-5-11"}, true, AccessKind::DeleteRenameFolder});
    report.findings.push_back({R"(D:\Tools\TAVIN)", {"S-1-5-32-545"}, false, AccessKind::NewFilesInherit});
    report.findings.push_back({R"(D:\Tools\TAVIN\history.toml)", {"S-1-5-32-545"}, false, AccessKind::Read});
    report.findings.push_back({R"(D:\Tools\TAVIN\pinned.toml)", {"S-1-5-32-545"}, false, AccessKind::Read});
    for (int i = 0; i < 120; ++i) {
        report.findings.push_back({fmt::format(R"(D:\Tools\TAVIN\blobs\0f3c9a2e-6b1d-4c8e-9f7a-{:012}-0.bin)", i),
                                   {"S-1-5-32-545"}, false, AccessKind::Read});
    }
    report.unchecked.push_back({folder_security::UncheckedPath::Kind::Link, R"(D:\Tools\TAVIN\blobs\old)", ""});
    report.account_names = {{"S-1-5-11", R"(NT AUTHORITY\Authenticated Users)"}, {"S-1-5-32-545", R"(BUILTIN\Users)"}};
    return report;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool expanded = argc > 1 && std::wstring_view(argv[1]) == L"expanded";
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, work.right - 200,
                                   work.bottom - 150, 200, 150, nullptr, nullptr, nullptr, nullptr);
    ::SetTimer(nullptr, 0, 60000, nullptr);
    folder_security::show_folder_warning(owner, false, sample_report(), [&](TASKDIALOGCONFIG& config) {
        if (expanded) config.dwFlags |= TDF_EXPANDED_BY_DEFAULT;
        return viewer::show_task_dialog(owner, config);
    });
    return 0;
}
