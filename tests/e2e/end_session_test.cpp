// tools/end_session.exe, which scripts/run.sh runs when its desktop is
// ended (Ctrl+C), ends TAVIN as Windows ends a session: the copies are
// saved and the program has ended, also with its viewer hidden.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "e2e/tavin_process.hpp"
#include "runtime/data_folder.hpp"
#include "utf/wide.hpp"
#include "win/unique.hpp"

namespace {

using namespace std::chrono_literals;

// Runs the tool for the program name; its exit code, nothing when it did not
// end within the deadline.
std::optional<DWORD> run_end_session(const std::wstring& program) {
    // tests/e2e/<test>.exe and bin/end_session.exe in the same build folder.
    const auto exe = app::exe_folder() / L".." / L".." / L"bin" / L"end_session.exe";
    std::wstring command = L"\"" + exe.wstring() + L"\" " + program;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << exe.string() << ": " << ::GetLastError();
        return std::nullopt;
    }
    win::UniqueHandle process(info.hProcess);
    win::UniqueHandle thread(info.hThread);
    DWORD code = 0;
    if (::WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0 || !::GetExitCodeProcess(process.get(), &code))
        return std::nullopt;
    return code;
}

TEST(EndSession, EndsTavinAsTheSessionEndsWithItsCopiesSaved) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "viewer hidden" : "viewer shown");
        e2e::DataFolder folder;
        e2e::TavinProcess tavin(folder.exe());
        HWND viewer = e2e::wait_for_visible_viewer(tavin);
        ASSERT_TRUE(viewer);
        const std::wstring copied = hidden ? L"隠れたビューアのコピー" : L"セッションの終わる前のコピー";
        ASSERT_TRUE(e2e::write_clipboard_text(copied));
        ASSERT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, utf::narrow(copied)); }))
            << tavin.standard_error();
        if (hidden) ::ShowWindow(viewer, SW_HIDE);

        EXPECT_EQ(run_end_session(L"TAVIN.exe"), 0u);
        EXPECT_EQ(tavin.wait_for_exit(5s), 0u) << tavin.standard_error();
        EXPECT_NE(e2e::history_file(folder).find(utf::narrow(copied)), std::string::npos) << e2e::history_file(folder);
        EXPECT_TRUE(e2e::blobs_hold(folder, copied));
    }
}

TEST(EndSession, WithNoProgramOfTheNameRunningThereIsNothingToEnd) {
    EXPECT_EQ(run_end_session(L"TAVIN.exe"), 0u);
}

}  // namespace
