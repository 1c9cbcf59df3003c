#pragma once

#include <optional>

#include "ops/op_request.hpp"
#include "viewer/host_types.hpp"
#include "viewer/view_rows.hpp"

// The viewer's commands as requests of the actions worker: which rows a
// command applies to, and the one request it becomes.
namespace app {

// The request for an action on a list row, or nothing when the row does not
// qualify (a folder row to send, a pinned row to pin, a reordering while a
// search narrows the list, a rename, which the viewer does itself).
std::optional<ops::OpRequest> list_action_request(const viewer::RowKey& row, const viewer::ListAction& action,
                                                  bool searching);

// History rows can always be dragged; pinned rows only while no search
// narrows the list, where a drop place would mean nothing.
bool row_can_be_dragged(const viewer::RowKey& row, bool searching);

// A folder created, renamed or deleted in the tree. Names go on unchanged:
// the worker refuses empty and duplicate ones.
ops::OpRequest folder_edit_request(const viewer::FolderEdit& edit);

// The menu bar's commands that the worker carries out; nothing for the
// always-on-top switch, which the App does itself.
std::optional<ops::OpRequest> menu_command_request(viewer::ViewerMenuCommand command);

}  // namespace app
