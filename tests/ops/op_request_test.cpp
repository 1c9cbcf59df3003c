/*
 * Checks the per-kind tables of OpRequest. op_kind maps each request alternative to its OpKind,
 * failure_action picks the action whose title heads a failure notice, and wakes_when_done tells
 * whether finishing the request counts a wake. failure_notice turns a store outcome into a notice
 * or into nothing, and repair_cut_short_text words a repair that was stopped before it ended.
 */
#include "ops/op_request.hpp"

#include <gtest/gtest.h>

#include "ops/op_outcome.hpp"

namespace {

using namespace ops;
using app::ActionKind;
using Outcome = store::OpOutcome;

TEST(OpRequest, EachKindHasItsNumberTitleAndWakeRule) {
    const struct {
        OpRequest request;
        OpKind kind;
        ActionKind failure;
        bool wakes;
    } cases[] = {
        {SendEntry{}, OpKind::SendEntry, ActionKind::SendToClipboard, false},
        {SendEntryAsText{}, OpKind::SendEntryAsText, ActionKind::SendToClipboard, false},
        {ApplyTextTool{}, OpKind::ApplyTextTool, ActionKind::ConvertText, false},
        {OpenImageFile{}, OpKind::OpenImageFile, ActionKind::OpenImage, false},
        {ShowImageInFolder{}, OpKind::ShowImageInFolder, ActionKind::ExportImage, false},
        {PinEntry{}, OpKind::PinEntry, ActionKind::AddToPinned, true},
        {MovePinnedNode{}, OpKind::MovePinnedNode, ActionKind::Move, true},
        {ShiftPinnedNode{}, OpKind::ShiftPinnedNode, ActionKind::Reorder, true},
        {CreatePinnedFolder{}, OpKind::CreatePinnedFolder, ActionKind::CreateFolder, true},
        {RenamePinnedFolder{}, OpKind::RenamePinnedFolder, ActionKind::RenameFolder, true},
        {RenamePinnedItem{}, OpKind::RenamePinnedItem, ActionKind::RenameItem, true},
        {DeleteItem{}, OpKind::DeleteItem, ActionKind::Delete, true},
        {ClearAllHistory{}, OpKind::ClearAllHistory, ActionKind::ClearHistory, true},
        {WipeClipboard{}, OpKind::WipeClipboard, ActionKind::ClearClipboard, false},
        {TrimHistory{}, OpKind::TrimHistory, ActionKind::ApplySettings, true},
        {ScanData{}, OpKind::ScanData, ActionKind::CheckData, false},
        {RepairData{}, OpKind::RepairData, ActionKind::DeleteData, false},
    };
    // One row per kind is enforced at compile time, so adding an OpKind without a row here fails
    // to build.
    static_assert(std::size(cases) == op_kind_count);
    for (const auto& c : cases) {
        // The numeric kind marks which row failed.
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(op_kind(c.request), c.kind);
        EXPECT_EQ(failure_action(c.kind), c.failure);
        EXPECT_EQ(wakes_when_done(c.kind), c.wakes);
    }
}

TEST(FailureNotice, OneRuleForEveryOutcome) {
    const struct {
        const char* name;
        OpKind kind;
        Outcome outcome;
        std::optional<std::string> text;
    } cases[] = {
        {"closing store", OpKind::DeleteItem, {Outcome::Kind::Done, ""}, std::nullopt},
        {"failure", OpKind::PinEntry, {Outcome::Kind::Failed, "フォルダが見つかりません"},
         "ピン留めに追加できませんでした: フォルダが見つかりません"},
        {"index pending", OpKind::ClearAllHistory, {Outcome::Kind::DoneIndexPending, "項目は消しました。…"},
         "履歴のファイルを保存できませんでした: 項目は消しました。…"},
        {"trim failure is wrapped", OpKind::TrimHistory, {Outcome::Kind::Failed, "項目が見つかりません"},
         "設定の一部を反映できませんでした: 保持件数の切り詰め: 項目が見つかりません"},
        {"trim index pending is not", OpKind::TrimHistory, {Outcome::Kind::DoneIndexPending, "x"},
         "履歴のファイルを保存できませんでした: x"},
        {"both renames share a title", OpKind::RenamePinnedItem, {Outcome::Kind::Failed, "x"},
         "名前を変更できませんでした: x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto notice = failure_notice(c.kind, c.outcome);
        // Presence is compared first, so a missing notice fails the row before it is dereferenced.
        ASSERT_EQ(notice.has_value(), c.text.has_value());
        if (notice) {
            EXPECT_EQ(app::fmt_action_failed(*notice), *c.text);
        }
    }
}

// A repair cut short by the end: what it set out to do, what it did and what
// it left, the lists' items only when it had any to take off.
TEST(RepairCutShort, SaysWhatWasDoneAndLeftOfWhatWasApproved) {
    const struct {
        store::RepairReport report;
        std::string text;
    } cases[] = {
        {{.files_deleted = 7, .stopped = true, .files_approved = 400},
         "終了までに終えられませんでした（消すと決めたファイル 400 件のうち 7 件を消し、393 件を残しました）"},
        {{.files_deleted = 3, .items_removed = 1, .stopped = true, .files_approved = 3, .items_approved = 4},
         "終了までに終えられませんでした（消すと決めたファイル 3 件のうち 3 件を消し、0 件を残しました。"
         "一覧から消すと決めた項目 4 件のうち 1 件を消し、3 件を残しました）"},
        // Cut short in the last phase: the files of the entries taken off
        // the lists are among those set out to go.
        {{.items_removed = 1, .stopped = true, .items_approved = 1, .entry_files_approved = 1999},
         "終了までに終えられませんでした（消すと決めたファイル 1999 件のうち 0 件を消し、1999 件を残しました。"
         "一覧から消すと決めた項目 1 件のうち 1 件を消し、0 件を残しました）"},
        {{.files_deleted = 3, .items_removed = 2, .stopped = true, .files_approved = 3, .items_approved = 2,
          .entry_files_approved = 4, .entry_files_deleted = 1},
         "終了までに終えられませんでした（消すと決めたファイル 7 件のうち 4 件を消し、3 件を残しました。"
         "一覧から消すと決めた項目 2 件のうち 2 件を消し、0 件を残しました）"},
        {{.items_removed = 2, .stopped = true, .items_approved = 2},
         "終了までに終えられませんでした（一覧から消すと決めた項目 2 件のうち 2 件を消し、0 件を残しました）"},
        {{.stopped = true}, "終了までに終えられませんでした（消すと決めたファイル 0 件のうち 0 件を消し、0 件を残しました）"},
    };
    for (const auto& c : cases) EXPECT_EQ(ops::repair_cut_short_text(c.report), c.text);
}

}  // namespace
