/*
 * Turns the viewer's list actions, folder edits and menu commands into requests for the actions
 * worker, and decides which rows each action applies to. Each function reads only its arguments
 * and returns at most one request. std::visit with Overloaded picks the lambda for whichever
 * alternative the variant holds.
 */
#include "app/list_requests.hpp"

#include <utility>

namespace app {

namespace {

// Merges the given lambdas into one visitor, with one call operator per alternative.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};

// A row of kind None has no source, so no list action applies to it.
std::optional<ops::EntrySource> source_of(const viewer::RowKey& row) {
    switch (row.kind) {
    case viewer::RowKind::History: return ops::EntrySource::History;
    case viewer::RowKind::Pinned: return ops::EntrySource::Pinned;
    case viewer::RowKind::None: break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ops::OpRequest> list_action_request(const viewer::RowKey& row, const viewer::ListAction& action,
                                                  bool searching) {
    namespace la = viewer::list_action;
    const auto source = source_of(row);
    if (!source) return std::nullopt;
    // Folder rows qualify only for the pinned moves below; every other action needs an entry row.
    const bool entry = !row.folder;
    const bool history = *source == ops::EntrySource::History;
    const bool pinned = *source == ops::EntrySource::Pinned;
    using Request = std::optional<ops::OpRequest>;
    return std::visit(
        Overloaded{
            [&](const la::Send&) -> Request {
                return entry ? Request(ops::SendEntry{*source, row.id}) : std::nullopt;
            },
            [&](const la::SendTextOnly&) -> Request {
                return entry ? Request(ops::SendEntryAsText{*source, row.id}) : std::nullopt;
            },
            [&](const la::PinInto& a) -> Request {
                // Only history entries can be pinned; pinned rows and folders get nothing.
                return history && entry ? Request(ops::PinEntry{a.folder, row.id}) : std::nullopt;
            },
            [&](const la::MoveInto& a) -> Request {
                // MoveInto carries no anchor and is allowed while searching. MoveTo and MoveUpDown
                // place the node among its siblings, so a search refuses them.
                return pinned ? Request(ops::MovePinnedNode{a.folder, std::nullopt, row.id}) : std::nullopt;
            },
            [&](const la::MoveTo& a) -> Request {
                return pinned && !searching ? Request(ops::MovePinnedNode{a.position.destination, a.position.anchor, row.id})
                                            : std::nullopt;
            },
            [&](const la::MoveUpDown& a) -> Request {
                // A direction of 0 means up; any other value means down.
                const auto direction = a.direction == 0 ? store::MoveDirection::Up : store::MoveDirection::Down;
                return pinned && !searching ? Request(ops::ShiftPinnedNode{direction, row.id}) : std::nullopt;
            },
            [&](const la::OpenImage&) -> Request {
                return entry ? Request(ops::OpenImageFile{*source, row.id}) : std::nullopt;
            },
            [&](const la::ExportImage&) -> Request {
                return entry ? Request(ops::ShowImageInFolder{*source, row.id}) : std::nullopt;
            },
            [&](const la::ConvertText& a) -> Request {
                return entry ? Request(ops::ApplyTextTool{*source, a.tool, row.id}) : std::nullopt;
            },
            [&](const la::Delete&) -> Request {
                // Deleting a row gives the same DeleteItem request for history and pinned entries,
                // told apart only by the source.
                return entry ? Request(ops::DeleteItem{*source, row.id}) : std::nullopt;
            },
            [&](const la::Rename&) -> Request { return std::nullopt; },
        },
        action);
}

// A row of kind None is never draggable. A pinned row is draggable only while no search is active.
bool row_can_be_dragged(const viewer::RowKey& row, bool searching) {
    return row.kind == viewer::RowKind::History || (row.kind == viewer::RowKind::Pinned && !searching);
}

ops::OpRequest folder_edit_request(const viewer::FolderEdit& edit) {
    namespace fe = viewer::folder_edit;
    return std::visit(Overloaded{
                          [](const fe::Delete& e) -> ops::OpRequest {
                              // A folder is deleted through the same DeleteItem request as an
                              // entry, always with the pinned source.
                              return ops::DeleteItem{ops::EntrySource::Pinned, e.folder};
                          },
                          [](const fe::Create& e) -> ops::OpRequest {
                              return ops::CreatePinnedFolder{e.name, e.parent};
                          },
                          [](const fe::Rename& e) -> ops::OpRequest {
                              return ops::RenamePinnedFolder{e.name, e.folder};
                          },
                      },
                      edit);
}

std::optional<ops::OpRequest> menu_command_request(viewer::ViewerMenuCommand command) {
    switch (command) {
    // Each command with a request maps to exactly one; ToggleAlwaysOnTop breaks out of the switch
    // and yields nothing.
    case viewer::ViewerMenuCommand::ClearHistory: return ops::ClearAllHistory{};
    case viewer::ViewerMenuCommand::ClearClipboard: return ops::WipeClipboard{};
    case viewer::ViewerMenuCommand::DataCheck: return ops::ScanData{};
    case viewer::ViewerMenuCommand::ToggleAlwaysOnTop: break;
    }
    return std::nullopt;
}

}  // namespace app
