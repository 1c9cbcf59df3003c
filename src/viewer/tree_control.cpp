/*
 * Fills and queries the tree control. fill_tree first stores the pre-order list of node keys in
 * the model, then inserts the items in the same pre-order with lParams counting up from 0, so an
 * item's lParam is its key's index in that table. key_at_param and tree_item_key map an item back
 * to its key that way. The other lookups walk the control with TVM_GETNEXTITEM and compare keys.
 * The key table and the items must be replaced together, or lParams would resolve to the wrong
 * keys.
 */
#include "viewer/tree_control.hpp"

#include "utf/wide.hpp"
#include "viewer/tree_model.hpp"

namespace viewer {

namespace {

// Image 0 for the history root, 2 for a pinned key that is not a folder, 1 for every other key.
int node_image(const NodeKey& key) {
    switch (key.kind) {
    case NodeKey::Kind::HistoryRoot: return 0;
    case NodeKey::Kind::Pinned: return key.folder ? 1 : 2;
    default: return 1;
    }
}

// State for one fill pass. next_param is the running pre-order index; selected_item and drop_item
// remember the matching items so they can be selected once every item exists.
struct FillContext {
    ViewerState& state;
    HWND tree;
    const NodeKey& selected;
    NodeKey drop_highlight;
    LPARAM next_param = 0;
    HTREEITEM selected_item = nullptr;
    HTREEITEM drop_item = nullptr;
};

void insert_tree_nodes(FillContext& context, HTREEITEM parent, const std::vector<TreeNode>& nodes) {
    for (const auto& node : nodes) {
        const bool history_root = node.key.kind == NodeKey::Kind::HistoryRoot;
        const std::wstring label =
            utf::widen(history_root ? history_root_text(node.label, context.state.history_count) : node.label);
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.pszText = const_cast<wchar_t*>(label.c_str());
        insert.item.iImage = insert.item.iSelectedImage = node_image(node.key);
        // Post-increment numbers items in the same order flatten_node_keys lists the keys.
        insert.item.lParam = context.next_param++;
        auto item = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(context.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        if (!item) continue;
        if (node.key == context.selected) context.selected_item = item;
        if (node.key == context.drop_highlight) context.drop_item = item;
        if (history_root) context.state.history_root_item = item;
        // Children are inserted before the item is expanded, so every node ends up shown open.
        insert_tree_nodes(context, item, node.children);
        ::SendMessageW(context.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    }
}

HTREEITEM next_item(HWND tree, HTREEITEM item, WPARAM relation) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

void fill_tree(ViewerState& state, HWND tree, const std::vector<TreeNode>& nodes, const NodeKey& selected) {
    {
        std::vector<NodeKey> keys;
        flatten_node_keys(nodes, keys);
        // The key table is published before any item exists, so lParams resolve as soon as items
        // appear.
        state.model.use()->node_keys = std::move(keys);
    }
    // Deleting every item invalidates the old handle; insert_tree_nodes sets it again when it
    // inserts the history root.
    state.history_root_item = nullptr;
    ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    FillContext context{state, tree, selected, state.drop_highlight};
    insert_tree_nodes(context, TVI_ROOT, nodes);
    // Selection waits until all items are inserted. A key absent from the forest leaves this call
    // selecting nothing.
    if (context.selected_item)
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(context.selected_item));
    if (context.drop_item)
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(context.drop_item));
}

void update_history_root_label(const ViewerState& state, HWND tree) {
    if (!state.history_root_item) return;
    const std::wstring label = utf::widen(history_root_text(kHistoryRootLabel, state.history_count));
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = state.history_root_item;
    item.pszText = const_cast<wchar_t*>(label.c_str());
    ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

NodeKey key_at_param(ViewerState& state, LPARAM param) {
    // kNoKeyParam, all bits set, is negative as an LPARAM, so it maps to None, as does any index
    // beyond the table.
    if (param < 0) return NodeKey::none();
    const auto model = state.model.use();
    const auto index = static_cast<size_t>(param);
    return index < model->node_keys.size() ? model->node_keys[index] : NodeKey::none();
}

NodeKey tree_item_key(ViewerState& state, HWND tree, HTREEITEM item) {
    TVITEMW read{};
    read.mask = TVIF_PARAM | TVIF_HANDLE;
    read.hItem = item;
    // A null item or a failed read gives None rather than reading an unset lParam.
    if (!item || !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read))) return NodeKey::none();
    return key_at_param(state, read.lParam);
}

std::optional<HTREEITEM> find_tree_item(ViewerState& state, HWND tree, HTREEITEM first, const NodeKey& key) {
    for (HTREEITEM item = first; item; item = next_item(tree, item, TVGN_NEXT)) {
        if (tree_item_key(state, tree, item) == key) return item;
        // Recursion goes as deep as the tree; siblings are walked in the loop.
        if (HTREEITEM child = next_item(tree, item, TVGN_CHILD))
            if (auto found = find_tree_item(state, tree, child, key)) return found;
    }
    return std::nullopt;
}

std::optional<HTREEITEM> find_tree_item_from_root(ViewerState& state, HWND tree, const NodeKey& key) {
    return find_tree_item(state, tree, next_item(tree, nullptr, TVGN_ROOT), key);
}

std::string tree_item_text(HWND tree, HTREEITEM item) {
    // Labels longer than 511 characters are cut to fit the buffer with its terminator.
    wchar_t text[512] = {};
    TVITEMW read{};
    read.mask = TVIF_TEXT | TVIF_HANDLE;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = 512;
    if (!::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read))) return {};
    return utf::narrow(text);
}

NodeKey selected_tree_key(ViewerState& state, HWND tree) {
    // TVGN_CARET with no item asks for the currently selected item.
    HTREEITEM caret = next_item(tree, nullptr, TVGN_CARET);
    return caret ? tree_item_key(state, tree, caret) : NodeKey::none();
}

bool item_within_folder(ViewerState& state, HWND tree, HTREEITEM item, const EntryId& folder) {
    const NodeKey wanted = NodeKey::pinned_folder(folder);
    // Walks from the item itself up through its parents to the root, so the folder's own item
    // counts as within it.
    for (; item; item = next_item(tree, item, TVGN_PARENT))
        if (tree_item_key(state, tree, item) == wanted) return true;
    return false;
}

void set_tree_image_list(HWND window, const ViewerState& state) {
    // TVM_SETIMAGELIST does not take ownership of the list, so state.dpi must keep it alive while
    // the tree uses it.
    if (HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE))
        ::SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(state.dpi.tree_images.get()));
}

}  // namespace viewer
