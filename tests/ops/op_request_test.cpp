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
    static_assert(std::size(cases) == op_kind_count);
    for (const auto& c : cases) {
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
        ASSERT_EQ(notice.has_value(), c.text.has_value());
        if (notice) {
            EXPECT_EQ(app::fmt_action_failed(*notice), *c.text);
        }
    }
}

}  // namespace
