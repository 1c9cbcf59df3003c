#include "runtime/action_kind.hpp"

#include <array>

namespace app {

namespace {
constexpr std::array<std::string_view, action_kind_count> titles = {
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
}  // namespace

std::string_view action_title(ActionKind kind) {
    const auto index = static_cast<size_t>(kind);
    // A code from outside the table (a value cast from a stray byte) still
    // gets a title rather than a read past the end.
    return index < titles.size() ? titles[index] : std::string_view("操作に失敗しました");
}

bool is_user_action(ActionKind kind) { return static_cast<uint8_t>(kind) <= 12; }

bool raises_viewer(ActionKind kind) {
    return kind == ActionKind::CaptureClipboard || kind == ActionKind::CaptureCrashed ||
           kind == ActionKind::WriteCaptured;
}

}  // namespace app
