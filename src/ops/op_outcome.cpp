#include "ops/op_outcome.hpp"

#include <fmt/format.h>

#include "utf/saturating.hpp"

namespace ops {

std::optional<app::ActionFailed> failure_notice(OpKind kind, const store::OpOutcome& outcome) {
    using K = store::OpOutcome::Kind;
    switch (outcome.kind) {
    case K::Done:
        return std::nullopt;
    case K::DoneIndexPending:
        return app::ActionFailed{app::ActionKind::SaveHistory, outcome.text};
    case K::Failed:
        break;
    }
    // Trimming runs after a settings change, so its title alone would not say
    // which part of the settings failed.
    if (kind == OpKind::TrimHistory) {
        return app::ActionFailed{failure_action(kind), fmt::format("保持件数の切り詰め: {}", outcome.text)};
    }
    return app::ActionFailed{failure_action(kind), outcome.text};
}

std::string repair_cut_short_text(const store::RepairReport& report) {
    const auto left = [](uint64_t approved, uint64_t done) { return approved > done ? approved - done : 0; };
    // The files of the entries taken off the lists were set out to go as
    // much as the files found alone, and may be left as they are.
    const uint64_t files = utf::saturating_add(report.files_approved, report.entry_files_approved);
    const uint64_t deleted = utf::saturating_add(report.files_deleted, report.entry_files_deleted);
    std::string text = "終了までに終えられませんでした（";
    if (files > 0 || report.items_approved == 0) {
        text += fmt::format("消すと決めたファイル {} 件のうち {} 件を消し、{} 件を残しました", files, deleted,
                            left(files, deleted));
        if (report.items_approved > 0) text += "。";
    }
    if (report.items_approved > 0) {
        text += fmt::format("一覧から消すと決めた項目 {} 件のうち {} 件を消し、{} 件を残しました", report.items_approved,
                            report.items_removed, left(report.items_approved, report.items_removed));
    }
    return text + "）";
}

}  // namespace ops
