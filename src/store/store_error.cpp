/*
 * Turns store errors into the Japanese text shown to the user, and sorts a failed operation into
 * what the user is told. display(StoreError) picks one fixed text per kind and fills in the file,
 * detail, version or image size that kind carries. display(StoreOpError) does the same for
 * operation failures, and appends the wrapped StoreError's own text for the kinds that carry one.
 * describe_op_result builds on display: Closed counts as done with nothing to say,
 * HistoryWriteFailedRemoved as done with the index write still pending, and any other kind as
 * failed.
 */
#include "store/store_error.hpp"

#include <fmt/format.h>

namespace store {
namespace {

// The largest image that can be written back, in MiB of RGBA pixels.
constexpr uint32_t kImageLimitMib = 512;

// An error built without an inner StoreError gives empty text, so its message shows only the fixed
// prefix, or nothing at all for Store.
std::string inner_text(const StoreOpError& e) { return e.error ? display(*e.error) : std::string(); }

}  // namespace

std::string display(const StoreError& e) {
    using K = StoreError::Kind;
    switch (e.kind) {
    case K::Io:
        // A refusal at start-up names the file like the other refusals do.
        if (!e.file.empty()) return fmt::format("{} を読み書きできません（{}）", e.file, e.detail);
        return fmt::format("ファイルを読み書きできません（{}）", e.detail);
    case K::Parse:
        return fmt::format("{} の書式が正しくありません（{}）", e.file, e.detail);
    case K::Serialize:
        return fmt::format("保存するデータを書き出せません（{}）", e.detail);
    case K::BadTimestamp:
        return "保存されている日時が正しくありません";
    case K::BrokenPinnedTree:
        return "pinned.toml のフォルダのつながりが壊れています（親が見つからない、または循環している項目があります）";
    case K::NewerSchema:
        // kStoreSchemaVersion is the highest version this build reads, so the text names both the
        // file's version and that limit.
        return fmt::format(
            "{} はこのバージョンより新しい形式で保存されています（形式のバージョン {}、このバージョンが読めるのは {} "
            "まで）。新しいバージョンの TAVIN で開いてください",
            e.file, e.version, kStoreSchemaVersion);
    case K::MissingData:
        return fmt::format("項目のデータ（{}）が見つからないか、壊れています", e.detail);
    case K::ImageTooLarge:
        return fmt::format(
            "画像が大きすぎるため、元に戻せません（{} × {}。戻せるのは、画素を RGBA に換算して {} MiB まで）", e.width,
            e.height, kImageLimitMib);
    case K::OutOfMemory:
        return fmt::format("メモリが足りないため、項目のデータ（{}）を読み込めません", e.detail);
    }
    // Reached only for a value outside the enumerators, which yields an empty string.
    return {};
}

std::string display(const StoreOpError& e) {
    using K = StoreOpError::Kind;
    switch (e.kind) {
    case K::Closed:
        return "受け付けが閉じています（終了中）";
    case K::Halted:
        return "前の操作が途中で失敗したため、変更と保存を止めています";
    case K::ItemNotFound:
        return "項目が見つかりません";
    case K::FolderNotFound:
        return "フォルダが見つかりません";
    case K::EmptyFolderName:
        return "フォルダの名前が空です";
    case K::DuplicateFolderName:
        return "同じ場所に同じ名前のフォルダがあります";
    case K::MoveIntoSelf:
        return "フォルダを、そのフォルダ自身やその中へは移せません";
    case K::NoFormats:
        return "項目に形式がありません";
    case K::SaveTimedOut:
        return "処理中の操作が終わらないため、保存しませんでした";
    case K::IndexDeletesPending:
        return fmt::format("履歴のインデックスから {} 件を消せていません", e.count);
    case K::ForeignGuard:
        return "別の受け付けの登録が渡されました";
    case K::HistoryWriteFailedRemoved:
        return "履歴のファイルへ書けませんでした（項目は消しました。あとで書き直します）: " + inner_text(e);
    case K::HistoryWriteFailedKept:
        return "履歴のファイルへ書けませんでした（項目は履歴に入っています。あとで書き直します）: " + inner_text(e);
    case K::FilesChangedWhileRunning:
        return "データフォルダのファイル（history.toml・pinned.toml）が実行中に変わっているため、何も消していません。"
               "TAVIN を再起動してからやり直してください";
    case K::Store:
        return inner_text(e);
    }
    return {};
}

OpOutcome describe_op_result(const StoreOpError& e) {
    using K = StoreOpError::Kind;
    // Closing the store is not reported as a failure: the outcome is Done with empty text.
    if (e.kind == K::Closed) return {OpOutcome::Kind::Done, {}};
    if (e.kind == K::HistoryWriteFailedRemoved) {
        // The item is already gone, so this counts as done, with the history file to be written
        // again later and the inner error's text kept in the message.
        return {OpOutcome::Kind::DoneIndexPending, fmt::format("項目は消しました。あとで書き直します（{}）", inner_text(e))};
    }
    return {OpOutcome::Kind::Failed, display(e)};
}

}  // namespace store
