#pragma once

#include <optional>
#include <string>

#include <windows.h>
#include <commctrl.h>

#include "viewer/viewer_state.hpp"

// Creating and renaming pinned folders by editing a tree label in place.
// While the edit is under way the tree is left alone: refreshes wait as the
// deferred tree, and the tree is rebuilt once the edit has ended.
namespace viewer {

// F2 in the tree and the tree menu's create and rename commands.
void begin_folder_label_edit(HWND window, ViewerState& state, const FolderLabelEdit& request);

// The "新しいフォルダ" item, without a key, last under the parent, expanded
// into view.
std::optional<HTREEITEM> insert_new_folder_item(ViewerState& state, HWND tree, HTREEITEM parent);

// TVN_ENDLABELEDITW (the text typed, none when cancelled) and an edit that
// could not begin.
void end_folder_label_edit(HWND window, ViewerState& state, std::optional<std::string> text);

// WM_APP_LABEL_EDIT_DONE: the tree rebuilt, the node selected afterwards
// told, and the typed name handed to the application.
void rebuild_tree(HWND window, ViewerState& state);

// How the end of an edit is signalled; tests put a failing post here.
using PostMessageFunction = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
extern PostMessageFunction post_label_edit_done;

}  // namespace viewer
