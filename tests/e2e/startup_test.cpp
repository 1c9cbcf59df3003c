// TAVIN.exe from start to end: one instance, every copy captured and saved,
// broken data files refused without touching anything.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tavin_process.hpp"
#include "runtime/messages.hpp"
#include "support/temp_dir.hpp"
#include "utf/wide.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

// Standard error is a text stream: its line breaks are CR LF.
std::string without_cr(std::string text) {
    // Removes every CR, so a message box text can be searched for inside standard error whichever
    // line breaks each side uses; it is applied to both before comparing.
    std::erase(text, '\r');
    return text;
}

using e2e::history_file;

// Drives one process through a capture, a second start from another folder and a close, then
// checks what was written to disk.
TEST(Startup, CapturesACopyAndSavesItAtTheEnd) {
    DataFolder folder;
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    TavinProcess tavin(folder.exe());
    HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer);

    const std::wstring copied = L"e2e のコピー";
    ASSERT_TRUE(e2e::write_clipboard_text(copied));
    // The blob file must appear while the process still runs, before any close, so capture writes
    // it without waiting for the end.
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::blobs_hold(folder, copied); })) << "the copy has no blob file";

    // A second start from another folder brings the hidden viewer back and
    // reads nothing of its own: not even a broken config.toml stops it.
    ::ShowWindow(viewer, SW_HIDE);
    // Waits until the viewer is really hidden; otherwise the later visibility check could pass
    // without the second start doing anything.
    ASSERT_TRUE(e2e::wait_until([&] { return !::IsWindowVisible(viewer); }));
    DataFolder other;
    test::write_file(other / "config.toml", "[general\n");
    // The snapshot is taken before the second start, so any file it creates or changes in its own
    // folder shows up as a difference.
    const auto before = e2e::folder_contents(other.path());
    TavinProcess second(other.exe());
    EXPECT_EQ(second.wait_for_exit(), 0u);
    // A zero timeout only checks that no box is open now; reading the broken config.toml would
    // have raised one.
    EXPECT_FALSE(second.wait_for_message_box(std::chrono::milliseconds(0)));
    EXPECT_EQ(e2e::folder_contents(other.path()), before);
    EXPECT_TRUE(e2e::wait_until([&] { return ::IsWindowVisible(viewer) != FALSE; }));

    // Posted rather than sent, so the test does not block while the viewer saves and the process
    // ends.
    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    const auto history = history_file(folder);
    // The history must hold the copied text in UTF-8 as well as its clipboard format name.
    EXPECT_NE(history.find(utf::narrow(copied)), std::string::npos) << history;
    EXPECT_NE(history.find("CF_UNICODETEXT"), std::string::npos) << history;
    EXPECT_TRUE(e2e::blobs_hold(folder, copied));
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log"));
}

TEST(Startup, BrokenDataFilesEndTheStartWithABoxAndChangeNothing) {
    struct Case {
        const char* file;
        const char* text;
        std::string expected;  // in the box and on standard error
    };
    // Each case writes a single broken file into a fresh folder; the last one holds a byte that is
    // not valid UTF-8.
    const Case cases[] = {
        {"config.toml", "[general]\nclipboard_watch = 3\n", "2 行目、19 文字目"},
        {"history.toml", "version = 1\n[[entries]\nid = \"x\"\n", "history.toml の書式が正しくありません（2 行目"},
        {"pinned.toml", "version = \n", "pinned.toml の書式が正しくありません（1 行目"},
        {"history.toml", "schema_version = 1\n\xFF\n",
         "history.toml を読み書きできません（stream did not contain valid UTF-8）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        DataFolder folder;
        test::write_file(folder / c.file, c.text);
        const auto before = e2e::folder_contents(folder.path());

        TavinProcess tavin(folder.exe());
        const auto box = tavin.wait_for_message_box();
        ASSERT_TRUE(box) << tavin.standard_error();
        const auto text = e2e::message_box_text(*box);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // Only config.toml errors are also checked for the full path of the file in the box.
        if (std::string_view(c.file) == "config.toml") {
            EXPECT_NE(text.find(utf::narrow((folder / c.file).wstring())), std::string::npos) << text;
        }
        e2e::dismiss_message_box(*box);
        // The process exits with 1 only once the box has been dismissed.
        EXPECT_EQ(tavin.wait_for_exit(), 1u);
        EXPECT_NE(without_cr(tavin.standard_error()).find(without_cr(text)), std::string::npos)
            << tavin.standard_error();
        // An unchanged folder means the broken file was not rewritten and no other file was
        // created.
        EXPECT_EQ(e2e::folder_contents(folder.path()), before);
    }
}

TEST(Startup, AQuitWithACaptureInFlightEndsCleanly) {
    DataFolder folder;
    // Without a tray icon there is nothing to start hidden in.
    test::write_file(folder / "config.toml", "[general]\nshow_trayicon = false\nstart_hidden = true\n");
    TavinProcess tavin(folder.exe());
    HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(e2e::write_clipboard_text(L"閉じる直前のコピー"));
    // The close is posted right after the copy, without waiting for its blob, so the capture may
    // still be running during shutdown.
    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    // The streamed read_file runs only when the expectation fails, printing what panic.log holds.
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log")) << test::read_file(folder / "panic.log");
}

TEST(Startup, TheSessionEndSavesAndANormalEndAfterItStillExitsCleanly) {
    DataFolder folder;
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    TavinProcess tavin(folder.exe());
    HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer);
    const std::wstring copied = L"ログオフ前のコピー";
    ASSERT_TRUE(e2e::write_clipboard_text(copied));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::blobs_hold(folder, copied); }));

    DWORD_PTR ignored = 0;
    // Waits up to 30 seconds for the viewer to handle the session end, so the next check sees what
    // it saved; the result in ignored is not checked.
    ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, &ignored));
    EXPECT_NE(history_file(folder).find(utf::narrow(copied)), std::string::npos) << "saved at the session end";

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    // A normal close after the session-end save must still exit with 0 and open no box.
    EXPECT_FALSE(tavin.wait_for_message_box(std::chrono::milliseconds(0)));
    EXPECT_NE(history_file(folder).find(utf::narrow(copied)), std::string::npos);
}

}  // namespace
