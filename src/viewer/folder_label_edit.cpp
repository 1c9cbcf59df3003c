/*
 * Runs in-place editing of tree labels to create and rename pinned folders, as a state machine
 * kept in ViewerState. begin_folder_label_edit remembers the selection, picks or inserts the item,
 * marks the edit requested and starts TVM_EDITLABELW; the tree's notifications then move the state
 * on. end_folder_label_edit stores the result and posts WM_APP_LABEL_EDIT_DONE. rebuild_tree,
 * gated by next_label_edit_state, removes the inserted item, applies the deferred tree or restores
 * the selection, tells the host, and asks for a refresh.
 */
#include "viewer/folder_label_edit.hpp"

#include <algorithm>

#include "runtime/messages.hpp"
#include "utf/wide.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/tree_model.hpp"
#include "viewer/viewer_actions.hpp"

namespace viewer {

// Defaults to PostMessageW; kept as a pointer so the post can be replaced.
PostMessageFunction post_label_edit_done = &::PostMessageW;

namespace {

// The tree image index given to an inserted folder item.
constexpr int kFolderImage = 1;

// A rename edits the folder's existing item. A create inserts a new child under the pinned root or
// the folder request.id, and records it in new_folder_item so that rebuild_tree deletes it again.
std::optional<HTREEITEM> item_to_edit(ViewerState& state, HWND tree, const FolderLabelEdit& request) {
    using Tag = FolderLabelEdit::Tag;
    if (request.tag == Tag::Rename) return find_tree_item_from_root(state, tree, NodeKey::pinned_folder(request.id));
    const NodeKey parent = request.tag == Tag::CreateTopLevel ? NodeKey::pinned_root() : NodeKey::pinned_folder(request.id);
    const auto parent_item = find_tree_item_from_root(state, tree, parent);
    if (!parent_item) return std::nullopt;
    auto item = insert_new_folder_item(state, tree, *parent_item);
    if (item) state.new_folder_item = *item;
    return item;
}

bool in_key_table(ViewerState& state, const NodeKey& key) {
    // The model stays in use only for the scan of node_keys.
    const auto model = state.model.use();
    return std::ranges::any_of(model->node_keys, [&](const NodeKey& k) { return k == key; });
}

}  // namespace

void begin_folder_label_edit(HWND window, ViewerState& state, const FolderLabelEdit& request) {
    if (busy_with_modal(state)) return;
    HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
    if (!tree) return;
    // Saved so that rebuild_tree can restore this selection when the edit changes nothing else.
    state.selected_before_edit = selected_tree_key(state, tree);
    const auto item = item_to_edit(state, tree, request);
    if (!item) return;

    // Cleared before the focus moves, so only what happens from here on can refuse the edit.
    state.refuse_label_edit = false;
    state.selected_during_edit = NodeKey::none();
    state.label_edit_state = kLabelEditRequested;
    state.label_edit_request = request;
    ::SetFocus(tree);
    if (!state.refuse_label_edit) {
        // The edited item is selected first, as an edit implies: a tree that
        // only moves its selection mark there draws the item selected before
        // without its label while the edit lasts. The change comes during the
        // edit, by no hand, so it is not taken for the user's choice.
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(*item));
        // The tree asks back with TVN_BEGINLABELEDITW, which moves the state on.
        const auto edit = ::SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(*item));
        // The edit began but was refused meanwhile: with wParam TRUE the tree ends it at once and
        // discards the text.
        if (state.label_edit_state == kLabelEditEditing && state.refuse_label_edit)
            ::SendMessageW(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
        // Any state other than requested means the notifications have already moved the edit on.
        // Still requested with an edit box means the edit is waiting for the user.
        if (state.label_edit_state != kLabelEditRequested) return;
        if (edit) return;
    }
    // Reached when the edit was refused or never started. Ending with no text still moves the
    // state machine through to idle.
    end_folder_label_edit(window, state, std::nullopt);
}

std::optional<HTREEITEM> insert_new_folder_item(ViewerState&, HWND tree, HTREEITEM parent) {
    const std::wstring label = utf::widen(kNewFolderLabel);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(label.c_str());
    insert.item.iImage = insert.item.iSelectedImage = kFolderImage;
    // Marked as carrying no node key, so the item is not taken for an existing node.
    insert.item.lParam = kNoKeyParam;
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!item) return std::nullopt;
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    return item;
}

void end_folder_label_edit(HWND window, ViewerState& state, std::optional<std::string> text) {
    // An End that the current state does not allow, such as a second close of the edit box, is
    // ignored.
    const auto next = next_label_edit_state(state.label_edit_state, LabelEditEvent::End);
    if (!next) return;  // an edit box closing again after the end
    state.label_edit_state = *next;
    *state.label_edit_result.use() = LabelEditResult{state.label_edit_request, std::move(text)};
    // Left in the ended state, every later edit, dialog, menu and drag would
    // be refused for the rest of the run: finish here when the post fails.
    if (!post_label_edit_done(window, app::WM_APP_LABEL_EDIT_DONE, 0, 0)) rebuild_tree(window, state);
}

void rebuild_tree(HWND window, ViewerState& state) {
    // Proceeds only when Finish is allowed, so a duplicate message or a direct call after a failed
    // post runs the rebuild once.
    if (!next_label_edit_state(state.label_edit_state, LabelEditEvent::Finish)) return;
    const std::optional<LabelEditResult> result = std::exchange(*state.label_edit_result.use(), std::nullopt);
    HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
    // Without a tree the state still returns to idle and the result is dropped, so later edits are
    // not refused.
    if (!tree) {
        state.label_edit_state = kLabelEditIdle;
        return;
    }
    // Held true while the inserted item is deleted and the tree is refilled or reselected. It is
    // cleared before the host hears anything.
    state.filling_tree = true;
    if (HTREEITEM added = std::exchange(state.new_folder_item, nullptr))
        ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(added));
    // A refresh that arrived during the edit was held here and is applied now.
    const std::optional<DeferredTree> deferred = std::exchange(*state.deferred_tree.use(), std::nullopt);
    const NodeKey before = std::exchange(state.selected_before_edit, NodeKey::none());
    const NodeKey during = std::exchange(state.selected_during_edit, NodeKey::none());

    NodeKey chosen;
    if (deferred) {
        // Chooses among the selection made during the edit, the deferred tree's selection and the
        // selection before the edit, keeping only a key that the deferred nodes still contain.
        chosen = selection_after_label_edit(during, deferred->selected, before,
                                            [&](const NodeKey& key) { return find_tree_node(deferred->nodes, key); });
        fill_tree(state, tree, deferred->nodes, chosen);
    } else {
        chosen = selection_after_label_edit(during, std::nullopt, before,
                                            [&](const NodeKey& key) { return in_key_table(state, key); });
        if (const auto item = find_tree_item_from_root(state, tree, chosen))
            ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(*item));
    }
    state.filling_tree = false;
    state.label_edit_state = kLabelEditIdle;

    auto host = state.host;
    // The host is told only when the result differs from what it already expects: the deferred
    // selection, or the selection before the edit.
    const NodeKey reference = deferred ? deferred->selected : before;
    if (!(chosen == reference)) host->node_selected(window, chosen);
    // Only results that folder_edit_for turns into a folder edit are handed to the host.
    if (result)
        if (const auto edit = folder_edit_for(*result)) host->submit_folder_edit(window, *edit);
    (void)post_refresh(window);
}

}  // namespace viewer
