#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "viewer/host_types.hpp"
#include "viewer/view_rows.hpp"

// Naming a pinned folder in place in the tree: what the edit is for, the
// four states it passes through, which node is selected when it is over and
// which folder edit its text asks for. Plain values, free of the Windows API.
namespace viewer {

// What a label edit is for.
struct FolderLabelEdit {
    enum class Tag : uint8_t { CreateTopLevel = 0, CreateInFolder = 1, Rename = 2 };
    Tag tag = Tag::CreateTopLevel;
    EntryId id;  // the parent folder (CreateInFolder) or the folder renamed
};

// How a label edit ended: the text typed, none when it was cancelled or
// could not begin.
struct LabelEditResult {
    FolderLabelEdit request;
    std::optional<std::string> text;
};

// The states, kept as the byte that the rest of the viewer reads.
inline constexpr uint8_t kLabelEditIdle = 0;
inline constexpr uint8_t kLabelEditRequested = 1;  // the tree is being asked to open its edit box
inline constexpr uint8_t kLabelEditEditing = 2;    // the edit box is open
inline constexpr uint8_t kLabelEditEnded = 3;      // the result waits to be taken

enum class LabelEditEvent : uint8_t {
    Request,    // the viewer asks for an edit
    TreeOpens,  // the tree is about to open its edit box
    End,        // the edit box closed, or the edit could not begin
    Finish,     // the result was taken and the tree rebuilt
};

// The state after the event; none when the state refuses it (and stays).
std::optional<uint8_t> next_label_edit_state(uint8_t state, LabelEditEvent event);

// The node to select once the edit is over: the first of the node the user
// selected during the edit, the selection of a tree that arrived meanwhile,
// and the node selected before the edit that is in the tree (`present`);
// the history root when none is. Keys of kind None are passed over.
NodeKey selection_after_label_edit(const NodeKey& selected_during, const std::optional<NodeKey>& deferred_selected,
                                   const NodeKey& selected_before,
                                   const std::function<bool(const NodeKey&)>& present);

// The folder edit that the typed text asks for: the text trimmed of white
// space (U+3000 included); nothing when nothing is left or nothing was typed.
std::optional<FolderEdit> folder_edit_for(const LabelEditResult& result);

// The new-folder item's label, and the text an Enter without typing keeps.
inline constexpr char kNewFolderLabel[] = "新しいフォルダ";

}  // namespace viewer
