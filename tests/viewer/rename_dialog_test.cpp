// Pinned items and folders renamed through dialog 300, with the real viewer
// and a real store; the test closes the dialog from inside its loop.
#include "viewer/rename_dialog.hpp"

#include <functional>

#include "edit_fixture.hpp"
#include "ops/actions_worker.hpp"
#include "store_host.hpp"
#include "utf/wide.hpp"
#include "viewer/list_control.hpp"
#include "viewer/rename_dialog_ids.h"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_window.hpp"

namespace {

using viewer::NodeKey;

// Reads at most 255 wide characters, so longer texts come back cut short, and narrows them to
// UTF-8 so they compare with the UTF-8 literals below.
std::string window_text(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return utf::narrow(text);
}

// What the test does once the dialog is open; run from a timer inside the
// dialog's own message loop.
std::function<void(HWND dialog)> g_in_dialog;
// The timer callback gets no context of its own, so it finds the viewer through this handle, which
// SetUp sets for each test.
HWND g_viewer = nullptr;

// Runs from whatever message loop is pumping, including the dialog's modal loop. It does nothing
// until the viewer records an open dialog. The std::exchange clears the action before calling it,
// so it runs only once even if the timer fires again while the action is still sending messages.
void CALLBACK look_for_dialog(HWND, UINT, UINT_PTR, DWORD) {
    auto* state = viewer::find_viewer_state(g_viewer);
    if (!state || !state->open_dialog || !g_in_dialog) return;
    std::exchange(g_in_dialog, nullptr)(state->open_dialog);
}

// Looks for the dialog while the object lives.
struct DialogWatch {
    // A thread timer with no window, every 20 ms, so any loop on this thread dispatches it.
    explicit DialogWatch(std::function<void(HWND dialog)> in_dialog) {
        g_in_dialog = std::move(in_dialog);
        timer = ::SetTimer(nullptr, 0, 20, &look_for_dialog);
    }
    // Clearing the action keeps one that was never run from answering a dialog in a later test.
    ~DialogWatch() {
        ::KillTimer(nullptr, timer);
        g_in_dialog = nullptr;
    }
    // Whether the dialog was there to be answered.
    bool answered() const { return !g_in_dialog; }
    UINT_PTR timer;
};

// What the dialog showed as it opened, captured before the answer changes the edit.
struct DialogSeen {
    std::string caption;
    std::vector<std::string> statics;
    std::string name;
    // The EM_GETSEL result: start in the low word, end in the high word. For "first line" the
    // whole name is MAKELONG(0, 10).
    DWORD selection = 0;
};

class RenameDialogTest : public viewer_test::EditFixture<viewer_test::StoreHost> {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        g_viewer = window;
    }

    // A pinned item made from a history text, shown in the list of the
    // pinned root, selected.
    viewer::EntryId pin_text(std::u16string_view text) {
        // Pins the text and shows the pinned root, so the list's rows are pinned items. If nothing
        // was pinned it returns an empty id, and the later title checks fail instead of indexing
        // an empty list.
        const auto entry = host->add_history_text(text);
        ops::execute(host->context, ops::PinEntry{std::nullopt, entry.id});
        host->shown = NodeKey::pinned_root();
        host->refresh(window);
        const auto pinned = host->pinned();
        return pinned.empty() ? viewer::EntryId{} : pinned.back().id();
    }

    // F2 on the selected row, with the dialog answered by `answer`.
    DialogSeen rename_selected(std::function<void(HWND dialog)> answer) {
        DialogSeen seen;
        // The lambda fills `seen` by reference. It runs inside the F2 SendMessageW, which returns
        // only once the dialog has closed, so `seen` is complete when it is returned.
        DialogWatch watch([&](HWND dialog) {
            seen.caption = window_text(dialog);
            // Every child except the name edit, in window order, so the labels and the button
            // captions are all compared.
            for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                if (::GetDlgCtrlID(child) == IDC_RENAME_NAME) continue;
                seen.statics.push_back(window_text(child));
            }
            HWND edit = ::GetDlgItem(dialog, IDC_RENAME_NAME);
            seen.name = window_text(edit);
            seen.selection = static_cast<DWORD>(::SendMessageW(edit, EM_GETSEL, 0, 0));
            answer(dialog);
        });
        ::SetFocus(list);
        ::SendMessageW(list, WM_KEYDOWN, VK_F2, 0);
        EXPECT_TRUE(watch.answered()) << "the dialog opened";
        return seen;
    }

    std::optional<std::string> title_of(const viewer::EntryId& id) {
        const auto tree = host->pinned();
        const auto* item = store::find_pinned_item(tree, id);
        // A missing item reads as "(gone)", which stays apart from an item whose title is empty.
        return item ? item->title : std::optional<std::string>("(gone)");
    }
};

// Types the name, then sends IDOK as the OK button would.
void answer_ok(HWND dialog, std::string_view typed) {
    ::SetDlgItemTextW(dialog, IDC_RENAME_NAME, utf::widen(typed).c_str());
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(RenameDialogTest, AnItemIsRenamedAndAnEmptyNameGivesBackTheAutomaticOne) {
    const auto item = pin_text(u"first line\r\nsecond line");
    ASSERT_EQ(title_of(item), "first line");
    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);

    // A leading ideographic space and a trailing ASCII space, both trimmed from the saved title.
    const auto seen = rename_selected([](HWND dialog) { answer_ok(dialog, "\u3000新しい題名 "); });
    EXPECT_EQ(seen.caption, "名前の変更");
    EXPECT_EQ(seen.statics, (std::vector<std::string>{"名前(&N)", "空にすると自動の名前（テキストの1行目）に戻ります。",
                                                      "OK", "キャンセル"}));
    EXPECT_EQ(seen.name, "first line");
    EXPECT_EQ(seen.selection, MAKELONG(0, 10)) << "the whole name selected";
    EXPECT_EQ(host->failures(), std::vector<std::string>{});
    EXPECT_EQ(title_of(item), "新しい題名");
    EXPECT_EQ(state->open_dialog, nullptr);
    EXPECT_FALSE(state->dialog_pending);

    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
    host->calls.clear();
    // An empty name still reaches rename_entry and brings back the automatic title, the text's
    // first line.
    EXPECT_EQ(rename_selected([](HWND dialog) { answer_ok(dialog, ""); }).name, "新しい題名");
    EXPECT_EQ(host->calls, std::vector<std::string>{"rename_entry"}) << "the empty text goes on";
    EXPECT_EQ(title_of(item), "first line");

    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
    host->calls.clear();
    rename_selected([](HWND dialog) {
        ::SetDlgItemTextW(dialog, IDC_RENAME_NAME, L"not kept");
        ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Shutting down while it is open closes it as cancelled.
    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
    rename_selected([&](HWND dialog) {
        ::SetDlgItemTextW(dialog, IDC_RENAME_NAME, L"not kept either");
        // Closing the modal UI from inside the dialog counts as a cancel, so the typed text is
        // dropped.
        viewer::dismiss_modal_ui(window);
    });
    // The message after << is built only when the check fails, so front() is read only when calls
    // is not empty.
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();
    EXPECT_EQ(title_of(item), "first line");
}

TEST_F(RenameDialogTest, AFolderRowIsRenamedWithTheTrimmedName) {
    ops::execute(host->context, ops::CreatePinnedFolder{"箱", std::nullopt});
    host->shown = NodeKey::pinned_root();
    host->refresh(window);
    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);

    EXPECT_EQ(rename_selected([](HWND dialog) { answer_ok(dialog, " 大きな箱\u3000"); }).name, "箱");
    EXPECT_EQ(host->failures(), std::vector<std::string>{});
    const auto pinned = host->pinned();
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0].folder()->title, "大きな箱");
    // The tree shows the folder's new name too, indented under the pinned root.
    EXPECT_EQ(viewer_test::tree_labels(tree), (std::vector<std::string>{"履歴 (0)", "ピン留め", "  大きな箱"}));

    // A name of spaces only renames nothing.
    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
    host->calls.clear();
    rename_selected([](HWND dialog) { answer_ok(dialog, "\u3000 "); });
    // Unlike an item's empty name, a folder name of spaces alone calls nothing.
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();
}

TEST_F(RenameDialogTest, HistoryRowsAndBusyViewersOpenNoDialog) {
    host->add_history_text(u"history");
    host->refresh(window);
    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // One watch covers both F2 presses. answered() stays false only if neither press opened a
    // dialog.
    DialogWatch watch([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    ::SendMessageW(list, WM_KEYDOWN, VK_F2, 0);
    pin_text(u"pinned");
    viewer::set_row_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
    state->right_button_swallow = true;  // a drag was just cancelled
    ::SendMessageW(list, WM_KEYDOWN, VK_F2, 0);
    // Reset so that teardown sees the viewer in its normal state.
    state->right_button_swallow = false;
    EXPECT_FALSE(watch.answered()) << "no dialog opened";
}

}  // namespace
