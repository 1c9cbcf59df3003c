/*
 * Checks the mapping from each action kind's integer code to its failure title, and which codes
 * count as user actions or raise the viewer; the enum order must match the order of the table
 * below.
 */
#include "runtime/action_kind.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ActionKind, EveryCodeHasItsTitle) {
    // One title per code, indexed by the kind's integer value, so adding, removing or reordering a
    // kind means editing this list at the same position.
    const std::string_view titles[] = {
        "クリップボードへ送れませんでした",
        "テキストを変換できませんでした",
        "画像を開けませんでした",
        "画像を書き出してフォルダで表示できませんでした",
        "ピン留めに追加できませんでした",
        "移動できませんでした",
        "並べ替えられませんでした",
        "フォルダを作成できませんでした",
        "名前を変更できませんでした",
        "名前を変更できませんでした",
        "削除できませんでした",
        "履歴をクリアできませんでした",
        "クリップボードをクリアできませんでした",
        "設定の一部を反映できませんでした",
        "履歴のファイルを保存できませんでした",
        "データをチェックできませんでした",
        "データを削除できませんでした",
        "クリップボードの内容を履歴に取り込めませんでした",
        "クリップボードの取り込み中に予期しない誤りが起きました",
        "取り込んだ項目を履歴のファイルへ書けませんでした",
    };
    // Fails the build, not the run, when the table and the kind count drift apart.
    static_assert(std::size(titles) == app::action_kind_count);
    for (int code = 0; code < app::action_kind_count; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(app::action_title(static_cast<app::ActionKind>(code)), titles[code]);
    }
    // The two rename kinds share one title, and this pins that duplicate.
    EXPECT_EQ(app::action_title(app::ActionKind::RenameFolder), app::action_title(app::ActionKind::RenameItem));
}

TEST(ActionKind, UserActionsAndViewerRaisingKinds) {
    for (int code = 0; code < app::action_kind_count; ++code) {
        SCOPED_TRACE(code);
        const auto kind = static_cast<app::ActionKind>(code);
        // Codes 0 to 12 are user actions and codes from 17 up raise the viewer, so codes 13 to 16
        // are neither.
        EXPECT_EQ(app::is_user_action(kind), code <= 12);
        EXPECT_EQ(app::raises_viewer(kind), code >= 17);
    }
}

}  // namespace
