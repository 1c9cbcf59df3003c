/*
 * Plain functions for naming a folder in place. A state byte moves Idle → Requested → Editing →
 * Ended → Idle. One function picks the node to select afterwards, and another turns the typed text
 * into a create or rename edit.
 */
#include "viewer/label_edit.hpp"

#include "utf/chars.hpp"

namespace viewer {

// An event outside these pairs yields none. End from Requested covers an edit that never began.
std::optional<uint8_t> next_label_edit_state(uint8_t state, LabelEditEvent event) {
    switch (event) {
    case LabelEditEvent::Request:
        if (state == kLabelEditIdle) return kLabelEditRequested;
        break;
    case LabelEditEvent::TreeOpens:
        // A click on a label never starts an edit by itself.
        if (state == kLabelEditRequested) return kLabelEditEditing;
        break;
    case LabelEditEvent::End:
        if (state == kLabelEditRequested || state == kLabelEditEditing) return kLabelEditEnded;
        break;
    case LabelEditEvent::Finish:
        if (state == kLabelEditEnded) return kLabelEditIdle;
        break;
    }
    return std::nullopt;
}

NodeKey selection_after_label_edit(const NodeKey& selected_during, const std::optional<NodeKey>& deferred_selected,
                                   const NodeKey& selected_before,
                                   const std::function<bool(const NodeKey&)>& present) {
    const NodeKey none = NodeKey::none();
    // Kind None keys are skipped before `present` is ever called.
    for (const NodeKey& candidate : {selected_during, deferred_selected.value_or(none), selected_before}) {
        if (candidate.kind != NodeKey::Kind::None && present(candidate)) return candidate;
    }
    // Returned without asking `present`.
    return NodeKey::history_root();
}

std::optional<FolderEdit> folder_edit_for(const LabelEditResult& result) {
    if (!result.text) return std::nullopt;
    // Cancelled edits return above. Text of only white space trims to empty and yields nothing.
    std::string name(utf::trim_space(*result.text));
    if (name.empty()) return std::nullopt;
    switch (result.request.tag) {
    case FolderLabelEdit::Tag::CreateTopLevel:
        return folder_edit::Create{std::move(name), std::nullopt};
    case FolderLabelEdit::Tag::CreateInFolder:
        return folder_edit::Create{std::move(name), result.request.id};
    case FolderLabelEdit::Tag::Rename:
        return folder_edit::Rename{std::move(name), result.request.id};
    }
    // Reached only for a tag value outside the three named.
    return std::nullopt;
}

}  // namespace viewer
