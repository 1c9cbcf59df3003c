/*
 * Checks the message text for every StoreError and StoreOpError kind, and how describe_op_result
 * sorts errors into outcomes. Wrapping errors append the inner error's text after a colon, while
 * `store` shows the inner text alone.
 */
#include <gtest/gtest.h>

#include "store/store_error.hpp"

namespace {

using namespace store;
using OpKind = StoreOpError::Kind;

// One I/O error reused below, so every wrapped message can be compared against the same inner
// text.
const StoreError kIo = StoreError::io("Access is denied. (os error 5)");

TEST(StoreError, EveryKindHasItsText) {
    const struct {
        StoreError error;
        const char* text;
    } cases[] = {
        {kIo, "ファイルを読み書きできません（Access is denied. (os error 5)）"},
        {StoreError::parse("history.toml", "1 行目、1 文字目: x"), "history.toml の書式が正しくありません（1 行目、1 文字目: x）"},
        {StoreError::serialize("bad"), "保存するデータを書き出せません（bad）"},
        {StoreError::bad_timestamp(), "保存されている日時が正しくありません"},
        {StoreError::broken_pinned_tree(),
         "pinned.toml のフォルダのつながりが壊れています（親が見つからない、または循環している項目があります）"},
        {StoreError::newer_schema("history.toml", 2),
         "history.toml はこのバージョンより新しい形式で保存されています（形式のバージョン 2、このバージョンが読めるのは 1 "
         "まで）。新しいバージョンの TAVIN で開いてください"},
        {StoreError::missing_data("CF_DIB"), "項目のデータ（CF_DIB）が見つからないか、壊れています"},
        {StoreError::image_too_large(20000, 10000),
         "画像が大きすぎるため、元に戻せません（20000 × 10000。戻せるのは、画素を RGBA に換算して 512 MiB まで）"},
        {StoreError::out_of_memory("CF_DIB"), "メモリが足りないため、項目のデータ（CF_DIB）を読み込めません"},
    };
    // display formats the error's details into its kind's text. For example,
    // newer_schema("history.toml", 2) reports both version 2 and the highest version this build
    // reads.
    for (const auto& c : cases) EXPECT_EQ(display(c.error), c.text);
}

// Covers the op-level kinds. index_deletes_pending carries a count, and the wrapping kinds end in
// the wrapped error's own text.
TEST(StoreOpError, EveryKindHasItsText) {
    const struct {
        StoreOpError error;
        const char* text;
    } cases[] = {
        {StoreOpError::of(OpKind::Closed), "受け付けが閉じています（終了中）"},
        {StoreOpError::of(OpKind::Halted), "前の操作が途中で失敗したため、変更と保存を止めています"},
        {StoreOpError::of(OpKind::ItemNotFound), "項目が見つかりません"},
        {StoreOpError::of(OpKind::FolderNotFound), "フォルダが見つかりません"},
        {StoreOpError::of(OpKind::EmptyFolderName), "フォルダの名前が空です"},
        {StoreOpError::of(OpKind::DuplicateFolderName), "同じ場所に同じ名前のフォルダがあります"},
        {StoreOpError::of(OpKind::MoveIntoSelf), "フォルダを、そのフォルダ自身やその中へは移せません"},
        {StoreOpError::of(OpKind::NoFormats), "項目に形式がありません"},
        {StoreOpError::of(OpKind::SaveTimedOut), "処理中の操作が終わらないため、保存しませんでした"},
        {StoreOpError::index_deletes_pending(3), "履歴のインデックスから 3 件を消せていません"},
        {StoreOpError::of(OpKind::ForeignGuard), "別の受け付けの登録が渡されました"},
        {StoreOpError::wrapping(OpKind::HistoryWriteFailedRemoved, kIo),
         "履歴のファイルへ書けませんでした（項目は消しました。あとで書き直します）: "
         "ファイルを読み書きできません（Access is denied. (os error 5)）"},
        {StoreOpError::wrapping(OpKind::HistoryWriteFailedKept, kIo),
         "履歴のファイルへ書けませんでした（項目は履歴に入っています。あとで書き直します）: "
         "ファイルを読み書きできません（Access is denied. (os error 5)）"},
        {StoreOpError::of(OpKind::FilesChangedWhileRunning),
         "データフォルダのファイル（history.toml・pinned.toml）が実行中に変わっているため、何も消していません。TAVIN "
         "を再起動してからやり直してください"},
        {StoreOpError::store(kIo), "ファイルを読み書きできません（Access is denied. (os error 5)）"},
    };
    for (const auto& c : cases) EXPECT_EQ(display(c.error), c.text);
}

TEST(DescribeOpResult, ClosedIsSilentAndPendingRemovalIsShort) {
    // Closed is treated as done with an empty message, so shutting down shows the user nothing.
    EXPECT_EQ(describe_op_result(StoreOpError::of(OpKind::Closed)), (OpOutcome{OpOutcome::Kind::Done, ""}));
    // A removal whose index write failed still counts as done, with a shorter message than
    // display() gives, followed by the inner error in parentheses.
    EXPECT_EQ(describe_op_result(StoreOpError::wrapping(OpKind::HistoryWriteFailedRemoved, kIo)),
              (OpOutcome{OpOutcome::Kind::DoneIndexPending,
                         "項目は消しました。あとで書き直します（ファイルを読み書きできません（Access is denied. (os "
                         "error 5)））"}));
    const auto kept = StoreOpError::wrapping(OpKind::HistoryWriteFailedKept, kIo);
    // When the entry was kept, the outcome is Failed and its text is the full display() string.
    EXPECT_EQ(describe_op_result(kept), (OpOutcome{OpOutcome::Kind::Failed, display(kept)}));
    EXPECT_EQ(describe_op_result(StoreOpError::of(OpKind::ItemNotFound)),
              (OpOutcome{OpOutcome::Kind::Failed, "項目が見つかりません"}));
}

}  // namespace
