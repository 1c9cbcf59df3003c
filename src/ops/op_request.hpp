#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "runtime/action_kind.hpp"
#include "store/data_check_report.hpp"
#include "store/entry_id.hpp"
#include "store/pinned_tree.hpp"
#include "tools/text_tools.hpp"

// What the viewer, the menu bar and the settings dialog ask of the actions
// worker: one request per user action, carried out in the order sent.
namespace ops {

// Which collection an id names; the viewer's row kinds use the same values.
enum class EntrySource : uint8_t { History = 0, Pinned = 1 };

// A place in the pinned tree: the top level (no folder) or a folder.
using PinnedFolderRef = store::OptionalFolder;

// Where a moved node goes: into `destination`, directly before `anchor`, or
// at the end without one.
struct PinnedPosition {
    PinnedFolderRef destination;
    std::optional<store::EntryId> anchor;

    friend bool operator==(const PinnedPosition&, const PinnedPosition&) = default;
};

struct SendEntry {
    EntrySource source = EntrySource::History;
    store::EntryId id;
    friend bool operator==(const SendEntry&, const SendEntry&) = default;
};
struct SendEntryAsText {
    EntrySource source = EntrySource::History;
    store::EntryId id;
    friend bool operator==(const SendEntryAsText&, const SendEntryAsText&) = default;
};
struct ApplyTextTool {
    EntrySource source = EntrySource::History;
    text::TextTool tool = text::TextTool::Lowercase;
    store::EntryId id;
    friend bool operator==(const ApplyTextTool&, const ApplyTextTool&) = default;
};
struct OpenImageFile {
    EntrySource source = EntrySource::History;
    store::EntryId id;
    friend bool operator==(const OpenImageFile&, const OpenImageFile&) = default;
};
struct ShowImageInFolder {
    EntrySource source = EntrySource::History;
    store::EntryId id;
    friend bool operator==(const ShowImageInFolder&, const ShowImageInFolder&) = default;
};
struct PinEntry {
    PinnedFolderRef folder;
    store::EntryId entry;  // a history entry
    friend bool operator==(const PinEntry&, const PinEntry&) = default;
};
struct MovePinnedNode {
    PinnedFolderRef destination;
    std::optional<store::EntryId> anchor;
    store::EntryId node;
    friend bool operator==(const MovePinnedNode&, const MovePinnedNode&) = default;
};
struct ShiftPinnedNode {
    store::MoveDirection direction = store::MoveDirection::Up;
    store::EntryId node;
    friend bool operator==(const ShiftPinnedNode&, const ShiftPinnedNode&) = default;
};
struct CreatePinnedFolder {
    std::string name;
    PinnedFolderRef parent;
    friend bool operator==(const CreatePinnedFolder&, const CreatePinnedFolder&) = default;
};
struct RenamePinnedFolder {
    std::string name;
    store::EntryId folder;
    friend bool operator==(const RenamePinnedFolder&, const RenamePinnedFolder&) = default;
};
struct RenamePinnedItem {
    std::string title;
    store::EntryId item;
    friend bool operator==(const RenamePinnedItem&, const RenamePinnedItem&) = default;
};
struct DeleteItem {
    EntrySource source = EntrySource::History;
    store::EntryId id;  // a history entry, or a pinned item or folder
    friend bool operator==(const DeleteItem&, const DeleteItem&) = default;
};
struct ClearAllHistory {
    friend bool operator==(const ClearAllHistory&, const ClearAllHistory&) = default;
};
struct WipeClipboard {
    friend bool operator==(const WipeClipboard&, const WipeClipboard&) = default;
};
struct TrimHistory {
    friend bool operator==(const TrimHistory&, const TrimHistory&) = default;
};
struct ScanData {
    friend bool operator==(const ScanData&, const ScanData&) = default;
};
struct RepairData {
    store::DataCheckReport report;  // what an earlier scan found and the user approved
    friend bool operator==(const RepairData&, const RepairData&) = default;
};

// The alternatives' order is OpKind's.
using OpRequest =
    std::variant<SendEntry, SendEntryAsText, ApplyTextTool, OpenImageFile, ShowImageInFolder, PinEntry, MovePinnedNode,
                 ShiftPinnedNode, CreatePinnedFolder, RenamePinnedFolder, RenamePinnedItem, DeleteItem, ClearAllHistory,
                 WipeClipboard, TrimHistory, ScanData, RepairData>;

enum class OpKind : uint8_t {
    SendEntry = 0,
    SendEntryAsText = 1,
    ApplyTextTool = 2,
    OpenImageFile = 3,
    ShowImageInFolder = 4,
    PinEntry = 5,
    MovePinnedNode = 6,
    ShiftPinnedNode = 7,
    CreatePinnedFolder = 8,
    RenamePinnedFolder = 9,
    RenamePinnedItem = 10,
    DeleteItem = 11,
    ClearAllHistory = 12,
    WipeClipboard = 13,
    TrimHistory = 14,
    ScanData = 15,
    RepairData = 16,
};

inline constexpr int op_kind_count = 17;

OpKind op_kind(const OpRequest& request);

// The kind under which a failure of the request is reported.
app::ActionKind failure_action(OpKind kind);

// Whether a request that ends without anything to report wakes the user
// interface: those that changed (or may have changed) the store.
bool wakes_when_done(OpKind kind);

}  // namespace ops
