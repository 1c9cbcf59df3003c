/*
 * Maps a request to its kind, and each kind to how its end is reported. The variant's index is the
 * kind, a failure is filed under a user-facing action kind, and a success with nothing to report
 * wakes the user interface only for the kinds listed as changing the store.
 */
#include "ops/op_request.hpp"

namespace ops {

// This relies on OpRequest's alternatives keeping OpKind's order; for example, a PinEntry request
// has index 5, which is OpKind::PinEntry.
OpKind op_kind(const OpRequest& request) { return static_cast<OpKind>(request.index()); }

app::ActionKind failure_action(OpKind kind) {
    using A = app::ActionKind;
    switch (kind) {
    case OpKind::SendEntry:
    case OpKind::SendEntryAsText:
        return A::SendToClipboard;
    case OpKind::ApplyTextTool:
        return A::ConvertText;
    case OpKind::OpenImageFile:
        return A::OpenImage;
    case OpKind::ShowImageInFolder:
        return A::ExportImage;
    case OpKind::PinEntry:
        return A::AddToPinned;
    case OpKind::MovePinnedNode:
        return A::Move;
    case OpKind::ShiftPinnedNode:
        return A::Reorder;
    case OpKind::CreatePinnedFolder:
        return A::CreateFolder;
    case OpKind::RenamePinnedFolder:
        return A::RenameFolder;
    case OpKind::RenamePinnedItem:
        return A::RenameItem;
    case OpKind::DeleteItem:
        return A::Delete;
    case OpKind::ClearAllHistory:
        return A::ClearHistory;
    case OpKind::WipeClipboard:
        return A::ClearClipboard;
    case OpKind::TrimHistory:
        return A::ApplySettings;
    case OpKind::ScanData:
        return A::CheckData;
    case OpKind::RepairData:
        return A::DeleteData;
    }
    // Reached only for a value outside the enumerators, which falls back to SendToClipboard.
    return A::SendToClipboard;
}

bool wakes_when_done(OpKind kind) {
    switch (kind) {
    case OpKind::PinEntry:
    case OpKind::MovePinnedNode:
    case OpKind::ShiftPinnedNode:
    case OpKind::CreatePinnedFolder:
    case OpKind::RenamePinnedFolder:
    case OpKind::RenamePinnedItem:
    case OpKind::DeleteItem:
    case OpKind::ClearAllHistory:
    case OpKind::TrimHistory:
        return true;
    default:
        return false;
    }
}

}  // namespace ops
