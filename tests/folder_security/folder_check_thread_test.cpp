/*
 * Tests the threaded entry points. start_folder_check_for takes an executable path, checks its
 * folder on a worker thread and posts one FolderCheckReport notice to an app::NoticeSink, whose
 * wake callback tells the owner. run_folder_check is the synchronous form and posts only when
 * there is something to report. WaitableSink counts wake-ups under a mutex so a test can block
 * until the worker posts.
 */
#include "folder_security/folder_check_thread.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>
#include <windows.h>

#include "support/temp_dir.hpp"
#include "utf/wide.hpp"

namespace {

using namespace folder_security;
namespace fs = std::filesystem;

// A notice sink whose wake-ups can be waited for.
struct WaitableSink {
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    // The callback may run on the worker thread, so the count changes under the mutex before
    // waiters are notified.
    app::NoticeSink sink = app::make_notice_sink([this] {
        std::lock_guard lock(mutex);
        ++wakes;
        woken.notify_all();
    });

    bool wait_for_wake() {
        std::unique_lock lock(mutex);
        // Waits at most 30 seconds. False means no wake-up came, so the test fails instead of
        // hanging.
        return woken.wait_for(lock, std::chrono::seconds(30), [this] { return wakes > 0; });
    }
    std::vector<app::Notice> take() { return app::take_notices(*sink.queue); }
};

// Finds what the walk reaches, without the system's access lists (which Wine
// makes up): every data file is "readable by everyone".
bool everyone_reads_data_files(const std::wstring& path, uint32_t, PathRole role, std::string_view,
                               FolderCheckReport& report) {
    if (role == PathRole::DataFile) report.findings.push_back({utf::narrow(path), {"S-1-1-0"}, false, AccessKind::Read});
    return true;
}

bool nothing_found(const std::wstring&, uint32_t, PathRole, std::string_view, FolderCheckReport&) { return true; }

TEST(StartFolderCheck, QueuesTheReportFromItsOwnThread) {
    test::TempDir dir;
    test::write_file(dir / "history.toml", "x");
    WaitableSink waiter;

    // The executable itself is never created. Its folder becomes the report's path, and the
    // injected check replaces the system's access lists.
    start_folder_check_for(dir / "TAVIN.exe", waiter.sink, everyone_reads_data_files);

    ASSERT_TRUE(waiter.wait_for_wake());
    const auto notices = waiter.take();
    ASSERT_EQ(notices.size(), 1u);
    const auto* notice = std::get_if<app::FolderCheckReport>(&notices[0]);
    ASSERT_NE(notice, nullptr);
    const std::string folder = utf::narrow(dir.path().wstring());
    EXPECT_EQ(notice->report.path, folder);
    EXPECT_EQ(notice->report.findings,
              (std::vector<AccessFinding>{{folder + "\\history.toml", {"S-1-1-0"}, false, AccessKind::Read}}));
    EXPECT_TRUE(notice->report.unchecked.empty());
}

TEST(RunFolderCheck, ACleanFolderQueuesNothing) {
    test::TempDir dir;
    test::write_file(dir / "history.toml", "x");
    WaitableSink waiter;
    // Called on the test's thread, so wakes can be read afterwards without waiting.
    run_folder_check(dir.path().wstring(), L"TAVIN.exe", waiter.sink, nothing_found);
    EXPECT_TRUE(waiter.take().empty());
    // A report with no findings and nothing unchecked is dropped, so the sink is never woken.
    EXPECT_EQ(waiter.wakes, 0);

    // Something that could not be judged is worth a warning on its own.
    run_folder_check((dir / "gone").wstring(), L"TAVIN.exe", waiter.sink, nothing_found);
    // A missing folder leaves unchecked entries, which alone are enough for one notice.
    EXPECT_EQ(waiter.take().size(), 1u);
}

TEST(StartFolderCheck, AnExecutablePathThatCannotBeUsedIsTheNotice) {
    struct Case {
        const char* name;
        std::expected<fs::path, win::SystemError> exe;
        std::string text;
    };
    // Each unusable path yields a report with an empty path and one error entry. An access error
    // adds its HRESULT text in full-width parentheses, while a bare file name or a root with no
    // file name gives only the plain message.
    const Case cases[] = {
        {"unreadable", std::unexpected(win::SystemError::from_win32(ERROR_ACCESS_DENIED)),
         "TAVIN.exe の場所が分かりません（" + win::SystemError::from_win32(ERROR_ACCESS_DENIED).hresult_text() + "）"},
        {"no folder", fs::path(L"TAVIN.exe"), "TAVIN.exe の場所が分かりません"},
        {"no file name", fs::path(L"C:\\"), "TAVIN.exe の場所が分かりません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaitableSink waiter;
        start_folder_check_for(c.exe, waiter.sink, nothing_found);
        const auto notices = waiter.take();  // queued before the call returned
        ASSERT_EQ(notices.size(), 1u);
        const auto& report = std::get<app::FolderCheckReport>(notices[0]).report;
        EXPECT_EQ(report, (FolderCheckReport{"", {}, {new_unchecked_error("", c.text)}, {}}));
        // The summary counts zero problems and one unchecked entry, with empty parentheses for the
        // empty folder path.
        EXPECT_EQ(app::notice_text(notices[0]), "保存先のフォルダの権限の確認（）: 問題 0 件、確かめられないもの 1 件");
    }
}

}  // namespace
