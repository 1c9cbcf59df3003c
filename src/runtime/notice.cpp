/*
 * Gives each kind of notice its one-line text: an action failure as title and detail, the data
 * check and delete reports as counts, and the folder check as its summary.
 */
#include "runtime/notice.hpp"

#include <fmt/format.h>

namespace app {

std::string fmt_action_failed(const ActionFailed& notice) {
    return fmt::format("{}: {}", action_title(notice.kind), notice.detail);
}

namespace {

std::string text_of(const ActionFailed& notice) { return fmt_action_failed(notice); }

std::string text_of(const DataCheckResult& notice) {
    const auto& r = notice.report;
    return fmt::format(
        "データのチェックの結果: 参照されないファイル {} 件、データが欠けた項目 {} 件、一時ファイル {} 件、対象外 {} 件",
        r.unreferenced_files.size(), r.missing_data.size(), r.temp_files.size(), r.unexpected_files.size());
}

std::string text_of(const DataDeleteResult& notice) {
    const auto& r = notice.report;
    // The suffix about stopping part way appears only when the report's stopped flag is set.
    return fmt::format("データの削除の結果: ファイル {} 件（{} バイト）、項目 {} 件、消せなかったもの {} 件{}",
                       r.files_deleted, r.bytes_deleted, r.items_removed, r.failures.size(),
                       r.stopped ? "、途中でやめた" : "");
}

std::string text_of(const FolderCheckReport& notice) { return folder_security::fmt_check_summary(notice.report); }

}  // namespace

std::string notice_text(const Notice& notice) {
    // std::visit picks the text_of overload for the alternative held, so a new alternative without
    // one does not compile.
    return std::visit([](const auto& n) { return text_of(n); }, notice);
}

}  // namespace app
