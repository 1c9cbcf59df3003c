// The viewer's confirmations, About box and data-check dialogs, shown over
// the real viewer window, read back and answered as a person would.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "runtime/messages.hpp"
#include "support/dialog_reading.hpp"
#include "viewer/confirm.hpp"
#include "viewer/dialog_texts.hpp"
#include "viewer/rename_dialog.hpp"
#include "viewer/result_dialogs.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/viewer_window.hpp"

// Named, as the tests of one folder may be built as one unit.
namespace viewer_dialogs_test {

// What the open dialog showed: its title and its controls' texts, without
// the common controls' own labels (the buttons they name, the expander).
struct Seen {
    // The dialog's window title.
    std::string title;
    // One string per control, in the form that test::control_texts gives, such as "[1000] 削除" for
    // the delete button.
    std::vector<std::string> texts;
};

// Timer callbacks and hooks take no context of their own, so they find the viewer through this
// global.
HWND g_viewer = nullptr;
// The answer for the next dialog, set by answer_next and used once.
std::function<void(HWND)> g_answer;
// One record per dialog answered, in order.
std::vector<Seen> g_seen;

// Polls from the dialog's own message loop until the viewer knows the
// dialog, then reads it and answers.
void CALLBACK answer_when_open(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto* state = viewer::find_viewer_state(g_viewer);
    // Until the viewer has recorded its dialog, this returns and the 20 ms timer fires again.
    if (!state || !state->open_dialog) return;
    ::KillTimer(nullptr, timer);
    HWND dialog = state->open_dialog;
    auto texts = test::control_texts(dialog);
    // Drops the texts with these id prefixes and any that contain "details", which are the labels
    // the existing comment calls the common controls' own.
    std::erase_if(texts, [](const std::string& t) {
        return t.starts_with("[0] ") || t.starts_with("[2] ") || t.starts_with("[8] ") ||
               t.find("details") != std::string::npos;
    });
    // Recorded before the answer runs, so the dialog is seen even if the answer leaves it open.
    g_seen.push_back({test::window_text(dialog), std::move(texts)});
    g_answer(dialog);
}

// A key pressed where the open dialog has its focus, for the dialog's own
// loop to read as it reads the keyboard.
std::function<void(HWND)> press(WPARAM key) {
    // Posted, not sent, so the keys arrive through the dialog's message loop like real key
    // presses. The key-up's lParam sets the previous-state and transition bits.
    return [key](HWND dialog) {
        HWND focus = ::GetFocus();
        // Focus outside the dialog is not used; the dialog itself gets the keys then.
        HWND target = focus && (focus == dialog || ::IsChild(dialog, focus)) ? focus : dialog;
        ::PostMessageW(target, WM_KEYDOWN, key, 1);
        ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    };
}

std::function<void(HWND)> click(int button) {
    // TDM_CLICK_BUTTON presses a task dialog's button by its id, as a click would.
    return [button](HWND dialog) { ::SendMessageW(dialog, TDM_CLICK_BUTTON, button, 0); };
}

class ViewerDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set in both places, because answer_when_open and the hooks reach the viewer only through
        // g_viewer.
        window = g_viewer = viewer_test::make_test_viewer(host);
        ASSERT_TRUE(window);
        state = viewer::find_viewer_state(window);
        // Records from an earlier test must not count here.
        g_seen.clear();
    }
    void TearDown() override {
        if (window && ::IsWindow(window)) viewer::destroy_viewer(window);
    }

    // The next dialog is answered with `answer` once it is open.
    void answer_next(std::function<void(HWND)> answer) {
        // The timer belongs to the thread, not a window, so it fires inside the modal loop of
        // whichever dialog is open.
        g_answer = std::move(answer);
        ::SetTimer(nullptr, 0, 20, &answer_when_open);
    }

    // After a dialog the viewer knows of no dialog and has been woken.
    void expect_closed_and_woken() {
        EXPECT_FALSE(viewer::modal_ui_open(window));
        EXPECT_FALSE(state->cancel_when_created);
        MSG msg;
        // PM_REMOVE takes the wake message, so each call checks for a fresh one, as in the loop of
        // the first test.
        EXPECT_TRUE(::PeekMessageW(&msg, window, app::WM_APP_WAKE, app::WM_APP_WAKE, PM_REMOVE));
    }

    std::shared_ptr<viewer_test::FakeHost> host = std::make_shared<viewer_test::FakeHost>();
    HWND window = nullptr;
    viewer::ViewerState* state = nullptr;
};

TEST_F(ViewerDialogsTest, AConfirmationSaysYesOnlyForDelete) {
    struct Case {
        const char* name;
        std::function<void(HWND)> answer;
        bool yes;
    };
    const Case cases[] = {
        {"削除", click(viewer::kDeleteButton), true},
        {"キャンセル", click(IDCANCEL), false},
        {"Alt+F4", [](HWND d) { ::PostMessageW(d, WM_CLOSE, 0, 0); }, false},
        {"Esc", [](HWND d) { ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen.clear();
        answer_next(c.answer);
        // Only the delete button gives true. Cancel, WM_CLOSE and Esc all give false.
        EXPECT_EQ(viewer::confirm(window, *state, "履歴のクリア", "すべての履歴を削除します。よろしいですか？"), c.yes);
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].title, "履歴のクリア");
        // The message, then the one button the dialog adds; the filtered common buttons are not
        // listed.
        EXPECT_EQ(g_seen[0].texts, (std::vector<std::string>{"すべての履歴を削除します。よろしいですか？", "[1000] 削除"}));
        expect_closed_and_woken();
    }
}

TEST_F(ViewerDialogsTest, AFolderIsDeletedAfterItsQuestion) {
    // The text below shows how these fields read: the name 仕事, 2 items and 1 folder.
    host->node_info = viewer::node_menu_info::PinnedFolder{"仕事", {}, 2, 1};
    answer_next(click(viewer::kDeleteButton));
    viewer::confirm_folder_delete(window, *state, viewer::EntryId{});
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].title, "フォルダの削除");
    EXPECT_EQ(g_seen[0].texts[0], "フォルダ「仕事」を削除します。中にある項目 2 件とフォルダ 1 個も削除されます。よろしいですか？");
    // A yes goes on to delete the folder through the host.
    EXPECT_EQ(host->calls.back(), "submit_folder_edit delete " + viewer::EntryId{}.text());

    // A node that is no folder (any more) asks nothing.
    host->node_info.reset();
    host->calls.clear();
    viewer::confirm_folder_delete(window, *state, viewer::EntryId{});
    EXPECT_EQ(host->calls.size(), 1u) << "only the question about the node";
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(ViewerDialogsTest, AboutShowsTheVersion) {
    answer_next(click(IDCLOSE));
    viewer::show_about(window, *state);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].title, "バージョン情報");
    EXPECT_EQ(g_seen[0].texts,
              (std::vector<std::string>{"TAVIN", "バージョン 1.5.0\nWindows クリップボード履歴マネージャ"}));
    expect_closed_and_woken();
}

TEST_F(ViewerDialogsTest, TheDataCheckAsksOnlyWhenThereIsSomethingToDelete) {
    store::DataCheckReport findings;
    findings.unreferenced_files = {{"a-0.bin", 1536}};
    findings.missing_data = {{"メモ", {}, true}};
    // Built from the same findings, so the test compares whatever text the builder makes.
    const auto asked = viewer::data_check_dialog(findings);
    answer_next(click(viewer::kDeleteButton));
    EXPECT_TRUE(viewer::show_data_check_result(window, findings));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].title, "データのチェック");
    EXPECT_EQ(g_seen[0].texts, (std::vector<std::string>{asked.content, asked.expanded, "[1000] 削除"}));
    expect_closed_and_woken();

    answer_next(click(IDCANCEL));
    // Cancelling the same question deletes nothing.
    EXPECT_FALSE(viewer::show_data_check_result(window, findings));

    // Three unexpected files: information, and nothing to delete.
    store::DataCheckReport unexpected;
    unexpected.unexpected_files = {"blobs\\a.txt", "blobs\\b.txt", "blobs\\c.txt"};
    const auto informed = viewer::data_check_dialog(unexpected);
    g_seen.clear();
    answer_next(click(IDCLOSE));
    // With nothing to delete, the dialog only informs: closing it gives false, and it has no
    // delete button.
    EXPECT_FALSE(viewer::show_data_check_result(window, unexpected));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].texts, (std::vector<std::string>{informed.content, informed.expanded}));
    EXPECT_TRUE(informed.content.ends_with("\n対象外のファイル: 3 件（TAVIN のファイルの形でないため、消しません）"));
    expect_closed_and_woken();
}

// A dialog left open by its answer is closed after a while, so that the
// test goes on and says so.
bool g_forced_closed = false;
// A one-shot fallback, 10 s after an answer. If the dialog is already closed, it does nothing.
void CALLBACK force_close(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    const auto* state = viewer::find_viewer_state(g_viewer);
    if (!state || !state->open_dialog) return;
    g_forced_closed = true;
    ::SendMessageW(state->open_dialog, TDM_CLICK_BUTTON, IDCLOSE, 0);
}

// Esc closes a dialog whose only button closes it, as Enter does; so does
// shut-down's dismissal.
TEST_F(ViewerDialogsTest, EscClosesEveryDialogWithOnlyAClosingButton) {
    const struct {
        const char* name;
        std::function<void()> show;
    } dialogs[] = {
        {"バージョン情報", [&] { viewer::show_about(window, *state); }},
        {"no problems found", [&] { EXPECT_FALSE(viewer::show_data_check_result(window, {})); }},
        {"the repair's result", [&] { viewer::show_data_delete_result(window, {.files_deleted = 1}); }},
    };
    const struct {
        const char* name;
        std::function<void(HWND)> answer;
    } answers[] = {
        {"Enter", press(VK_RETURN)},
        {"Esc", press(VK_ESCAPE)},
        {"shut-down's dismissal", [](HWND) { viewer::dismiss_modal_ui(g_viewer); }},
    };
    for (const auto& dialog : dialogs) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(dialog.name) + ", " + answer.name);
            g_seen.clear();
            g_forced_closed = false;
            // Each answer arms the fallback, so an answer that fails to close the dialog does not
            // stop the test.
            answer_next([&](HWND d) {
                answer.answer(d);
                ::SetTimer(nullptr, 0, 10000, &force_close);
            });
            dialog.show();
            // Exactly one dialog was shown and answered for each pair.
            EXPECT_EQ(g_seen.size(), 1u);
            EXPECT_FALSE(g_forced_closed) << "the dialog stayed open";
            expect_closed_and_woken();
        }
    }
}

// Where each of several dialogs of a run first shows: its middle, within a
// pixel of the viewer's middle.
std::vector<POINT> g_middles;
void record_middle(HWND dialog) {
    RECT r{};
    ::GetWindowRect(dialog, &r);
    // Integer halves of the window's rectangle, so the match is allowed one pixel of slack.
    g_middles.push_back({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

TEST_F(ViewerDialogsTest, EveryDialogOpensOverTheViewerOrTheScreensMiddleWhileItIsHidden) {
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // Off the screen's middle, so that a dialog placed there is told apart.
    ::SetWindowPos(window, nullptr, work.left + 20, work.top + 30, 700, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    RECT viewer_rect{};
    ::GetWindowRect(window, &viewer_rect);
    const POINT over_viewer{(viewer_rect.left + viewer_rect.right) / 2, (viewer_rect.top + viewer_rect.bottom) / 2};
    const POINT over_work{(work.left + work.right) / 2, (work.top + work.bottom) / 2};
    auto close_to = [](POINT a, POINT b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };

    g_middles.clear();
    // Three About boxes and three confirmations, alternating, then a rename dialog: 7 dialogs in
    // all, each checked.
    for (int i = 0; i < 3; ++i) {
        answer_next([](HWND d) {
            record_middle(d);
            ::SendMessageW(d, TDM_CLICK_BUTTON, IDCLOSE, 0);
        });
        viewer::show_about(window, *state);
        answer_next([](HWND d) {
            record_middle(d);
            ::SendMessageW(d, TDM_CLICK_BUTTON, IDCANCEL, 0);
        });
        viewer::confirm(window, *state, "履歴のクリア", "?");
    }
    answer_next([](HWND d) {
        record_middle(d);
        ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    // The rename dialog is cancelled with WM_COMMAND rather than TDM_CLICK_BUTTON.
    viewer::run_rename_dialog(window, "名前");
    ASSERT_EQ(g_middles.size(), 7u);
    for (size_t i = 0; i < g_middles.size(); ++i)
        EXPECT_TRUE(close_to(g_middles[i], over_viewer)) << "dialog " << i + 1 << " at " << g_middles[i].x << ", "
                                                     << g_middles[i].y;

    ::ShowWindow(window, SW_HIDE);
    g_middles.clear();
    answer_next([](HWND d) {
        record_middle(d);
        ::SendMessageW(d, TDM_CLICK_BUTTON, IDCLOSE, 0);
    });
    // With the viewer hidden, the About box centres on the work area instead.
    viewer::show_about(window, *state);
    ASSERT_EQ(g_middles.size(), 1u);
    EXPECT_TRUE(close_to(g_middles[0], over_work)) << g_middles[0].x << ", " << g_middles[0].y;
}

TEST_F(ViewerDialogsTest, TheRepairsResultIsShown) {
    const store::RepairReport report{.failures = {"blobs\\x-0.bin: 使用中"}, .files_deleted = 2, .bytes_deleted = 3145728};
    const auto expected = viewer::data_delete_dialog(report);
    answer_next(click(IDCLOSE));
    viewer::show_data_delete_result(window, report);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].title, "データのチェック");
    EXPECT_EQ(g_seen[0].texts, (std::vector<std::string>{expected.content, expected.expanded}));
    EXPECT_NE(expected.content.find("ファイル: 2 件（3.0 MB）"), std::string::npos);
    expect_closed_and_woken();
}

TEST_F(ViewerDialogsTest, WhileSomethingModalIsOpenNothingIsShown) {
    store::DataCheckReport findings;
    findings.unreferenced_files = {{"a-0.bin", 1}};
    // Each state on its own is enough to block every dialog below.
    const struct {
        const char* name;
        std::function<void(viewer::ViewerState&, bool)> set;
    } busy[] = {
        {"menu", [](viewer::ViewerState& s, bool on) { s.menu_open = on; }},
        {"dialog coming", [](viewer::ViewerState& s, bool on) { s.dialog_pending = on; }},
        {"label edit", [](viewer::ViewerState& s, bool on) { s.label_edit_state = on ? 2 : 0; }},
    };
    for (const auto& b : busy) {
        SCOPED_TRACE(b.name);
        b.set(*state, true);
        ::testing::internal::CaptureStderr();
        // confirm gives false without asking.
        EXPECT_FALSE(viewer::confirm(window, *state, "履歴のクリア", "?"));
        viewer::show_about(window, *state);
        EXPECT_FALSE(viewer::show_data_check_result(window, findings));
        viewer::show_data_delete_result(window, {});
        // The About box and the confirmation write nothing to stderr. Each result dialog writes
        // one line, in call order.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "データのチェックの結果を出せませんでした（ほかの表示中）\n"
                  "データの削除の結果を出せませんでした（ほかの表示中）\n");
        // Each state is reset before the next case sets its own.
        b.set(*state, false);
    }
}

// Shut-down's dismissal that comes while the dialog is still being made
// cancels it as soon as its window exists.
HHOOK g_hook = nullptr;
// The CBT hook sees the dialog's creation before CreateWindow returns, while the viewer still has
// the dialog pending and has not yet recorded its window.
LRESULT CALLBACK dismiss_on_create(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs;
        const auto* state = viewer::find_viewer_state(g_viewer);
        // Only a window whose parent is the viewer, made while a dialog is pending and before the
        // viewer knows of it, triggers the dismissal.
        if (create->hwndParent == g_viewer && state && state->dialog_pending && !state->open_dialog)
            viewer::dismiss_modal_ui(g_viewer);
    }
    return ::CallNextHookEx(g_hook, code, wparam, lparam);
}

TEST_F(ViewerDialogsTest, ADialogDismissedBeforeItExistsClosesWhenCreated) {
    // The hook is installed for this thread only, so it sees just the dialog that confirm makes.
    g_hook = ::SetWindowsHookExW(WH_CBT, &dismiss_on_create, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(g_hook);
    const bool yes = viewer::confirm(window, *state, "履歴のクリア", "?");
    ::UnhookWindowsHookEx(g_hook);
    // The dialog is cancelled as soon as it exists, so no yes is given.
    EXPECT_FALSE(yes);
    expect_closed_and_woken();
}

}  // namespace viewer_dialogs_test
