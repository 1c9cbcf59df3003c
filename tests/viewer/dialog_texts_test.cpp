// What the viewer's confirmations, About box and data-check dialogs say.
#include "viewer/dialog_texts.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using ui::CommonButtons;
using ui::DialogIcon;

// size_text keeps bytes below 1024, shows KB with one decimal from 1024, and shows MB with no
// larger unit. So 5 GiB reads 5120.0 MB, and the largest uint64_t, just under 2^44 MB, rounds to
// 17592186044416.0 MB.
TEST(DialogTexts, SizeText) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 バイト"},          {1023, "1023 バイト"},     {1024, "1.0 KB"},
        {1536, "1.5 KB"},         {3145728, "3.0 MB"},       {uint64_t{5} << 30, "5120.0 MB"},
        {std::numeric_limits<uint64_t>::max(), "17592186044416.0 MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(viewer::size_text(c.bytes), c.text) << c.bytes;
}

TEST(DialogTexts, ConfirmationsAndAbout) {
    // confirm_dialog makes a warning with one custom delete button, id 1000, plus Cancel. Cancel
    // is the default button, since 2 is IDCANCEL.
    const ui::TaskDialogText clear = viewer::confirm_dialog("履歴のクリア", "すべての履歴を削除します。よろしいですか？");
    EXPECT_EQ(clear, (ui::TaskDialogText{
                         .window_title = "履歴のクリア",
                         .content = "すべての履歴を削除します。よろしいですか？",
                         .icon = DialogIcon::Warning,
                         .buttons = {{1000, "削除"}},
                         .common_buttons = CommonButtons::Cancel,
                         .default_button = 2,
                     }));

    // The About box sets no default_button, so the field keeps its default value, and it offers
    // only Close.
    const ui::TaskDialogText about = viewer::about_dialog();
    EXPECT_EQ(about, (ui::TaskDialogText{
                         .window_title = "バージョン情報",
                         .main_instruction = "TAVIN",
                         .content = "バージョン 1.5.0\nWindows クリップボード履歴マネージャ",
                         .icon = DialogIcon::Program,
                         .common_buttons = CommonButtons::Close,
                     }));

    struct Case {
        uint64_t items, folders;
        const char* text;
    };
    // A zero count drops out of the sentence. With both counts nonzero the two parts are joined by
    // と, and with neither only the question remains.
    const Case cases[] = {
        {2, 0, "フォルダ「A」を削除します。中にある項目 2 件も削除されます。よろしいですか？"},
        {0, 3, "フォルダ「A」を削除します。中にあるフォルダ 3 個も削除されます。よろしいですか？"},
        {2, 3, "フォルダ「A」を削除します。中にある項目 2 件とフォルダ 3 個も削除されます。よろしいですか？"},
        {0, 0, "フォルダ「A」を削除します。よろしいですか？"},
    };
    for (const Case& c : cases) EXPECT_EQ(viewer::folder_delete_text("A", c.items, c.folders), c.text);
}

// A report with only unexpected files leaves nothing to delete. The result is an information
// dialog with Close alone and Close as default (8 is IDCLOSE), with the count in the content and
// the names in the expanded text.
TEST(DataCheckDialog, OnlyUnexpectedFilesInformAndOfferNothingToDelete) {
    store::DataCheckReport report;
    report.unexpected_files = {"blobs\\notes.txt", "blobs\\x.bin.bak", "config.toml.old"};
    const ui::TaskDialogText dialog = viewer::data_check_dialog(report);
    EXPECT_EQ(dialog, (ui::TaskDialogText{
                          .window_title = "データのチェック",
                          .content = "ファイルの有無と参照を調べ、問題は見つかりませんでした（ファイルの中身の破損は調べていま"
                                     "せん）。\n対象外のファイル: 3 件（TAVIN のファイルの形でないため、消しません）",
                          .expanded = "対象外のファイル:\n  blobs\\notes.txt\n  blobs\\x.bin.bak\n  config.toml.old\n",
                          .icon = DialogIcon::Information,
                          .common_buttons = CommonButtons::Close,
                          .default_button = 8,
                      }));

    // An empty report gets the plain content and nothing to expand.
    const ui::TaskDialogText clean = viewer::data_check_dialog({});
    EXPECT_EQ(clean.content,
              "ファイルの有無と参照を調べ、問題は見つかりませんでした（ファイルの中身の破損は調べていません）。");
    EXPECT_EQ(clean.expanded, "");
}

TEST(DataCheckDialog, FindingsAskWithTheirCountsSizesAndLists) {
    store::DataCheckReport report;
    // Sizes add up: 1000 + 536 = 1536 bytes, shown as 1.5 KB. The temp files below give 10 + 1013
    // = 1023, which stays in bytes.
    report.unreferenced_files = {{"a-0.bin", 1000}, {"b-1.webp", 536}};
    // The flag picks the list: false entries are history (2 here) and true entries are pinned (1
    // here), as both the content and the expanded text show.
    report.missing_data = {{"メモ", {}, false}, {"画像", {}, true}, {"予定", {}, false}};
    report.temp_files = {{"history.toml.tmp", 10, true}, {"c-0.bin.tmp", 1013, false}};
    report.unexpected_files = {"blobs\\readme.txt"};
    const ui::TaskDialogText dialog = viewer::data_check_dialog(report);
    // With findings, the content lists each kind with its count, then the unexpected files, which
    // are never deleted, then the note on what was checked.
    EXPECT_EQ(dialog.content,
              "次のものが見つかりました。削除しますか？\n\n"
              "参照されないファイル: 2 件（1.5 KB）\n"
              "データが欠けた項目: 履歴 2 件・ピン留め 1 件（一覧から消します）\n"
              "書き込みの途中で残った一時ファイル: 2 件（1023 バイト）\n"
              "対象外のファイル: 1 件（TAVIN のファイルの形でないため、消しません）\n\n"
              "（ファイルの有無と参照だけを調べました。ファイルの中身の破損は調べていません）");
    // Each kind's names come in report order under its own heading, with a blank line between
    // kinds.
    EXPECT_EQ(dialog.expanded,
              "参照されないファイル:\n  blobs\\a-0.bin\n  blobs\\b-1.webp\n\n"
              "データが欠けた項目:\n  履歴: メモ\n  ピン: 画像\n  履歴: 予定\n\n"
              "一時ファイル:\n  history.toml.tmp\n  blobs\\c-0.bin.tmp\n\n"
              "対象外のファイル:\n  blobs\\readme.txt\n");
    EXPECT_EQ(dialog.window_title, "データのチェック");
    // Findings turn the dialog into a delete question: a warning icon, delete button 1000, and
    // Cancel as default.
    EXPECT_EQ(dialog.icon, DialogIcon::Warning);
    EXPECT_EQ(dialog.buttons, (std::vector<ui::DialogButton>{{1000, "削除"}}));
    EXPECT_EQ(dialog.common_buttons, CommonButtons::Cancel);
    EXPECT_EQ(dialog.default_button, 2);

    // One kind alone: only its list; sizes that do not fit add up to the most.
    store::DataCheckReport temp_only;
    // These sizes overflow: the largest value + 5 saturates at the largest value, so the text
    // matches what size_text gives for that value.
    temp_only.temp_files = {{"x.tmp", std::numeric_limits<uint64_t>::max(), false}, {"y.tmp", 5, false}};
    const ui::TaskDialogText second = viewer::data_check_dialog(temp_only);
    // A kind with no findings still gets its line in the content, reading 0 and 0 bytes.
    EXPECT_NE(second.content.find("参照されないファイル: 0 件（0 バイト）\n"), std::string::npos);
    EXPECT_NE(second.content.find("一時ファイル: 2 件（17592186044416.0 MB）\n\n"), std::string::npos);
    // Unlike the content, the expanded text lists only kinds that have entries.
    EXPECT_EQ(second.expanded, "一時ファイル:\n  blobs\\x.tmp\n  blobs\\y.tmp\n");
}

// data_delete_dialog reports the counts and sizes removed. It then adds one paragraph each for a
// stop, a history write error and the failures, in that order, and the failure names go to the
// expanded text.
TEST(DataDeleteDialog, ContentIconAndFailures) {
    const ui::TaskDialogText done =
        viewer::data_delete_dialog({.files_deleted = 3, .bytes_deleted = 1536, .items_removed = 2});
    EXPECT_EQ(done, (ui::TaskDialogText{
                        .window_title = "データのチェック",
                        .content = "削除しました。\n\nファイル: 3 件（1.5 KB）\n一覧から消した項目: 2 件",
                        .icon = DialogIcon::Information,
                        .common_buttons = CommonButtons::Close,
                    }));

    const ui::TaskDialogText troubled = viewer::data_delete_dialog({
        .failures = {"blobs\\a-0.bin: アクセスが拒否されました。", "ピン: 画像"},
        .history_write_error = "history.toml を書けませんでした",
        .files_deleted = 0,
        .stopped = true,
    });
    // Zero files deleted still shows its line, with 0 bytes.
    EXPECT_EQ(troubled.content,
              "削除しました。\n\nファイル: 0 件（0 バイト）\n一覧から消した項目: 0 件"
              "\n\n終了するため、途中でやめました。"
              "\n\n履歴のファイルを書き直せませんでした（あとで書き直します）: history.toml を書けませんでした"
              "\n\n消せなかったものが 2 件あります（詳細）。");
    EXPECT_EQ(troubled.expanded, "消せなかったもの:\n  blobs\\a-0.bin: アクセスが拒否されました。\n  ピン: 画像\n");
    EXPECT_EQ(troubled.icon, DialogIcon::Warning);

    // Each trouble alone makes it a warning.
    EXPECT_EQ(viewer::data_delete_dialog({.stopped = true}).icon, DialogIcon::Warning);
    // Any one of these alone, a stop, a history write error or a failure, is enough for the
    // warning icon.
    EXPECT_EQ(viewer::data_delete_dialog({.history_write_error = "x"}).icon, DialogIcon::Warning);
    EXPECT_EQ(viewer::data_delete_dialog({.failures = {"x"}}).icon, DialogIcon::Warning);
}

}  // namespace
