/*
 * Reads a tree-view control's labels depth first, sibling by sibling, into indented strings that
 * tests compare with expected lists.
 */
#include "edit_fixture.hpp"

#include "viewer/tree_control.hpp"

namespace viewer_test {

namespace {

void read_level(HWND tree, HTREEITEM item, size_t depth, std::vector<std::string>& out) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        // Two spaces per level, so a folder under the pinned root reads "  仕事".
        out.push_back(std::string(2 * depth, ' ') + viewer::tree_item_text(tree, item));
        read_level(tree, TreeView_GetChild(tree, item), depth + 1, out);
    }
}

}  // namespace

std::vector<std::string> tree_labels(HWND tree) {
    std::vector<std::string> out;
    read_level(tree, TreeView_GetRoot(tree), 0, out);
    return out;
}

}  // namespace viewer_test
