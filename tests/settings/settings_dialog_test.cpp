/*
 * Tests the settings dialog as a real window, driven by the dialog_driver helpers. Those helpers
 * press buttons, tick boxes, type text, choose combo entries and select list rows, then pump the
 * message loop. The dialog hands (initial, edited) to the host's apply callback. An answer of
 * success leads to the host's close callback. A failed or busy answer, or a list of issues,
 * appears in the status text, and for issues the dialog brings the first one's page, row and field
 * to the front. Tests also cover writing the config file through commit_settings, row editing,
 * Ctrl+Tab, the order of close requests, throwing applies, shutdown, placement and DPI relayout,
 * and whether each label fits.
 */
#include "settings/settings_dialog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_file.hpp"
#include "config/write_config.hpp"
#include "dialog_driver.hpp"
#include "file_holder.hpp"
#include "settings/dialog_ids.h"
#include "settings/settings_file.hpp"
#include "runtime/window_fault.hpp"
#include "support/temp_dir.hpp"

namespace {

using config::Config;
using namespace settings_test;

class SettingsDialog : public ::testing::Test {
protected:
    // The dialog's handle is also given to the fake host, so its close callback has this window to
    // act on.
    void open(const Config& initial = Config{}) {
        auto made = settings::open_settings_dialog(nullptr, initial, fake.host());
        ASSERT_TRUE(made.has_value()) << made.error();
        dialog = *made;
        fake.dialog = dialog;
    }
    // Destroys any window a test left open and pumps so that the destruction messages run. The
    // dialog must then have cleared itself as the current settings dialog, or the next test would
    // find a stale handle.
    void TearDown() override {
        if (::IsWindow(dialog)) ::DestroyWindow(dialog);
        pump();
        EXPECT_EQ(settings::current_settings_dialog(), nullptr);
    }
    // OK, then wait for the dialog to close.
    bool ok_closes() {
        // OK applies, and only the host's close callback ends the window, so the message loop has
        // to run until the window is gone. The result is false if pump_until gives up first.
        press(dialog, IDOK);
        return pump_until([&] { return !::IsWindow(dialog); });
    }
    // The focus moves through the window system, which may lag behind a busy
    // machine: wait for it rather than look once.
    bool focused(int page_index, int id) {
        return pump_until([&] { return ::GetFocus() == item(dialog, page_index, id); });
    }

    // Records each apply as an (initial, edited) pair and counts closes. Tests script its answer
    // and a during_apply hook.
    FakeHost fake;
    HWND dialog = nullptr;
};

TEST_F(SettingsDialog, OpensOnTheFirstOfSixPagesWithTheSettingsShown) {
    Config initial;
    initial.history.max = 50000;  // hand-edited beyond the range: shown as it is
    initial.window_filters = {{"メモ帳", "Notepad", false}};
    open(initial);
    EXPECT_EQ(settings::current_settings_dialog(), dialog);
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_EQ(text_of(dialog), "設定");
    const char* tabs[] = {"全般", "履歴", "ホットキー", "テキスト変換", "形式フィルタ", "ウィンドウフィルタ"};
    // Six tabs in fixed order; the test name's "six pages" rests on this loop.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tab_text(dialog, i), tabs[i]);
    EXPECT_EQ(selected_tab(dialog), 0);
    EXPECT_EQ(visible_page(dialog), 0);
    EXPECT_EQ(status_text(dialog), "");

    EXPECT_TRUE(is_checked(dialog, 0, IDC_CLIPBOARD_WATCH));
    EXPECT_FALSE(is_checked(dialog, 0, IDC_CHECK_FOLDER_PERMISSIONS));
    EXPECT_EQ(text_of(item(dialog, 1, IDC_HISTORY_MAX)), "50000");
    // The same summary text the page_fields test derives from the default grouping numbers.
    EXPECT_EQ(text_of(item(dialog, 1, IDC_RETENTION_TOTAL)), "有効な間の保持総数: 60件（「最大件数」より優先）");
    EXPECT_FALSE(is_enabled(dialog, 1, IDC_GROUPING_FOLDERS));
    EXPECT_TRUE(is_checked(dialog, 2, IDC_HOTKEY_ALT));
    EXPECT_EQ(text_of(item(dialog, 2, IDC_HOTKEY_KEY)), "C");
    EXPECT_EQ(text_of(item(dialog, 2, IDC_MENU_POSITION)), "入力位置（より多くのアプリで探す）");
    EXPECT_EQ(text_of(item(dialog, 3, IDC_PUT_TEXT_OPEN)), "<TAG>");
    EXPECT_EQ(text_of(item(dialog, 4, IDC_FORMAT_DEFAULT)), "無視");
    EXPECT_EQ(text_of(item(dialog, 4, IDC_CAPTURE_TOTAL_SIZE)), "= 320.0 MB");

    // The default format filters appear as three rows: name, action, save flag, and limit in
    // bytes.
    EXPECT_EQ(list_rows(dialog, 4, IDC_FORMAT_LIST),
              (std::vector<std::vector<std::string>>{{"CF_UNICODETEXT", "取り込む", "する", "33554432"},
                                                     {"CF_DIB", "取り込む", "する", "268435456"},
                                                     {"CF_HDROP", "取り込む", "する", "1048576"}}));
    EXPECT_EQ(list_rows(dialog, 5, IDC_WINDOW_LIST),
              (std::vector<std::vector<std::string>>{{"メモ帳", "Notepad", "しない"}}));
    // No row is selected: the row fields, their labels and 削除 are off.
    for (int id : {IDC_FORMAT_NAME, IDC_FORMAT_ACTION, IDC_FORMAT_SAVE, IDC_FORMAT_LIMIT, IDC_FORMAT_DELETE})
        EXPECT_FALSE(is_enabled(dialog, 4, id)) << id;
    // The label just before the name field in the z-order is disabled together with it.
    EXPECT_FALSE(::IsWindowEnabled(::GetWindow(item(dialog, 4, IDC_FORMAT_NAME), GW_HWNDPREV)));
    EXPECT_EQ(text_of(item(dialog, 4, IDC_FORMAT_NAME)), "");
    EXPECT_FALSE(is_enabled(dialog, 5, IDC_WINDOW_TITLE));
}

TEST_F(SettingsDialog, OkHandsTheEditedSettingsToApplyAndCloses) {
    Config initial;
    initial.general.viewer_width = 1234;  // on no page: carried over unchanged
    open(initial);
    click(dialog, 0, IDC_SHOW_TRAYICON);
    // Spaces are dropped when reading, so " 5 0" is applied as 50.
    type(dialog, 1, IDC_HISTORY_MAX, " 5 0");
    click(dialog, 1, IDC_GROUPING_ENABLED);
    choose(dialog, 1, IDC_OVERLAP_CHECK, 2);
    click(dialog, 2, IDC_HOTKEY_SHIFT);
    type(dialog, 2, IDC_HOTKEY_KEY, "v");
    choose(dialog, 2, IDC_DOUBLE_PRESS_CTRL, 1);
    type(dialog, 3, IDC_QUOTE_CHAR, "» ");
    click(dialog, 3, IDC_CONVERT_DATE);
    choose(dialog, 4, IDC_FORMAT_DEFAULT, 0);
    type(dialog, 4, IDC_CAPTURE_TOTAL_LIMIT, "1048576");
    EXPECT_EQ(text_of(item(dialog, 4, IDC_CAPTURE_TOTAL_SIZE)), "= 1.0 MB");
    click(dialog, 5, IDC_WINDOW_ADD);
    type(dialog, 5, IDC_WINDOW_TITLE, "パスワード");

    ASSERT_TRUE(ok_closes());
    ASSERT_EQ(fake.applied.size(), 1u);
    // The first element is the configuration the dialog was opened with, unchanged by the edits.
    EXPECT_EQ(fake.applied[0].first, initial);
    Config expected = initial;
    expected.general.show_trayicon = false;
    expected.history.max = 50;
    expected.history.grouping.enabled = true;
    expected.history.overlap_check = config::OverlapCheck::All;
    // Adding Shift to the default Alt changes the ticked set, so the words are rebuilt in lower
    // case with shift first.
    expected.hotkey.popup_menu.modifiers = {"shift", "alt"};
    expected.hotkey.popup_menu.key = "v";
    // Choice 1 of the double-press combo is DoublePressAction::Menu.
    expected.hotkey.double_press_ctrl = config::DoublePressAction::Menu;
    expected.tools.text.quote_char = "» ";
    expected.tools.text.convert_date_on_send = true;
    expected.format_filter_default = config::FilterAction::Add;
    expected.capture_total_limit = 1048576;
    // The added row keeps the typed title, an empty class, and true for its third field, which a
    // new row shows as "する".
    expected.window_filters = {{"パスワード", "", true}};
    EXPECT_EQ(fake.applied[0].second, expected);
    EXPECT_EQ(fake.closes, 1);
}

TEST_F(SettingsDialog, EntriesThatAreNotNumbersStayInTheDialogAndPointAtTheField) {
    open();
    type(dialog, 1, IDC_HISTORY_MAX, "");
    type(dialog, 1, IDC_ADD_INTERVAL, "");
    press(dialog, IDOK);
    pump();
    EXPECT_TRUE(fake.applied.empty());
    // Only the first issue is shown, followed by a count of the rest; each OK shows the next one.
    EXPECT_EQ(status_text(dialog), "「最大件数」に数値を入力してください\n"
                                   "ほかに 1 件の誤りがあります（直して OK を押すと次を示します）");
    EXPECT_EQ(selected_tab(dialog), 1);
    EXPECT_EQ(visible_page(dialog), 1);
    EXPECT_TRUE(focused(1, IDC_HISTORY_MAX));

    // A field switched off by its box: the box gets the focus and a hint.
    type(dialog, 1, IDC_HISTORY_MAX, "30");
    type(dialog, 1, IDC_ADD_INTERVAL, "1000");
    // The folder count is disabled because grouping is off by default. The focus goes to the
    // grouping box, and the message says to switch it on.
    type(dialog, 1, IDC_GROUPING_FOLDERS, "");
    press(dialog, IDOK);
    pump();
    EXPECT_TRUE(fake.applied.empty());
    EXPECT_EQ(status_text(dialog),
              "「フォルダ数」に数値を入力してください（「古い履歴をフォルダにまとめる」をオンにすると直せます）");
    EXPECT_TRUE(focused(1, IDC_GROUPING_ENABLED));

    // A row's limit: its page, its row selected and shown, its field focused.
    type(dialog, 1, IDC_GROUPING_FOLDERS, "5");
    // The row is edited, then both the row selection and the page are moved away, so OK has to
    // bring back page 4, row 1 and its limit field.
    select_row(dialog, 4, IDC_FORMAT_LIST, 1);
    type(dialog, 4, IDC_FORMAT_LIMIT, "");
    select_row(dialog, 4, IDC_FORMAT_LIST, 0);
    settings::select_page(dialog, 0);
    press(dialog, IDOK);
    pump();
    EXPECT_TRUE(fake.applied.empty());
    EXPECT_EQ(status_text(dialog), "形式フィルタの 2 行目: 「上限」に数値を入力してください");
    EXPECT_EQ(visible_page(dialog), 4);
    EXPECT_EQ(selected_row(dialog, 4, IDC_FORMAT_LIST), 1);
    EXPECT_EQ(text_of(item(dialog, 4, IDC_FORMAT_NAME)), "CF_DIB");
    EXPECT_TRUE(focused(4, IDC_FORMAT_LIMIT));
    EXPECT_TRUE(::IsWindow(dialog));
}

TEST_F(SettingsDialog, IssuesFromTheApplyPointAtTheirPageAndNothingIsApplied) {
    // The application's checks answer as they would.
    Config written_nowhere;
    // Checks with check_settings as the application does. Nothing is written while issues remain,
    // so written_nowhere stays at its default until OK succeeds.
    auto checks = [&](const Config&, const Config& edited) -> settings::ApplyResult {
        if (auto issues = settings::check_settings(edited); !issues.empty())
            return std::unexpected(settings::ApplyError::invalid(std::move(issues)));
        written_nowhere = edited;
        return {};
    };
    // Host in {apply, close} order; the close callback destroys the dialog itself, so closing
    // works without the fake.
    auto made = settings::open_settings_dialog(nullptr, Config{}, {checks, [&] { ::DestroyWindow(dialog); }});
    ASSERT_TRUE(made.has_value());
    dialog = *made;

    // Parses as a number but lies outside 0 to 10000, so the issue comes from check_settings
    // during the apply, not from reading the page.
    type(dialog, 1, IDC_HISTORY_MAX, "10001");
    click(dialog, 5, IDC_WINDOW_ADD);  // an empty window row
    click(dialog, 2, IDC_HOTKEY_CTRL);
    press(dialog, IDOK);
    pump();
    EXPECT_EQ(status_text(dialog), "「最大件数」は 0 から 10000 の範囲で入力してください（今の値は 10001）\n"
                                   "ほかに 1 件の誤りがあります（直して OK を押すと次を示します）");
    EXPECT_EQ(visible_page(dialog), 1);
    EXPECT_TRUE(focused(1, IDC_HISTORY_MAX));

    type(dialog, 1, IDC_HISTORY_MAX, "10000");
    press(dialog, IDOK);
    pump();
    // Fixing the first issue brings up the next one: the empty row added on page 5, shown with its
    // row selected and its title focused.
    EXPECT_EQ(status_text(dialog), "ウィンドウフィルタの 1 行目: タイトルかクラス名を入力してください");
    EXPECT_EQ(visible_page(dialog), 5);
    EXPECT_EQ(selected_row(dialog, 5, IDC_WINDOW_LIST), 0);
    EXPECT_TRUE(focused(5, IDC_WINDOW_TITLE));
    EXPECT_EQ(written_nowhere, Config{});

    type(dialog, 5, IDC_WINDOW_CLASS, "Notepad");
    press(dialog, IDOK);
    ASSERT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    EXPECT_EQ(written_nowhere.history.max, 10000u);
    // Ctrl ticked beside the default Alt rebuilds the words as "ctrl", "alt".
    EXPECT_EQ(written_nowhere.hotkey.popup_menu.modifiers, (std::vector<std::string>{"ctrl", "alt"}));
    EXPECT_EQ(written_nowhere.window_filters, (std::vector<config::WindowFilter>{{"", "Notepad", true}}));
}

TEST_F(SettingsDialog, AnUnknownModifierWordIsNamedButNeverBlocksOk) {
    Config initial;
    initial.hotkey.popup_menu.modifiers = {"alt", "foo"};
    // An unknown modifier word stays in the edited settings, so this apply runs check_settings to
    // show whether that word alone would block OK.
    settings::SettingsHost host{[&](const Config&, const Config& edited) -> settings::ApplyResult {
                                    fake.applied.push_back({initial, edited});
                                    auto issues = settings::check_settings(edited);
                                    if (issues.empty()) return {};
                                    return std::unexpected(settings::ApplyError::invalid(std::move(issues)));
                                },
                                {}};
    auto made = settings::open_settings_dialog(nullptr, initial, host);
    ASSERT_TRUE(made.has_value());
    dialog = *made;
    // The note about the unknown word is already in the status text when the dialog opens, before
    // any OK.
    EXPECT_TRUE(status_text(dialog).starts_with("config.toml の修飾キー「foo」は使えないため")) << status_text(dialog);

    // Another change goes through; the word stays while the boxes agree.
    type(dialog, 1, IDC_HISTORY_MAX, "80");
    press(dialog, IDOK);
    ASSERT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    ASSERT_EQ(fake.applied.size(), 1u);
    EXPECT_EQ(fake.applied[0].second.history.max, 80u);
    // The boxes still agree with the stored words, so "foo" is kept and did not stop the apply.
    EXPECT_EQ(fake.applied[0].second.hotkey.popup_menu.modifiers, (std::vector<std::string>{"alt", "foo"}));
}

TEST_F(SettingsDialog, FailedAndBusyAreShownAndTheDialogStays) {
    open();
    // A failed answer is shown with a "could not save" prefix in front of its text, and the dialog
    // stays open for another try.
    fake.answer = std::unexpected(settings::ApplyError::failed("ファイルを読み書きできません（アクセスが拒否されました。 (os error 5)）"));
    press(dialog, IDOK);
    pump();
    EXPECT_EQ(status_text(dialog),
              "設定を保存できませんでした: ファイルを読み書きできません（アクセスが拒否されました。 (os error 5)）");
    EXPECT_TRUE(::IsWindow(dialog));

    fake.answer = std::unexpected(settings::ApplyError::busy());
    press(dialog, IDOK);
    pump();
    EXPECT_EQ(status_text(dialog), "今は反映できません。ほかのダイアログを閉じてから、もう一度 OK を押してください");
    EXPECT_TRUE(::IsWindow(dialog));

    // Once the other dialog is gone, the same OK applies against the same start.
    fake.answer = {};
    ASSERT_TRUE(ok_closes());
    // Three applies were recorded. The last one still starts from Config{}, so a retry compares
    // against the configuration the dialog opened with, not against an earlier attempt.
    ASSERT_EQ(fake.applied.size(), 3u);
    EXPECT_EQ(fake.applied[2].first, Config{});
}

TEST_F(SettingsDialog, TheFileStepsWriteConfigTomlOrReportWhyNot) {
    // The application's apply without its live switches: check, merge with
    // the live settings, write.
    test::TempDir dir;
    const auto path = config::config_file_path(dir.path());
    Config live;
    // commit_settings merges the edits between initial and edited into live, writes the file at
    // path and returns the merged settings. live is only replaced on success.
    auto apply = [&](const Config& initial, const Config& edited) -> settings::ApplyResult {
        if (auto issues = settings::check_settings(edited); !issues.empty())
            return std::unexpected(settings::ApplyError::invalid(std::move(issues)));
        auto next = settings::commit_settings(initial, edited, live, path);
        if (!next) return std::unexpected(next.error());
        live = *next;
        return {};
    };
    auto made = settings::open_settings_dialog(nullptr, live, {apply, [&] { ::DestroyWindow(dialog); }});
    ASSERT_TRUE(made.has_value());
    dialog = *made;
    // Changed after the dialog opened; the merge must keep it because the dialog never edited this
    // field.
    live.general.viewer_height = 555;  // the viewer is resized while the dialog is open
    type(dialog, 3, IDC_WORD_BREAK_WIDTH, "72");
    press(dialog, IDOK);
    ASSERT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    EXPECT_EQ(live.general.viewer_height, 555u);
    EXPECT_EQ(live.tools.text.word_break_width, 72u);
    const std::string written = test::read_file(path);
    // The file must equal the rendering of the merged live settings, not of the dialog's edited
    // copy.
    EXPECT_EQ(written, config::render_config_text(live).value());

    made = settings::open_settings_dialog(nullptr, live, {apply, [&] { ::DestroyWindow(dialog); }});
    ASSERT_TRUE(made.has_value());
    dialog = *made;
    type(dialog, 3, IDC_WORD_BREAK_WIDTH, "40");
    {
        // While the holder keeps the file open, the write fails; the inner scope releases it
        // before the checks below.
        FileHolder holder(path);
        ASSERT_TRUE(holder.holding());
        press(dialog, IDOK);
        pump();
    }
    EXPECT_TRUE(status_text(dialog).starts_with("設定を保存できませんでした: ファイルを読み書きできません（"))
        << status_text(dialog);
    EXPECT_TRUE(::IsWindow(dialog));
    // After a failed write, neither the live settings nor the file on disk have changed.
    EXPECT_EQ(live.tools.text.word_break_width, 72u);
    EXPECT_EQ(test::read_file(path), written);
}

TEST_F(SettingsDialog, FormatRowsAreAddedEditedAndDeleted) {
    open();
    settings::select_page(dialog, 4);
    click(dialog, 4, IDC_FORMAT_ADD);
    // A new row starts with an empty name, the Add action, saving on and a limit of 0. It is
    // selected and its name field takes the focus.
    EXPECT_EQ(list_rows(dialog, 4, IDC_FORMAT_LIST).back(), (std::vector<std::string>{"", "取り込む", "する", "0"}));
    EXPECT_EQ(selected_row(dialog, 4, IDC_FORMAT_LIST), 3);
    EXPECT_TRUE(focused(4, IDC_FORMAT_NAME));
    EXPECT_TRUE(is_enabled(dialog, 4, IDC_FORMAT_DELETE));

    type(dialog, 4, IDC_FORMAT_NAME, "HTML Format");
    choose(dialog, 4, IDC_FORMAT_ACTION, 1);
    click(dialog, 4, IDC_FORMAT_SAVE);
    type(dialog, 4, IDC_FORMAT_LIMIT, "2048");
    EXPECT_EQ(list_rows(dialog, 4, IDC_FORMAT_LIST).back(),
              (std::vector<std::string>{"HTML Format", "無視", "しない", "2048"}));
    // The size text follows the limit: 2048 / 1024 = 2.0 KB.
    EXPECT_EQ(text_of(item(dialog, 4, IDC_FORMAT_LIMIT_SIZE)), "= 2.0 KB");

    // Selecting another row shows it and leaves the edited row as it is.
    select_row(dialog, 4, IDC_FORMAT_LIST, 0);
    EXPECT_EQ(text_of(item(dialog, 4, IDC_FORMAT_NAME)), "CF_UNICODETEXT");
    // 33554432 / 1048576 = 32, so the sizes are counted in units of 1024.
    EXPECT_EQ(text_of(item(dialog, 4, IDC_FORMAT_LIMIT_SIZE)), "= 32.0 MB");
    EXPECT_EQ(list_rows(dialog, 4, IDC_FORMAT_LIST)[3][0], "HTML Format");

    // Deleting the first row selects the one that moved up; the last, the new last.
    click(dialog, 4, IDC_FORMAT_DELETE);
    EXPECT_EQ(selected_row(dialog, 4, IDC_FORMAT_LIST), 0);
    EXPECT_EQ(text_of(item(dialog, 4, IDC_FORMAT_NAME)), "CF_DIB");
    EXPECT_TRUE(focused(4, IDC_FORMAT_LIST));
    select_row(dialog, 4, IDC_FORMAT_LIST, 2);
    click(dialog, 4, IDC_FORMAT_DELETE);
    EXPECT_EQ(selected_row(dialog, 4, IDC_FORMAT_LIST), 1);
    EXPECT_EQ(list_rows(dialog, 4, IDC_FORMAT_LIST),
              (std::vector<std::vector<std::string>>{{"CF_DIB", "取り込む", "する", "268435456"},
                                                     {"CF_HDROP", "取り込む", "する", "1048576"}}));

    // After the deletes, the selected row is CF_HDROP; its limit typed with a space reads as 1024.
    type(dialog, 4, IDC_FORMAT_LIMIT, "1 024");
    ASSERT_TRUE(ok_closes());
    ASSERT_EQ(fake.applied.size(), 1u);
    EXPECT_EQ(fake.applied[0].second.format_filters,
              (std::vector<config::FormatFilter>{{"CF_DIB", config::FilterAction::Add, true, 268435456},
                                                 {"CF_HDROP", config::FilterAction::Add, true, 1024}}));
}

TEST_F(SettingsDialog, WindowRowsAreAddedEditedAndDeleted) {
    Config initial;
    initial.window_filters = {{"A", "", true}};
    open(initial);
    settings::select_page(dialog, 5);
    click(dialog, 5, IDC_WINDOW_ADD);
    EXPECT_EQ(list_rows(dialog, 5, IDC_WINDOW_LIST).back(), (std::vector<std::string>{"", "", "する"}));
    EXPECT_TRUE(focused(5, IDC_WINDOW_TITLE));
    type(dialog, 5, IDC_WINDOW_CLASS, "ConsoleWindowClass");
    click(dialog, 5, IDC_WINDOW_IGNORE);
    EXPECT_EQ(list_rows(dialog, 5, IDC_WINDOW_LIST).back(),
              (std::vector<std::string>{"", "ConsoleWindowClass", "しない"}));

    select_row(dialog, 5, IDC_WINDOW_LIST, 0);
    click(dialog, 5, IDC_WINDOW_DELETE);
    // The first delete removes "A", and the added row moves up into the selection, so the second
    // delete empties the list.
    click(dialog, 5, IDC_WINDOW_DELETE);
    EXPECT_TRUE(list_rows(dialog, 5, IDC_WINDOW_LIST).empty());
    // With no rows left, the row fields are cleared and disabled, as when no row is selected.
    EXPECT_EQ(text_of(item(dialog, 5, IDC_WINDOW_CLASS)), "");
    EXPECT_FALSE(is_enabled(dialog, 5, IDC_WINDOW_TITLE));
    EXPECT_FALSE(is_enabled(dialog, 5, IDC_WINDOW_DELETE));

    ASSERT_TRUE(ok_closes());
    EXPECT_TRUE(fake.applied.at(0).second.window_filters.empty());
}

TEST_F(SettingsDialog, CtrlTabTurnsThePagesThroughTheMessageLoop) {
    open();
    HWND tab = ::GetDlgItem(dialog, IDC_SETTINGS_TAB);
    // Sets the keyboard state so that Ctrl, and Shift if asked, seem held down (high bit 0x80). It
    // then posts a Tab key-down to the target and pumps, so the key passes through the message
    // loop as a real key would. The state is cleared afterwards so no key stays down for later
    // tests.
    auto press_tab = [&](HWND target, bool shift) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        ::PostMessageW(target, WM_KEYDOWN, VK_TAB, 0);
        pump();
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
    };
    press_tab(item(dialog, 0, IDC_CLIPBOARD_WATCH), false);
    EXPECT_EQ(selected_tab(dialog), 1);
    EXPECT_EQ(visible_page(dialog), 1);
    // Switching pages moves the focus to the tab control, and later presses are sent from there.
    EXPECT_EQ(::GetFocus(), tab);
    // After the last page, Ctrl+Tab wraps around to page 0.
    for (int expected : {2, 3, 4, 5, 0}) {
        press_tab(::GetFocus(), false);
        EXPECT_EQ(selected_tab(dialog), expected);
        EXPECT_EQ(visible_page(dialog), expected);
    }
    // Ctrl+Shift+Tab goes backwards: from page 0 to page 5, then to page 4.
    press_tab(item(dialog, 0, IDC_SHOW_TRAYICON), true);
    EXPECT_EQ(selected_tab(dialog), 5);
    press_tab(item(dialog, 5, IDC_WINDOW_LIST), true);
    EXPECT_EQ(selected_tab(dialog), 4);
    EXPECT_EQ(visible_page(dialog), 4);

    // Outside the dialog, Ctrl+Tab is not the dialog's.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    press_tab(other, false);
    EXPECT_EQ(selected_tab(dialog), 4);
    ::DestroyWindow(other);
}

TEST_F(SettingsDialog, ClosingHappensOnceAndWaitsForAnApplyInFlight) {
    open();
    // Three close requests of different kinds still lead to a single call of the host's close
    // callback.
    press(dialog, IDCANCEL);
    ::SendMessageW(dialog, WM_CLOSE, 0, 0);
    press(dialog, IDCANCEL);
    ASSERT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    EXPECT_EQ(fake.closes, 1);
    EXPECT_TRUE(fake.applied.empty());

    // A close asked for during the apply waits for it, then closes even
    // though the apply failed (its text is not shown).
    open();
    fake.answer = std::unexpected(settings::ApplyError::failed("x"));
    // The close request arrives while the apply is running; the dialog must still exist when it
    // returns from the pump.
    fake.during_apply = [&] {
        ::SendMessageW(dialog, WM_CLOSE, 0, 0);
        pump();
        EXPECT_TRUE(::IsWindow(dialog));
    };
    press(dialog, IDOK);
    EXPECT_EQ(status_text(dialog), "");
    ASSERT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    // The fixture's fake counts closes across both dialogs, so the second close makes 2.
    EXPECT_EQ(fake.closes, 2);
}

// Where no program is to be ended (no user-interface thread named), a fault
// leaves the dialog itself in order.
TEST_F(SettingsDialog, AnApplyThatThrowsLeavesTheDialogUsableAndClosable) {
    open();
    // The apply is recorded before this hook throws, which is why two applies are counted below.
    fake.during_apply = [] { throw std::runtime_error("apply broke"); };
    press(dialog, IDOK);
    pump();
    ASSERT_TRUE(::IsWindow(dialog));
    // OK works again.
    fake.during_apply = {};
    fake.answer = std::unexpected(settings::ApplyError::busy());
    press(dialog, IDOK);
    pump();
    // After the exception, OK works again, and the busy answer is shown as usual.
    EXPECT_EQ(fake.applied.size(), 2u);
    EXPECT_EQ(status_text(dialog), "今は反映できません。ほかのダイアログを閉じてから、もう一度 OK を押してください");

    // A close asked for while the throwing apply ran is carried out.
    fake.during_apply = [&] {
        ::SendMessageW(dialog, WM_CLOSE, 0, 0);
        throw std::runtime_error("apply broke");
    };
    press(dialog, IDOK);
    EXPECT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    // The close request made before the throw is still carried out once the apply has unwound.
    EXPECT_EQ(fake.closes, 1);

    // And plain キャンセル after a throwing apply closes too.
    open();
    fake.during_apply = [] { throw std::runtime_error("apply broke"); };
    press(dialog, IDOK);
    pump();
    press(dialog, IDCANCEL);
    EXPECT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    EXPECT_EQ(fake.closes, 2);
}

// On the program's user-interface thread a fault in the dialog ends the
// program as a fault in any of its windows does: the last save, then the
// fault's exit code. Settings written before the fault are read at the next
// start, so disk and what is in force cannot disagree.
TEST_F(SettingsDialog, AFaultOnTheUserInterfaceThreadSavesAndEndsTheProgram) {
    std::vector<std::string> ends;
    // Registers the save and end callbacks of a user-interface thread; with them registered, a
    // throwing apply ends the program instead of leaving the dialog open.
    app::set_user_interface_thread(
        {[&] { ends.push_back("saved"); }, [&](UINT code) { ends.push_back("ended " + std::to_string(code)); }});
    open();
    fake.during_apply = [] { throw std::runtime_error("apply broke"); };
    ::testing::internal::CaptureStderr();
    press(dialog, IDOK);
    pump();
    ::testing::internal::GetCapturedStderr();
    app::clear_user_interface_thread();
    // Saving comes first, then the end with exit code 3; the registration is cleared before the
    // check so no later test inherits it.
    EXPECT_EQ(ends, (std::vector<std::string>{"saved", "ended 3"}));
}

TEST_F(SettingsDialog, AfterShutDownBeginsTheHiddenDialogIgnoresCloseAndOk) {
    open();
    // Shutting down hides the dialog, and from then on close requests and OK are ignored, so
    // neither callback runs.
    settings::begin_settings_shutdown(dialog);
    EXPECT_TRUE(settings::is_settings_shutting_down(dialog));
    EXPECT_FALSE(::IsWindowVisible(dialog));
    press(dialog, IDCANCEL);
    ::SendMessageW(dialog, WM_CLOSE, 0, 0);
    press(dialog, IDOK);
    pump();
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_EQ(fake.closes, 0);
    EXPECT_TRUE(fake.applied.empty());
}

TEST_F(SettingsDialog, StaysWithinTheWorkAreaBesideAViewerInTheCornerAndAfterADpiChange) {
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // A viewer in the bottom-right corner of the work area, so a dialog placed beside it has the
    // least room.
    HWND viewer = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, work.right - 100, work.bottom - 100, 100,
                                    100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(viewer);
    auto made = settings::open_settings_dialog(viewer, Config{}, fake.host());
    ASSERT_TRUE(made.has_value());
    dialog = *made;
    const auto inside = [&] {
        RECT r{};
        ::GetWindowRect(dialog, &r);
        return r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom;
    };
    EXPECT_TRUE(inside());

    // The dialog manager scales the frame for the new DPI where it stands, so
    // near the corner it grows off the screen; the relayout brings it back.
    RECT frame{};
    ::GetWindowRect(dialog, &frame);
    ::SetWindowPos(dialog, nullptr, work.right - (frame.right - frame.left) / 2, work.bottom - (frame.bottom - frame.top) / 2,
                   0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_FALSE(inside());
    ::GetWindowRect(dialog, &frame);
    ::SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
    EXPECT_TRUE(pump_until(inside));
    ::DestroyWindow(dialog);
    ::DestroyWindow(viewer);
}

// Pixels per 4 horizontal and 8 vertical dialog units of a font, as the
// dialog manager computes them.
struct DialogUnits {
    int x;
    int y;
};

DialogUnits units_of_font(HDC dc, HFONT font) {
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    ::SelectObject(dc, old);
    // The 52 letters measure twice the average width 26 times over; adding 1 and halving rounds
    // it. For example, 364 px / 26 = 14, and (14 + 1) / 2 = 7 px.
    return {(size.cx / 26 + 1) / 2, metrics.tmHeight};
}

// The lines of a text (broken at its line feeds) that do not fit the width
// as one line each.
std::vector<std::wstring> lines_wider_than(HDC dc, const std::wstring& text, LONG width) {
    std::vector<std::wstring> wider;
    // The condition start <= size means a trailing line feed yields a final empty line and empty
    // text yields one empty line. The loop ends once end reaches size.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        const std::wstring line = text.substr(start, end - start);
        RECT one{};
        ::DrawTextW(dc, line.c_str(), -1, &one, DT_CALCRECT | DT_SINGLELINE);
        if (one.right > width) wider.push_back(line);
        start = end + 1;
    }
    return wider;
}

// Every label and check box shows its whole text: a static wraps within its
// rectangle, and only where its text breaks the line (so no word is left
// alone on a line of its own), a check box keeps to one line beside its
// box. Checked in the dialog's font as this machine has it, and in the
// project's Japanese font at 96 and 144 DPI, as if the dialog were laid out
// in it (the same dialog units, that font's pixels).
TEST_F(SettingsDialog, EveryLabelIsWhole) {
    open();
    struct Font {
        std::string name;
        HFONT handle;  // null: the dialog's own
    };
    std::vector<Font> fonts{{"the dialog's font", nullptr}};
    for (int dpi : {96, 144}) {
        // A negative height asks for a character height of 9 points: 12 px at 96 DPI and 18 px at
        // 144 DPI.
        HFONT font = ::CreateFontW(-::MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0,
                                   0, 0, 0, L"Noto Sans CJK JP");
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        ::GetTextFaceW(dc, LF_FACESIZE, face);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        // When the face is not installed, another face is substituted; comparing the selected face
        // name tells the two apart.
        if (std::wstring_view(face) == L"Noto Sans CJK JP") {
            fonts.push_back({"Noto Sans CJK JP at " + std::to_string(dpi) + " DPI", font});
        } else {
            ::DeleteObject(font);
        }
    }
    // Fails when the font is missing, but the dialog's own font is still checked in the loop
    // below.
    EXPECT_EQ(fonts.size(), 3u) << "Noto Sans CJK JP is not installed: only the dialog's own font is checked";

    for (const Font& font : fonts) {
        SCOPED_TRACE(font.name);
        for (int index = 0; index < 6; ++index) {
            HWND p = page(dialog, index);
            // Pixels per 4 horizontal and 8 vertical dialog units in the page's own font, the
            // counterpart of units_of_font.
            RECT dialog_units{0, 0, 4, 8};
            ::MapDialogRect(p, &dialog_units);
            for (HWND child = ::GetWindow(p, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                wchar_t class_name[32] = {};
                ::GetClassNameW(child, class_name, 32);
                const LONG style = ::GetWindowLongW(child, GWL_STYLE);
                const bool is_static = _wcsicmp(class_name, L"Static") == 0;
                // The low four bits of a button's style give its kind, and only automatic check
                // boxes are measured.
                const bool is_check = _wcsicmp(class_name, L"Button") == 0 && (style & 0x0F) == BS_AUTOCHECKBOX;
                if (!is_static && !is_check) continue;
                const int length = ::GetWindowTextLengthW(child);
                if (length == 0) continue;
                // Room for the terminating null, then shrunk to the count actually copied.
                std::wstring text(static_cast<size_t>(length) + 1, L'\0');
                text.resize(static_cast<size_t>(::GetWindowTextW(child, text.data(), length + 1)));

                HDC dc = ::GetDC(child);
                HFONT measured = font.handle ? font.handle : reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0));
                const DialogUnits units = units_of_font(dc, measured);
                RECT have{};
                ::GetClientRect(child, &have);
                // Scales the client rectangle from the page's font to the measured font by the
                // ratio of their dialog units. For example, 200 px with 6 px per 4 units becomes
                // 266 px with 8.
                have.right = ::MulDiv(have.right, units.x, dialog_units.right);
                have.bottom = ::MulDiv(have.bottom, units.y, dialog_units.bottom);
                // A check box's text has less room than its client area: the box glyph and two
                // edges come off the width.
                if (is_check) have.right -= ::GetSystemMetrics(SM_CXMENUCHECK) + ::GetSystemMetrics(SM_CXEDGE) * 2;
                HGDIOBJ old = ::SelectObject(dc, measured);
                RECT need = have;
                ::DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | (is_check ? DT_SINGLELINE : DT_WORDBREAK));
                const auto overlong = is_static ? lines_wider_than(dc, text, have.right) : std::vector<std::wstring>{};
                ::SelectObject(dc, old);
                ::ReleaseDC(child, dc);
                EXPECT_TRUE(need.right <= have.right && need.bottom <= have.bottom)
                    << "page " << index << ": " << text_of(child) << " needs " << need.right << " x " << need.bottom
                    << ", has " << have.right << " x " << have.bottom;
                EXPECT_TRUE(overlong.empty()) << "page " << index << ": " << text_of(child) << " wraps where its text does not break the line";
            }
        }
    }
    for (const Font& font : fonts) {
        if (font.handle) ::DeleteObject(font.handle);
    }
}

TEST_F(SettingsDialog, ADpiChangeLaysThePagesAndColumnsOutAgain) {
    open();
    HWND list = item(dialog, 4, IDC_FORMAT_LIST);
    RECT client{};
    ::GetClientRect(list, &client);
    const int width = client.right;
    auto widths = [&] {
        std::vector<int> w;
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0)));
        return w;
    };
    const std::vector<int> laid_out = widths();
    // The first column takes 40% of the client width, and the four columns always add up to the
    // full width.
    EXPECT_EQ(laid_out[0], 40 * width / 100);
    EXPECT_EQ(laid_out[0] + laid_out[1] + laid_out[2] + laid_out[3], width);
    // Spoils the column widths and the page size, so that only a relayout can restore them.
    for (int i = 0; i < 4; ++i) ::SendMessageW(list, LVM_SETCOLUMNWIDTH, i, 10);
    ::SetWindowPos(page(dialog, 4), nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);

    RECT frame{};
    ::GetWindowRect(dialog, &frame);
    ::SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&frame));
    ASSERT_TRUE(pump_until([&] { return widths() == laid_out; }));
    RECT page_rect{}, tab_rect{};
    ::GetWindowRect(page(dialog, 4), &page_rect);
    ::GetWindowRect(::GetDlgItem(dialog, IDC_SETTINGS_TAB), &tab_rect);
    // The page is sized to fill most of the tab control again, more than 90% of its width.
    EXPECT_GT(page_rect.right - page_rect.left, (tab_rect.right - tab_rect.left) * 9 / 10);
}

}  // namespace
