// TAVIN.exe on its way out: what was asked of it before the end is done, and
// a new start in the meantime is not lost.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tavin_process.hpp"
#include "images/dib_fixture.hpp"
#include "runtime/messages.hpp"
#include "support/dialog_reading.hpp"
#include "support/temp_dir.hpp"
#include "utf/wide.hpp"
#include "win/unique.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::DataFolder;
using e2e::TavinProcess;

// Another program's copy whose data is rendered only when a reader asks for
// it, and then slowly: after `delay`, or, when that is longer than the test,
// never while the object lives (the program stays unresponsive to the
// reader). TAVIN's capture asks while it holds the clipboard, and with it
// the lock through which every clipboard use of TAVIN goes, so TAVIN's own
// writes wait until the data comes.
class SlowlyRenderedCopy {
public:
    SlowlyRenderedCopy(std::wstring text, std::chrono::milliseconds delay)
        : SlowlyRenderedCopy(CF_UNICODETEXT,
                             std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(text.c_str()),
                                                  reinterpret_cast<const uint8_t*>(text.c_str() + text.size() + 1)),
                             delay) {}
    SlowlyRenderedCopy(UINT format, std::vector<uint8_t> data, std::chrono::milliseconds delay)
        : format_(format),
          data_(std::move(data)),
          delay_(delay),
          asked_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          released_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, ready] { run(ready); });
        ::WaitForSingleObject(ready, 30000);
        ::CloseHandle(ready);
    }
    ~SlowlyRenderedCopy() {
        ::SetEvent(released_);
        if (HWND w = window_.load()) ::PostMessageW(w, WM_CLOSE, 0, 0);
        thread_.join();
        ::CloseHandle(asked_);
        ::CloseHandle(released_);
    }
    SlowlyRenderedCopy(const SlowlyRenderedCopy&) = delete;
    SlowlyRenderedCopy& operator=(const SlowlyRenderedCopy&) = delete;

    bool copied() const { return copied_; }
    // Whether a reader has asked for the data (and now waits for it).
    bool wait_until_asked() { return ::WaitForSingleObject(asked_, 60000) == WAIT_OBJECT_0; }
    // The clipboard's owner while nobody has written over this copy.
    HWND window() const { return window_.load(); }
    // Renders the data for the reader that waits for it, now.
    void render_now() { ::SetEvent(released_); }

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<SlowlyRenderedCopy*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_RENDERFORMAT:
            if (self && wparam == self->format_) {
                ::SetEvent(self->asked_);
                ::WaitForSingleObject(self->released_, static_cast<DWORD>(self->delay_.count()));
                self->render();
            }
            return 0;
        case WM_RENDERALLFORMATS:
            if (self && ::OpenClipboard(window)) {
                if (::GetClipboardOwner() == window) self->render();
                ::CloseClipboard();
            }
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wparam, lparam);
        }
    }

    void render() {
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, data_.size());
        if (!memory) return;
        std::memcpy(::GlobalLock(memory), data_.data(), data_.size());
        ::GlobalUnlock(memory);
        if (!::SetClipboardData(format_, memory)) ::GlobalFree(memory);
    }

    void run(HANDLE ready) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TAVIN_TestSlowlyRenderedCopy";
        ::RegisterClassW(&wc);
        HWND window = ::CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                      wc.hInstance, nullptr);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        window_ = window;
        for (int attempt = 0; window && attempt < 100 && !copied_; ++attempt) {
            if (::OpenClipboard(window)) {
                // No data yet: it is rendered when asked for.
                const bool emptied = ::EmptyClipboard() != FALSE;
                ::SetClipboardData(format_, nullptr);
                ::CloseClipboard();
                copied_ = emptied && ::IsClipboardFormatAvailable(format_);
            } else {
                ::Sleep(50);
            }
        }
        ::SetEvent(ready);
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    }

    UINT format_;
    std::vector<uint8_t> data_;
    std::chrono::milliseconds delay_;
    HANDLE asked_;
    HANDLE released_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<bool> copied_{false};
    std::thread thread_;
};

// Longer than any test: the data is not rendered while the copy lives.
constexpr auto kNever = std::chrono::milliseconds(10 * 60 * 1000);

bool first_rows_are(HWND viewer, const std::vector<std::string>& titles) {
    const auto rows = e2e::list_rows(viewer);
    if (rows.size() < titles.size()) return false;
    for (size_t i = 0; i < titles.size(); ++i)
        if (!rows[i].starts_with(titles[i] + "、")) return false;
    return true;
}

// Copies 一つ目, 二つ目 and 三つ目 in turn, each once the one before is
// the newest row.
void copy_three(TavinProcess& tavin, HWND viewer) {
    for (const wchar_t* text : {L"一つ目", L"二つ目", L"三つ目"}) {
        ASSERT_TRUE(e2e::write_clipboard_text(text));
        ASSERT_TRUE(e2e::wait_until([&] { return first_rows_are(viewer, {utf::narrow(text)}); }))
            << tavin.standard_error();
    }
}

TEST(Shutdown, RequestsQueuedBehindASlowOneAreCarriedOutBeforeTheEnd) {
    DataFolder folder;
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    TavinProcess tavin(folder.exe());
    HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer);
    ASSERT_NO_FATAL_FAILURE(copy_three(tavin, viewer));
    ASSERT_TRUE(first_rows_are(viewer, {"三つ目", "二つ目", "一つ目"}));

    SlowlyRenderedCopy slow(L"ゆっくり渡すコピー", 4s);
    ASSERT_TRUE(slow.copied());
    ASSERT_TRUE(slow.wait_until_asked()) << "the capture asks for the text";
    // Posted, so the viewer takes them in this order: Enter sends the newest
    // entry, which waits for the clipboard behind the capture; the two
    // deletions queue behind it; then the viewer is closed.
    HWND list = ::GetDlgItem(viewer, 101);
    for (const UINT key : {VK_HOME, VK_RETURN, VK_DOWN, VK_DELETE, VK_DOWN, VK_DELETE}) e2e::press_key(list, key);
    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));

    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    const auto history = e2e::history_file(folder);
    EXPECT_NE(history.find("三つ目"), std::string::npos) << history;
    EXPECT_EQ(history.find("二つ目"), std::string::npos) << "deleted before the end\n" << history;
    EXPECT_EQ(history.find("一つ目"), std::string::npos) << "deleted before the end\n" << history;
    EXPECT_EQ(e2e::read_clipboard_text(), L"三つ目") << "sent before the end";
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log"));
}

// TAVIN without a tray icon, its viewer shown: closing the viewer ends it.
class Ending : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
        tavin.emplace(folder.exe());
        viewer = e2e::wait_for_visible_viewer(*tavin);
        ASSERT_TRUE(viewer);
    }

    // Whether history.toml and a blob file hold the copy.
    void expect_kept(const std::wstring& copied) {
        const auto history = e2e::history_file(folder);
        EXPECT_NE(history.find(utf::narrow(copied)), std::string::npos) << history;
        EXPECT_TRUE(e2e::blobs_hold(folder, copied));
    }

    DataFolder folder;
    std::optional<TavinProcess> tavin;
    HWND viewer = nullptr;
};

// A copy that another program is still rendering when the user quits is
// kept, and another start asking for the viewer meanwhile does not bring
// back a viewer that is on its way out.
TEST_F(Ending, ACopyBeingReadWhenTheUserQuitsIsKept) {
    const std::wstring copied = L"終了の瞬間に読まれていたコピー";
    SlowlyRenderedCopy slow(copied, 3s);
    ASSERT_TRUE(slow.copied());
    ASSERT_TRUE(slow.wait_until_asked()) << "the capture is reading it";
    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    ASSERT_TRUE(e2e::wait_until([&] { return !::IsWindowVisible(viewer); }, 3s));
    DWORD_PTR ignored = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(viewer, app::WM_APP_SHOW_VIEWER, 0, 0, SMTO_NORMAL, 30000, &ignored));
    ASSERT_TRUE(::IsWindow(viewer)) << "still waiting for the capture";
    EXPECT_FALSE(::IsWindowVisible(viewer)) << "a viewer on its way out stays hidden";

    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    expect_kept(copied);
    EXPECT_EQ(tavin->standard_error(), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log"));
}

// A person copies and quits a moment later, well inside the quiet period
// that lets a copying program finish its clipboard.
TEST_F(Ending, ACopyMadeInTheMomentBeforeQuittingIsKept) {
    const std::wstring copied = L"閉じる一瞬前のコピー";
    ASSERT_TRUE(e2e::write_clipboard_text(copied));
    std::this_thread::sleep_for(300ms);  // well inside the default quiet second
    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));

    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    expect_kept(copied);
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log"));
}

// Windows ends the session while a send waits behind a slowly rendered copy
// and two deletions wait behind the send: all of it is done before the
// history is saved, within the time the session's end allows.
TEST_F(Ending, TheSessionEndCarriesOutWhatIsQueuedAndKeepsTheCopyBeforeItSaves) {
    for (const wchar_t* text : {L"一つ目", L"二つ目", L"三つ目"}) {
        ASSERT_TRUE(e2e::write_clipboard_text(text));
        ASSERT_TRUE(e2e::wait_until([&] { return first_rows_are(viewer, {utf::narrow(text)}); }))
            << tavin->standard_error();
    }
    const std::wstring copied = L"セッション終了間際のコピー";
    SlowlyRenderedCopy slow(copied, 1s);
    ASSERT_TRUE(slow.copied());
    ASSERT_TRUE(slow.wait_until_asked());
    HWND list = ::GetDlgItem(viewer, 101);
    // Enter sends the newest entry, which waits for the clipboard behind the
    // capture; the deletions queue behind it. Home last: once it has moved
    // the selection back, every key before it has been handled.
    for (const UINT key : {VK_HOME, VK_RETURN, VK_DOWN, VK_DELETE, VK_DOWN, VK_DELETE}) e2e::press_key(list, key);
    ASSERT_TRUE(e2e::wait_until([&] { return ::SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == 2; }));
    e2e::press_key(list, VK_HOME);
    ASSERT_TRUE(e2e::wait_until([&] { return ::SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == 0; }));

    DWORD_PTR answer = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 30000, &answer));
    EXPECT_TRUE(answer) << "the session may end";
    ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, &answer));
    // Here Windows would end the process: what counts is on disk now.
    const auto history = e2e::history_file(folder);
    EXPECT_NE(history.find("三つ目"), std::string::npos) << history;
    EXPECT_EQ(history.find("二つ目"), std::string::npos) << "deleted before the save\n" << history;
    EXPECT_EQ(history.find("一つ目"), std::string::npos) << "deleted before the save\n" << history;
    expect_kept(copied);
    EXPECT_EQ(e2e::read_clipboard_text(), L"三つ目") << "sent before the save";
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log")) << "nothing was left undone";

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
}

// What the end names as not done, in shutdown.log beside TAVIN.exe: the
// lines without their time.
std::vector<std::string> named_at_the_end(const DataFolder& folder) {
    std::vector<std::string> lines;
    std::ifstream log(folder / "shutdown.log", std::ios::binary);
    for (std::string line; std::getline(log, line);) {
        EXPECT_TRUE(line.starts_with("[")) << line;
        lines.push_back(line.substr(line.find("] ") + 2));
    }
    return lines;
}

// Another program holds a copy it never renders, so TAVIN's capture waits for
// it for good, holding the clipboard. Behind it, in the viewer: 二つ目 is
// deleted (carried out at once), 三つ目 sent (it waits for the clipboard),
// and 一つ目 deleted (queued behind the send).
class EndingBehindACopyNeverRendered : public Ending {
protected:
    void SetUp() override {
        Ending::SetUp();
        if (HasFatalFailure()) return;
        for (const wchar_t* text : {L"一つ目", L"二つ目", L"三つ目"}) {
            ASSERT_TRUE(e2e::write_clipboard_text(text));
            ASSERT_TRUE(e2e::wait_until([&] { return first_rows_are(viewer, {utf::narrow(text)}); }))
                << tavin->standard_error();
        }
        never.emplace(kNeverRendered, kNever);
        ASSERT_TRUE(never->copied());
        ASSERT_TRUE(never->wait_until_asked()) << "the capture waits for it";
        HWND list = ::GetDlgItem(viewer, 101);
        for (const UINT key : {VK_HOME, VK_DOWN, VK_DELETE}) e2e::press_key(list, key);
        ASSERT_TRUE(e2e::wait_until([&] {
            const auto rows = e2e::list_rows(viewer);
            return rows.size() == 2 && first_rows_are(viewer, {"三つ目", "一つ目"});
        })) << "deleted while the capture waits";
        for (const UINT key : {VK_HOME, VK_RETURN, VK_DOWN, VK_DELETE}) e2e::press_key(list, key);
        // Posted after the keys: the viewer takes them first.
        ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
        quit_at = std::chrono::steady_clock::now();
    }

    // Exactly what was named is undone, and the rest is done.
    void expect_named_undone_and_the_rest_done() {
        EXPECT_EQ(named_at_the_end(folder), (std::vector<std::string>{
                                                "クリップボードへ送れませんでした: 終了までに行えませんでした",
                                                "削除できませんでした: 終了までに行えませんでした",
                                                "クリップボードの内容を履歴に取り込めませんでした: 終了までに行えませんでした",
                                            }));
        const auto history = e2e::history_file(folder);
        EXPECT_EQ(history.find("二つ目"), std::string::npos) << "deleted\n" << history;
        EXPECT_FALSE(e2e::blobs_hold(folder, L"二つ目"));
        EXPECT_NE(history.find("一つ目"), std::string::npos) << "named: not deleted\n" << history;
        EXPECT_TRUE(e2e::blobs_hold(folder, L"一つ目"));
        EXPECT_NE(history.find("三つ目"), std::string::npos) << history;
        EXPECT_EQ(history.find(utf::narrow(kNeverRendered)), std::string::npos) << "named: not kept\n" << history;
        EXPECT_EQ(::GetClipboardOwner(), never->window()) << "named: not sent, the clipboard is the other program's";
        EXPECT_FALSE(std::filesystem::exists(folder / "panic.log")) << "panic.log holds faults only";
    }

    static constexpr const wchar_t* kNeverRendered = L"描かれないコピー";
    std::optional<SlowlyRenderedCopy> never;
    std::chrono::steady_clock::time_point quit_at;
};

TEST_F(EndingBehindACopyNeverRendered, AQuitEndsWithinItsLimitAndNamesExactlyWhatItDidNotDo) {
    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    // Ten seconds of waiting at the most, and the process's own end.
    EXPECT_LT(std::chrono::steady_clock::now() - quit_at, 11s);
    expect_named_undone_and_the_rest_done();
    const auto err = tavin->standard_error();
    for (const auto& line : named_at_the_end(folder)) EXPECT_NE(err.find(line), std::string::npos) << err;
}

// Windows ends the session while the quit waits: the session end takes the
// quit's sequence over and keeps to its own 4 seconds.
TEST_F(EndingBehindACopyNeverRendered, ASessionEndDuringTheQuitTakesItOverWithinItsLimit) {
    ASSERT_TRUE(e2e::wait_until([&] { return !::IsWindowVisible(viewer); })) << "the quit has begun";
    DWORD_PTR answer = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 30000, &answer));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, &answer));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 4500ms);
    // Here Windows would end the process: what counts is on disk now.
    expect_named_undone_and_the_rest_done();
    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    EXPECT_EQ(named_at_the_end(folder).size(), 3u) << "named once";
}

// Another program's copy is not rendered yet, so the capture holds the
// clipboard; an entry chosen in the pop-up menu meanwhile waits for it, and
// the user quits. The end names the choice beside the copy; when the copy is
// rendered after all, while the program is still ending, the choice is
// neither written nor pasted.
TEST_F(Ending, AMenuChoiceWaitingForTheClipboardAtAQuitIsNamedAndNotWrittenAfter) {
    ASSERT_TRUE(e2e::write_clipboard_text(L"選ぶコピー"));
    ASSERT_TRUE(e2e::wait_until([&] { return first_rows_are(viewer, {"選ぶコピー"}); })) << tavin->standard_error();
    const std::wstring late_text = L"あとで描かれるコピー";
    SlowlyRenderedCopy late(late_text, kNever);
    ASSERT_TRUE(late.copied());
    ASSERT_TRUE(late.wait_until_asked()) << "the capture waits for it, holding the clipboard";

    const auto hotkey = tavin->wait_for_window(L"TAVIN_Hotkey");
    ASSERT_TRUE(hotkey);
    ASSERT_TRUE(::PostMessageW(*hotkey, app::WM_HOTKEY_WND_SHOW_MENU, 0, 0));  // as the tray asks for it
    const auto menu = tavin->wait_for_shown_window(L"#32768");
    ASSERT_TRUE(menu) << tavin->standard_error();
    ASSERT_TRUE(::PostMessageW(*hotkey, WM_CHAR, L'1', 0));  // the newest entry, by its number
    // The choice waits for the clipboard: the hot-key thread answers nothing.
    ASSERT_TRUE(e2e::wait_until([&] {
        DWORD_PTR ignored = 0;
        return !::IsWindowVisible(*menu) &&
               !::SendMessageTimeoutW(*hotkey, WM_NULL, 0, 0, SMTO_NORMAL, 500, &ignored);
    })) << "the choice waits";

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    const auto quit_at = std::chrono::steady_clock::now();
    const std::string copy_named = "クリップボードの内容を履歴に取り込めませんでした: 終了までに行えませんでした";
    ASSERT_TRUE(e2e::wait_until([&] {
        const auto named = named_at_the_end(folder);
        return std::find(named.begin(), named.end(), copy_named) != named.end();
    })) << tavin->standard_error();
    late.render_now();  // the copy comes after all, before the program has gone

    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    EXPECT_LT(std::chrono::steady_clock::now() - quit_at, 11s);
    EXPECT_EQ(named_at_the_end(folder),
              (std::vector<std::string>{copy_named, "クリップボードへ送れませんでした: 終了までに行えませんでした"}));
    EXPECT_EQ(e2e::read_clipboard_text(), late_text) << "named: not written, the clipboard is the other program's";
    EXPECT_EQ(tavin->standard_error().find("自動の貼り付け"), std::string::npos) << tavin->standard_error();
    EXPECT_EQ(e2e::history_file(folder).find(utf::narrow(late_text)), std::string::npos) << "named: not kept";
}

// Stray files in `blobs`, of the blob-file name form that nothing
// references: the data check reports them for removal.
std::string stray_name(size_t n) {
    char name[64];
    std::snprintf(name, sizeof name, "5555%04zx-0000-4000-8000-%012zx_0.bin", n >> 16, n);
    return name;
}

size_t strays_left(const DataFolder& folder) {
    size_t left = 0;
    std::error_code e;
    for (const auto& file : std::filesystem::directory_iterator(folder / "blobs", e))
        left += file.path().filename().string().starts_with("5555");
    return left;
}

// As many stray files as this machine makes in 15 seconds (2,000 at the
// least): deleting them takes about as long, so the repair outlasts the
// steps that follow its start and the quit's wait for work (8 s), on a
// loaded machine as on a quiet one.
size_t make_strays(const DataFolder& folder) {
    std::filesystem::create_directories(folder / "blobs");
    const auto until = std::chrono::steady_clock::now() + 15s;
    size_t made = 0;
    while (made < 2000 || (made < 60000 && std::chrono::steady_clock::now() < until))
        test::write_file(folder / "blobs" / stray_name(made++), "stray");
    return made;
}

// Everything that can be under way at the end at once: the data check's
// repair deletes thousands of approved files; another program's copy is
// never rendered, so the capture waits for it holding the clipboard; an
// entry chosen in the pop-up menu waits behind the repair (and then behind
// the copy); the viewer has queued a rename of a pinned item, a send, two
// deletions and a pin behind the repair. The viewer stays usable meanwhile,
// and the quit ends within its limit: each piece is carried out or named,
// never both, nothing queued behind the send (which waits for the clipboard
// for good) is carried out, and what the repair left is named as the folder
// bears out.
TEST(Shutdown, AQuitWithARepairAChoiceACaptureAndAQueueUnderWayEndsWithinItsLimitAndNamesEachPiece) {
    DataFolder folder;
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    e2e::write_pinned_text(folder, "33333333-0000-4000-8000-000000000001", "固定", L"固定の中身");
    const std::string pinned_before = test::read_file(folder / "pinned.toml");
    const size_t strays = make_strays(folder);
    TavinProcess tavin(folder.exe());
    HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer);
    ASSERT_NO_FATAL_FAILURE(copy_three(tavin, viewer));
    const std::wstring never_text = L"描かれないコピー";
    SlowlyRenderedCopy never(never_text, kNever);
    ASSERT_TRUE(never.copied());
    ASSERT_TRUE(never.wait_until_asked()) << "the capture waits for it";

    ASSERT_TRUE(::PostMessageW(viewer, WM_COMMAND, 206, 0));  // the data check
    const auto found = tavin.wait_for_dialog(L"データのチェック");
    ASSERT_TRUE(found) << tavin.standard_error();
    ASSERT_TRUE(e2e::wait_until([&] {
        for (const auto& text : test::control_texts(*found))
            if (text.find(fmt::format("参照されないファイル: {} 件", strays)) != std::string::npos) return true;
        return false;
    }));
    ::PostMessageW(*found, TDM_CLICK_BUTTON, 1000, 0);  // 削除
    ASSERT_TRUE(e2e::wait_until([&] { return !::IsWindow(*found); }));

    const auto hotkey = tavin.wait_for_window(L"TAVIN_Hotkey");
    ASSERT_TRUE(hotkey);
    ASSERT_TRUE(::PostMessageW(*hotkey, app::WM_HOTKEY_WND_SHOW_MENU, 0, 0));
    const auto menu = tavin.wait_for_shown_window(L"#32768");
    ASSERT_TRUE(menu) << tavin.standard_error();
    ASSERT_TRUE(::PostMessageW(*hotkey, WM_CHAR, L'1', 0));  // the newest entry
    ASSERT_TRUE(e2e::wait_until([&] {
        DWORD_PTR ignored = 0;
        return !::IsWindowVisible(*menu) && !::SendMessageTimeoutW(*hotkey, WM_NULL, 0, 0, SMTO_NORMAL, 500, &ignored);
    })) << "the choice waits";
    ASSERT_GT(strays_left(folder), 0u) << "the choice waits behind the repair";

    // The viewer's queue, behind the repair. Its dialog opens while the
    // choice waits.
    ASSERT_TRUE(e2e::select_tree_root(viewer, 1));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::list_rows(viewer).size() == 1; }));
    ASSERT_TRUE(e2e::select_list_row(viewer, 0));
    HWND list = ::GetDlgItem(viewer, 101);
    e2e::press_key(list, VK_F2);
    const auto rename = tavin.wait_for_dialog(L"名前の変更");
    ASSERT_TRUE(rename) << tavin.standard_error();
    // The dialog's window comes before its controls.
    ASSERT_TRUE(e2e::wait_until([&] { return ::GetDlgItem(*rename, 3000) != nullptr; }));
    ASSERT_TRUE(::SetDlgItemTextW(*rename, 3000, L"改名"));
    ASSERT_TRUE(::PostMessageW(*rename, WM_COMMAND, IDOK, 0));
    ASSERT_TRUE(e2e::wait_until([&] { return !::IsWindow(*rename); }));
    ASSERT_TRUE(e2e::select_tree_root(viewer, 0));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::list_rows(viewer).size() == 3; }));
    // 三つ目 sent, 二つ目 and 一つ目 deleted, 三つ目 pinned (the row menu's
    // second item).
    for (const UINT key : {VK_HOME, VK_RETURN, VK_DOWN, VK_DELETE, VK_DOWN, VK_DELETE, VK_HOME}) e2e::press_key(list, key);
    ASSERT_TRUE(::PostMessageW(viewer, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1));
    const auto row_menu = tavin.wait_for_shown_window(L"#32768");
    ASSERT_TRUE(row_menu);
    for (const UINT key : {VK_DOWN, VK_DOWN, VK_RETURN}) e2e::press_key(*row_menu, key);
    ASSERT_TRUE(e2e::wait_until([&] { return !::IsWindowVisible(*row_menu); }));

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    const auto quit_at = std::chrono::steady_clock::now();
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    // Ten seconds of waiting at the most, and the process's own end.
    EXPECT_LT(std::chrono::steady_clock::now() - quit_at, 11s);

    const auto not_done = [](const char* title) { return std::string(title) + ": 終了までに行えませんでした"; };
    const bool renamed = test::read_file(folder / "pinned.toml").find("改名") != std::string::npos;
    std::vector<std::string> expected = {
        not_done("クリップボードの内容を履歴に取り込めませんでした"),
        not_done("クリップボードへ送れませんでした"),  // the choice
        not_done("クリップボードへ送れませんでした"),  // the send
        not_done("削除できませんでした"),
        not_done("削除できませんでした"),
        not_done("ピン留めに追加できませんでした"),
    };
    // Carried out only when the repair ended before the end stopped the
    // worker; named otherwise.
    if (!renamed) expected.push_back(not_done("名前を変更できませんでした"));
    const size_t left = strays_left(folder);
    if (left > 0) {
        expected.push_back(fmt::format("データを削除できませんでした: 終了までに終えられませんでした"
                                       "（消すと決めたファイル {} 件のうち {} 件を消し、{} 件を残しました）",
                                       strays, strays - left, left));
    }
    auto named = named_at_the_end(folder);
    std::sort(named.begin(), named.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(named, expected);
    const auto err = tavin.standard_error();
    for (const auto& line : named) EXPECT_NE(err.find(line), std::string::npos) << err;

    const auto history = e2e::history_file(folder);
    for (const char* kept : {"一つ目", "二つ目", "三つ目"}) EXPECT_NE(history.find(kept), std::string::npos) << history;
    EXPECT_EQ(history.find(utf::narrow(never_text)), std::string::npos) << "named: not kept\n" << history;
    if (!renamed) {
        EXPECT_EQ(test::read_file(folder / "pinned.toml"), pinned_before) << "named: neither renamed nor pinned";
    }
    EXPECT_EQ(::GetClipboardOwner(), never.window()) << "named: neither sent nor chosen";
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log"));
}

// The history cannot be saved at a quit (a folder has taken the name of its
// temporary file): the box says so over several lines, and shutdown.log
// holds the record as one stamped line.
TEST_F(Ending, AHistoryThatCannotBeSavedAtAQuitIsOneStampedLineInTheLog) {
    ASSERT_TRUE(e2e::write_clipboard_text(L"保存できないコピー"));
    ASSERT_TRUE(e2e::wait_until([&] { return first_rows_are(viewer, {"保存できないコピー"}); }))
        << tavin->standard_error();
    ASSERT_TRUE(std::filesystem::create_directory(folder / "history.toml.tmp"));
    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));

    const auto box = tavin->wait_for_message_box();
    ASSERT_TRUE(box) << tavin->standard_error();
    const std::string shown = e2e::message_box_text(*box);
    e2e::dismiss_message_box(*box);
    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();

    const std::string said = "終了時に履歴を保存できませんでした。";
    EXPECT_TRUE(shown.starts_with(said + "\n\n")) << shown;
    const std::string log = test::read_file(folder / "shutdown.log");
    EXPECT_TRUE(std::regex_match(log, std::regex("\\[[0-9]+\\] " + said + " [^\\r\\n]+\n"))) << log;
    EXPECT_NE(log.find(shown.substr(said.size() + 2)), std::string::npos) << "the error's own text\n" << log;
}

// When the file was last written to, and when it last changed as a whole (a
// new file renamed into its place), as the file system recorded them.
struct FileTimes {
    uint64_t written = 0;
    uint64_t changed = 0;
};

std::optional<FileTimes> file_times(const std::filesystem::path& path) {
    HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    FILE_BASIC_INFO info{};
    const bool read = ::GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info) != FALSE;
    ::CloseHandle(file);
    if (!read) return std::nullopt;
    return FileTimes{static_cast<uint64_t>(info.LastWriteTime.QuadPart), static_cast<uint64_t>(info.ChangeTime.QuadPart)};
}

// The file system's time now, as a file written now records it: it runs a
// few milliseconds behind the precise clock, so a file written after a
// reading of that clock can record an earlier time.
uint64_t file_system_time_now() {
    const auto marker =
        std::filesystem::temp_directory_path() / fmt::format("tavin-clock-{}.txt", ::GetCurrentProcessId());
    std::ofstream(marker) << "now";
    const auto times = file_times(marker);
    std::filesystem::remove(marker);
    return times ? times->written : 0;
}

// Moves the viewer a little, so that an end has its place to write to
// config.toml.
void move_viewer(HWND viewer) {
    RECT place{};
    ASSERT_TRUE(::GetWindowRect(viewer, &place));
    ASSERT_TRUE(::SetWindowPos(viewer, nullptr, place.left + 40, place.top + 30, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
}

// Windows ends the session while the capture of a large picture holds the
// store's writers' lock: the history is saved as it stands within the
// session end's 4 seconds, counted from the message. Both ends of that time
// are the program's own, as the file system recorded them: the viewer's new
// place written to config.toml, the first thing the end does, and
// history.toml in place, flushed. A busy machine that is slow to hand the
// test the handler's answer does not count against the program.
TEST_F(Ending, ASessionEndWhileAWritingOperationRunsKeepsToItsLimitAndSaves) {
    ASSERT_TRUE(e2e::write_clipboard_text(L"前からあるコピー"));
    ASSERT_TRUE(e2e::wait_until([&] { return first_rows_are(viewer, {"前からあるコピー"}); }));
    ASSERT_FALSE(std::filesystem::exists(folder / "history.toml")) << "written only at the end (save_on_change off)";

    // Large enough that storing it takes well over the session end's time,
    // on a fast machine too (within the limits of the capture and of a picture).
    uint32_t seed = 1;
    auto dib = test::make_dib({11000, 6000, 24}, [&](uint32_t x, uint32_t y) {
        seed = seed * 1103515245u + 12345u;
        const auto n = static_cast<uint8_t>((seed >> 16) & 7);
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x / 7 + n), static_cast<uint8_t>(y / 5 + (n ^ 3)),
                                      static_cast<uint8_t>((x ^ y) + n), 0};
    });
    SlowlyRenderedCopy picture(CF_DIB, std::move(dib), 0ms);
    ASSERT_TRUE(picture.copied());
    ASSERT_TRUE(picture.wait_until_asked());
    std::this_thread::sleep_for(2s);  // read; now it is being stored

    ASSERT_NO_FATAL_FAILURE(move_viewer(viewer));
    DWORD_PTR answer = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 30000, &answer));
    const uint64_t before_the_end = file_system_time_now();
    ASSERT_NE(before_the_end, 0u);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, &answer));
    // Only that the handler returns: how soon the test hears of it is the
    // machine's.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 20s);

    const auto placed = file_times(folder / "config.toml");
    const auto saved = file_times(folder / "history.toml");
    ASSERT_TRUE(placed && saved) << tavin->standard_error();
    ASSERT_GE(placed->written, before_the_end) << "the viewer's place written by the end";
    ASSERT_GE(saved->changed, saved->written);
    constexpr uint64_t kTicksPerMs = 10000;
    EXPECT_LE(saved->changed - placed->written, 4000 * kTicksPerMs)
        << "saved " << (saved->changed - placed->written) / kTicksPerMs << " ms after the end began";
    EXPECT_NE(e2e::history_file(folder).find("前からあるコピー"), std::string::npos) << "saved";
    // Storing it takes some 10 s here; a machine fast enough to have it in
    // the history within the limit names nothing.
    const auto named = named_at_the_end(folder);
    const std::vector<std::string> not_kept = {
        "クリップボードの内容を履歴に取り込めませんでした: 終了までに行えませんでした"};
    EXPECT_TRUE(named == not_kept || named.empty()) << named.size();

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    EXPECT_EQ(e2e::history_file(folder).find("CF_DIB") == std::string::npos, named == not_kept)
        << "named exactly when not kept";
}

// Another program reads history.toml, opened without letting it be replaced
// (a backup or sync client, a scanner), when Windows ends the session with a
// copy not yet saved: the save is tried again within the session end's
// limit. The viewer is moved first, so that the end writes its place to
// config.toml, the program's own mark of when the end began.
class SessionEndWhileTheHistoryIsRead : public ::testing::Test {
protected:
    static constexpr const char* kEarlierHistory = "schema_version = 1\nentries = []\n";
    static constexpr const wchar_t* kCopied = L"読まれている間のコピー";

    void SetUp() override {
        test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
        test::write_file(folder / "history.toml", kEarlierHistory);
        tavin.emplace(folder.exe());
        viewer = e2e::wait_for_visible_viewer(*tavin);
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(e2e::write_clipboard_text(kCopied));
        ASSERT_TRUE(e2e::wait_until([&] { return first_rows_are(viewer, {utf::narrow(kCopied)}); }))
            << tavin->standard_error();
        reader = win::UniqueFile(::CreateFileW((folder / "history.toml").c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(reader);
        ASSERT_NO_FATAL_FAILURE(move_viewer(viewer));
        DWORD_PTR answer = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(viewer, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 30000, &answer));
    }

    // Sends the session's end, the reader letting go `let_go` after it
    // (never while the handler runs when none); how long the handler took, as
    // the test saw it.
    std::chrono::steady_clock::duration end_session(std::optional<std::chrono::milliseconds> let_go) {
        std::thread letting_go;
        if (let_go) letting_go = std::thread([&] {
            std::this_thread::sleep_for(*let_go);
            reader.reset();
        });
        const auto sent = std::chrono::steady_clock::now();
        DWORD_PTR answer = 0;
        EXPECT_TRUE(::SendMessageTimeoutW(viewer, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, &answer));
        const auto took = std::chrono::steady_clock::now() - sent;
        if (letting_go.joinable()) letting_go.join();
        return took;
    }

    void TearDown() override {
        reader.reset();
        if (!tavin) return;
        ::PostMessageW(viewer, WM_CLOSE, 0, 0);
        EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    }

    DataFolder folder;
    std::optional<TavinProcess> tavin;
    HWND viewer = nullptr;
    win::UniqueFile reader;
};

TEST_F(SessionEndWhileTheHistoryIsRead, LetGoWithinTheLimitTheHistoryIsSavedInTime) {
    end_session(2s);
    // Here Windows would end the process: what counts is on disk now.
    EXPECT_NE(e2e::history_file(folder).find(utf::narrow(kCopied)), std::string::npos) << e2e::history_file(folder);
    EXPECT_TRUE(e2e::blobs_hold(folder, kCopied));
    EXPECT_FALSE(std::filesystem::exists(folder / "history.toml.tmp"));
    EXPECT_EQ(named_at_the_end(folder), std::vector<std::string>{}) << tavin->standard_error();
    const auto placed = file_times(folder / "config.toml");
    const auto saved = file_times(folder / "history.toml");
    ASSERT_TRUE(placed && saved) << tavin->standard_error();
    ASSERT_GE(saved->changed, placed->written) << "saved by the end";
    constexpr uint64_t kTicksPerMs = 10000;
    EXPECT_LE(saved->changed - placed->written, 4000 * kTicksPerMs)
        << "saved " << (saved->changed - placed->written) / kTicksPerMs << " ms after the end began";
}

TEST_F(SessionEndWhileTheHistoryIsRead, HeldPastTheLimitTheFailureIsNamed) {
    // Tried until the limit, 4 s from the message (less a little for a
    // clock that may start before the test sent it).
    EXPECT_GE(end_session(std::nullopt), 3s);
    const auto named = named_at_the_end(folder);
    ASSERT_EQ(named.size(), 1u) << tavin->standard_error();
    EXPECT_TRUE(named[0].starts_with("セッション終了時の終了処理が完了しませんでした: ")) << named[0];
    EXPECT_NE(named[0].find("(os error "), std::string::npos) << named[0];
    reader.reset();
    // The earlier file whole in its place, the new one whole beside it.
    EXPECT_EQ(test::read_file(folder / "history.toml"), kEarlierHistory);
    EXPECT_NE(test::read_file(folder / "history.toml.tmp").find(utf::narrow(kCopied)), std::string::npos);

    // Its standard error, whole once it has ended (the end does not save again).
    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin->wait_for_exit(), 0u);
    EXPECT_NE(tavin->standard_error().find(named[0]), std::string::npos) << tavin->standard_error();
    EXPECT_EQ(test::read_file(folder / "history.toml"), kEarlierHistory);
    tavin.reset();
}

TEST(Shutdown, ASecondStartWhileTheFirstIsEndingStartsOnceTheFirstHasGone) {
    DataFolder folder;
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    TavinProcess first(folder.exe());
    HWND first_viewer = e2e::wait_for_visible_viewer(first);
    ASSERT_TRUE(first_viewer);

    // The first instance's shut-down waits for its capture, which waits for
    // this slow copy.
    SlowlyRenderedCopy slow(L"終了間際のコピー", 8s);
    ASSERT_TRUE(slow.copied());
    ASSERT_TRUE(slow.wait_until_asked());
    ASSERT_TRUE(::PostMessageW(first_viewer, WM_CLOSE, 0, 0));
    EXPECT_TRUE(e2e::wait_until([&] { return !::IsWindowVisible(first_viewer); }, 3s))
        << "hidden before its shut-down waits";
    ASSERT_TRUE(::IsWindow(first_viewer)) << "still ending";

    DataFolder other;
    test::write_file(other / "config.toml", e2e::kNoTrayConfig);
    TavinProcess second(other.exe());
    EXPECT_EQ(first.wait_for_exit(), 0u) << first.standard_error();

    // The second start is the TAVIN left running, with its viewer shown.
    HWND second_viewer = e2e::wait_for_visible_viewer(second);
    ASSERT_TRUE(second_viewer) << second.standard_error();
    EXPECT_FALSE(second.wait_for_exit(0ms)) << second.standard_error();
    EXPECT_FALSE(second.wait_for_message_box(0ms));

    ASSERT_TRUE(::PostMessageW(second_viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(second.wait_for_exit(), 0u) << second.standard_error();
}

}  // namespace

