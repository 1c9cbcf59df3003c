#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "config/config.hpp"
#include "ui/owner_draw_menu.hpp"
#include "viewer/app_host.hpp"
#include "viewer/dpi_resources.hpp"
#include "viewer/drop_target.hpp"
#include "image_loader/image_loader_link.hpp"
#include "viewer/in_use.hpp"
#include "viewer/label_edit.hpp"
#include "viewer/layout.hpp"
#include "viewer/list_selection.hpp"
#include "viewer/menu_plan.hpp"
#include "viewer/search_progress.hpp"
#include "viewer/view_model.hpp"
#include "win/unique.hpp"

namespace viewer {

// The child controls' ids.
inline constexpr int IDC_VIEWER_TREE = 100;
inline constexpr int IDC_VIEWER_LIST = 101;
inline constexpr int IDC_VIEWER_TEXT_PREVIEW = 102;
inline constexpr int IDC_VIEWER_SEARCH = 103;
inline constexpr int IDC_VIEWER_IMAGE_PREVIEW = 104;
// "検索中…" beside the search box, shown while a search is still reading.
inline constexpr int IDC_VIEWER_SEARCH_MARK = 105;

// The tree and selection a label edit keeps waiting until it ends.
struct DeferredTree {
    std::vector<TreeNode> nodes;
    NodeKey selected;
};

// The viewer window's record, kept with the window from its creation until
// WM_NCDESTROY. The application reads the placement and the modal flags and
// marks it closing when the message loop has ended.
struct ViewerState {
    std::shared_ptr<AppHost> host;

    InUse<ViewModel> model;
    InUse<images::ImageLoaderLink> image_loader;  // without a request sender while no loader runs
    uint64_t history_count = 0;            // the number in the history root's label
    HTREEITEM history_root_item = nullptr;  // null when the tree has no history root

    ViewerDpiResources dpi;
    RowIcons row_icons;
    win::UniqueAccelerators accelerators;  // empty when it could not be made
    InUse<std::optional<ui::MenuRecord>> menu_bar;
    bool menu_bar_stale = false;  // rebuilt at the next WM_APP_WAKE

    // Client size at 96 DPI as last restored, and the window's top-left corner
    // as last seen neither minimised nor maximised.
    uint32_t client_width_96 = kMinClientWidth96;
    uint32_t client_height_96 = kMinClientHeight96;
    config::ViewerPosition window_position;
    // While the window is being sized at creation or made to fit its screen,
    // the client size above stays the one asked for: a smaller screen does
    // not shrink the size that is saved.
    bool fitting_to_screen = false;

    SplitterPlace splitters;
    SplitterKind splitter_drag = SplitterKind::None;
    int32_t splitter_grab = 0;

    HWND last_focus = nullptr;

    // The tree node to keep drop-highlighted when the tree is rebuilt.
    NodeKey drop_highlight = NodeKey::none();
    // A right press in the tree: absent when none is pending; a key of kind
    // None when it hit no node.
    std::optional<NodeKey> tree_right_press;

    // Modal things; while one is open new dialogs and menus are refused and
    // notices wait.
    HWND open_dialog = nullptr;
    bool dialog_is_plain = false;
    bool dialog_pending = false;
    bool cancel_when_created = false;
    bool menu_open = false;
    uint8_t label_edit_state = 0;  // 0 idle, 1 requested, 2 editing, 3 ended
    FolderLabelEdit label_edit_request;
    NodeKey selected_before_edit = NodeKey::none();
    NodeKey selected_during_edit = NodeKey::none();
    HTREEITEM new_folder_item = nullptr;  // the "新しいフォルダ" item while it is named
    InUse<std::optional<LabelEditResult>> label_edit_result;
    InUse<std::optional<DeferredTree>> deferred_tree;
    bool refuse_label_edit = false;  // the next label edit that begins fails

    // A drag of rows or folders with the viewer's own mouse capture.
    DragState drag;
    win::OwnedWindow drag_image_window;

    bool filling_tree = false;  // tree selection changes are the program's own
    // Set while the list is given new rows: its selection changes then are
    // the program's own.
    bool preview_refresh_suppressed = false;
    ListChoice list_choice;
    bool preview_refresh_posted = false;
    bool open_folder_pending = false;
    EntryId open_folder_id;
    bool right_button_swallow = false;  // the next right release only ends a cancelled drag
    // A wake came while the mouse was held for a drag: what other threads
    // left (notices above all, whose box would end the drag) waits for its end.
    bool wake_after_drag = false;

    bool always_on_top = false;
    bool preview_placeholder = false;
    // A long preview text goes to the text box a piece at a time, while
    // nothing else waits: `text` is the whole of it, `given` how much of it
    // the box holds, `giving` while a piece goes in. Each new preview raises
    // `generation`.
    struct PreviewFill {
        std::wstring text;
        size_t given = 0;
        uint64_t generation = 0;
        bool giving = false;
        bool pending() const { return given < text.size(); }
    } preview_fill;
    // What the list shows of a search: the mark beside the search box and
    // the text of an empty list follow it.
    SearchProgress search_progress = SearchProgress::None;
    // Set when shut-down begins: a request to show the viewer (another
    // start asking for it) leaves it hidden.
    bool ending = false;
    // Set after the message loop has ended: from then on the window only
    // lets itself be destroyed.
    bool closing = false;
};

// The window's record, or null before it exists and after WM_NCDESTROY.
ViewerState* find_viewer_state(HWND viewer);

// Whether a menu, a dialog, a dialog about to open or a folder-name edit is
// in the way (busy_with_modal of the window's record): the one rule for the
// application's notices, settings applies and the folder warning.
bool modal_ui_open(HWND viewer);

}  // namespace viewer
