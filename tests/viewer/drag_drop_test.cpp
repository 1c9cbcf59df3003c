// Rows and folders dragged with the mouse inside the real viewer.
#include "viewer/drag_drop.hpp"
#include "viewer/drag_image.hpp"

#include <cstring>
#include <fmt/format.h>

#include "edit_fixture.hpp"
#include "ops/actions_worker.hpp"
#include "store/store_test_helpers.hpp"
#include "store_host.hpp"
#include "support/wait.hpp"
#include "viewer/entry_row.hpp"
#include "viewer/list_control.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/tree_model.hpp"

namespace {

using store_test::folder;
using store_test::id;
using store_test::item;
using viewer::NodeKey;

// Names a drop place. A null folder ref is the top level of the pinned tree; otherwise the name is
// the last byte of the folder's id, which the expected strings match to the numbers given to item
// and folder.
std::string place(const viewer::PinnedFolderRef& folder) { return folder ? fmt::format("{}", folder->bytes[15]) : "top"; }

// Turns one list action into a line of text so the cases can compare the host's calls as strings.
// Both MoveInto and MoveTo read "move into", and MoveTo adds "before N" or "at the end" from its
// anchor. Any other alternative is shown by its variant index.
std::string describe(const viewer::RowKey& row, const viewer::ListAction& action) {
    const std::string source = fmt::format("{} {}", row.kind == viewer::RowKind::History ? "history" : "pinned",
                                           row.id.bytes[15]);
    if (const auto* pin = std::get_if<viewer::list_action::PinInto>(&action))
        return source + " pin into " + place(pin->folder);
    if (const auto* into = std::get_if<viewer::list_action::MoveInto>(&action))
        return source + " move into " + place(into->folder);
    if (const auto* move = std::get_if<viewer::list_action::MoveTo>(&action)) {
        const auto& p = move->position;
        return source + " move into " + place(p.destination) +
               (p.anchor ? fmt::format(" before {}", p.anchor->bytes[15]) : std::string(" at the end"));
    }
    return source + fmt::format(" action {}", action.index());
}

// Records the drops; rows may be dragged while `drag_allowed` holds.
struct DragHost : viewer_test::FakeHost {
    // can_drag answers with this flag for every row; the search case clears it mid-drag.
    bool drag_allowed = true;
    void process_pending(HWND) override {}
    void viewer_shown(HWND) override {}
    bool can_drag(const viewer::RowKey&) override { return drag_allowed; }
    void run_list_action(HWND, const viewer::RowKey& row, const viewer::ListAction& action) override {
        // Records the action instead of running it, so no drop changes the rows the fixture built.
        calls.push_back(describe(row, action));
    }
};

// Returns null when no drag image window exists, which expect_ended checks for.
HWND drag_image() { return ::FindWindowW(viewer::DragImageWindow::class_name, nullptr); }

template <typename Host>
class DragFixture : public viewer_test::EditFixture<Host> {
public:  // the cases' lambdas name places through it
    using Base = viewer_test::EditFixture<Host>;
    // A point of a list row in the viewer's client coordinates: `at` is the
    // share of the row's height from its top.
    POINT in_row(int index, double at) {
        // LVM_GETITEMRECT reads which part of the row to measure from the left member, so
        // LVIR_BOUNDS goes there.
        RECT r{LVIR_BOUNDS};
        EXPECT_TRUE(::SendMessageW(this->list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        // For a row with top 40 and height 20, at 0.75 gives y 40 + 15 = 55; x is 60 pixels in
        // from the row's left.
        POINT p{r.left + 60, r.top + static_cast<LONG>(at * (r.bottom - r.top))};
        ::MapWindowPoints(this->list, this->window, &p, 1);
        return p;
    }
    POINT below_rows() {
        RECT r{};
        ::GetClientRect(this->list, &r);
        // Three pixels above the list's bottom edge, which is below the last row as long as the
        // rows do not fill the list.
        POINT p{r.right / 2, r.bottom - 3};
        ::MapWindowPoints(this->list, this->window, &p, 1);
        return p;
    }
    HTREEITEM tree_item(const NodeKey& key) {
        // A key missing from the tree fails the test and yields a null item.
        const auto item = viewer::find_tree_item_from_root(*this->state, this->tree, key);
        EXPECT_TRUE(item);
        return item.value_or(nullptr);
    }
    POINT on_tree_item(const NodeKey& key) {
        RECT r{};
        const HTREEITEM item = tree_item(key);
        std::memcpy(&r, &item, sizeof item);  // the message reads the item from the rectangle
        // TRUE asks for the rectangle of the item's text only; the point returned is its centre.
        EXPECT_TRUE(::SendMessageW(this->tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::MapWindowPoints(this->tree, this->window, &p, 1);
        return p;
    }
    // Sent straight to the viewer window in its client coordinates; the tests check that this
    // window holds the capture while a drag runs.
    void move_to(POINT p) { ::SendMessageW(this->window, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); }
    void release_at(POINT p) { ::SendMessageW(this->window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y)); }
    // As the list reports a drag of one of its rows.
    void begin_row_drag(int index) {
        NMLISTVIEW begin{};
        // The header names the list and its control id, as a real LVN_BEGINDRAG from the list
        // would.
        begin.hdr = {this->list, viewer::IDC_VIEWER_LIST, LVN_BEGINDRAG};
        begin.iItem = index;
        ::SendMessageW(this->window, WM_NOTIFY, viewer::IDC_VIEWER_LIST, reinterpret_cast<LPARAM>(&begin));
    }
    void begin_folder_drag(const NodeKey& key) {
        NMTREEVIEWW begin{};
        begin.hdr = {this->tree, viewer::IDC_VIEWER_TREE, TVN_BEGINDRAGW};
        // The tree item found for the key is the folder being dragged.
        begin.itemNew.hItem = tree_item(key);
        ::SendMessageW(this->window, WM_NOTIFY, viewer::IDC_VIEWER_TREE, reinterpret_cast<LPARAM>(&begin));
    }
    // The drag is over and left nothing behind.
    void expect_ended() {
        // Four traces of a drag must be gone: the drag state, the mouse capture, the image window
        // and the tree's drop highlight.
        EXPECT_FALSE(viewer::dragging(*this->state));
        EXPECT_NE(::GetCapture(), this->window);
        EXPECT_FALSE(drag_image());
        EXPECT_FALSE(::SendMessageW(this->tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
    }
};

// With the real store: a history row dragged by the mouse onto a pinned
// folder of the tree is pinned there.
class StoreDragTest : public DragFixture<viewer_test::StoreHost> {};

// Feeds real input through SendInput; only a move carries coordinates.
void send_mouse(DWORD flags, POINT screen = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        // Absolute moves use a 0..65535 scale across the primary screen, so x 959 on a screen 1920
        // wide becomes 959 × 65535 / 1919 ≈ 32750.
        input.mi.dx = MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &input, sizeof input);
}

// Moves the pointer as a person would, one step at a time: the windows see
// each step before the next.
bool move_mouse(POINT to) {
    send_mouse(MOUSEEVENTF_MOVE, to);
    // SendInput only queues the event. Pumping messages until the cursor reaches the point lets
    // the windows handle this step before the next one is sent.
    return test::pump_until([&] {
        POINT p{};
        return ::GetCursorPos(&p) && p.x == to.x && p.y == to.y;
    });
}

TEST_F(StoreDragTest, AHistoryRowDraggedOntoAPinnedFolderIsPinnedThere) {
    // Builds a pinned folder and two history texts. The newer text is shown first, so row 0 is
    // "drag me".
    ops::execute(host->context, ops::CreatePinnedFolder{"箱", std::nullopt});
    const auto box = host->pinned().at(0).id();
    host->add_history_text(u"older");
    host->add_history_text(u"drag me");
    host->refresh(window);
    ASSERT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);

    // SendInput needs screen coordinates, while the fixture helpers return viewer client
    // coordinates.
    const auto screen = [&](POINT p) {
        ::ClientToScreen(window, &p);
        return p;
    };
    const POINT from = screen(in_row(0, 0.5)), to = screen(on_tree_item(NodeKey::pinned_folder(box)));
    // The drag starts over the middle of row 0.
    ASSERT_TRUE(move_mouse(from));
    send_mouse(MOUSEEVENTF_LEFTDOWN);
    // Waits until the system sees the button down, so the press reaches the list before any move.
    ASSERT_TRUE(test::pump_until([] { return ::GetAsyncKeyState(VK_LBUTTON) < 0; }));
    // Eight even steps from the row to the folder. With from.x 100 and to.x 500, step 3 lands at
    // 100 + 400 × 3 / 8 = 250.
    for (int step = 1; step <= 8; ++step)
        ASSERT_TRUE(move_mouse({from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8}));
    // The folder becomes the target only once the moves reach it, so the test waits until then.
    ASSERT_TRUE(test::pump_until([&] {
        return state->drag.target == viewer::DropTarget::tree_node(NodeKey::pinned_folder(box));
    })) << "the folder became the target ";
    // The viewer holds the capture, and the tree marks the folder as the drop place.
    EXPECT_EQ(::GetCapture(), window);
    EXPECT_EQ(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0),
              reinterpret_cast<LRESULT>(tree_item(NodeKey::pinned_folder(box))));
    // The image is visible, owned by the viewer, layered at alpha 192 with styles that keep it
    // from taking activation or the mouse, and one icon tall plus a margin on each side.
    const HWND image = drag_image();
    ASSERT_TRUE(image);
    EXPECT_TRUE(::IsWindowVisible(image));
    EXPECT_EQ(::GetWindow(image, GW_OWNER), window);
    const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(image, GWL_EXSTYLE));
    const DWORD wanted = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    EXPECT_EQ(ex_style & wanted, wanted);
    BYTE alpha = 0;
    DWORD layered = 0;
    EXPECT_TRUE(::GetLayeredWindowAttributes(image, nullptr, &alpha, &layered));
    EXPECT_EQ(alpha, 192);
    RECT image_rect{};
    ::GetWindowRect(image, &image_rect);
    EXPECT_EQ(static_cast<uint32_t>(image_rect.bottom - image_rect.top),
              state->dpi.metrics.icon_size + 2 * state->dpi.metrics.margin);

    // Releasing the real button ends the drag through the viewer's own handling; the wait covers
    // the queued input.
    send_mouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(test::pump_until([&] { return !viewer::dragging(*state); }));
    expect_ended();
    // The pin went through the host with no failure, and the folder now holds exactly the dragged
    // item.
    EXPECT_EQ(host->failures(), std::vector<std::string>{});
    const auto pinned = host->pinned();
    ASSERT_EQ(pinned.size(), 1u);
    const auto& children = pinned[0].folder()->children;
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].item()->title, "drag me");
}

}  // namespace

namespace {

// Top level: items 1 to 5, then the folder 6 holding the folder 7; the
// pinned root is shown, its rows in the list.
class DragTest : public DragFixture<DragHost> {
protected:
    // Six pinned nodes: items 1 to 5 in rows 0 to 4, and folder 6 in row 5; folder 7 appears only
    // in the tree.
    void SetUp() override {
        DragFixture::SetUp();
        store::PinnedList pinned;
        for (uint8_t n = 1; n <= 5; ++n) pinned.push_back(item(n));
        pinned.push_back(folder(6, "箱", {folder(7, "小箱")}));
        state->filling_tree = true;
        viewer::fill_tree(*state, tree, viewer::build_tree(2, {}, pinned), NodeKey::pinned_root());
        state->filling_tree = false;
        std::vector<viewer::ListRow> rows;
        for (const auto& node : pinned) {
            // Each node gets its list row and is marked Pinned, as rows of the pinned root are.
            auto row = node.is_folder() ? viewer::folder_row(*node.folder()) : viewer::pinned_item_row(*node.item());
            row.row_kind = viewer::RowKind::Pinned;
            rows.push_back(row);
        }
        viewer::refresh_list(window, rows, true);
    }

    // Reads the list's colour at a point of a row. The point is mapped to list coordinates and
    // pending painting is done first, so current marks show.
    COLORREF pixel_in_row(int index, double at) {
        POINT p = in_row(index, at);
        ::MapWindowPoints(window, list, &p, 1);
        ::UpdateWindow(list);
        HDC dc = ::GetDC(list);
        const COLORREF colour = ::GetPixel(dc, p.x, p.y);
        ::ReleaseDC(list, dc);
        return colour;
    }
};

// A row's upper half drops before it, and its lower half drops after it, which is before the next
// row. A folder row's middle drops into it, and at 0.9 the drop goes after it. A drop that would
// leave a row where it is asks for nothing.
TEST_F(DragTest, PinnedRowsDropBeforeAfterOrIntoRows) {
    const struct {
        const char* name;
        int source;
        std::function<POINT(DragTest&)> release;
        // An empty call means the drop is refused and the host gets nothing.
        std::string call;  // empty: nothing asked
    } cases[] = {
        {"the third on the lower half of the fourth", 2, [](DragTest& t) { return t.in_row(3, 0.75); },
         "pinned 3 move into top before 5"},
        {"the third on the upper half of the first", 2, [](DragTest& t) { return t.in_row(0, 0.25); },
         "pinned 3 move into top before 1"},
        {"the third on the bottom quarter of the last row", 2, [](DragTest& t) { return t.in_row(5, 0.9); },
         "pinned 3 move into top at the end"},
        {"the second on the upper half of the third", 1, [](DragTest& t) { return t.in_row(2, 0.25); }, ""},
        {"the second on the upper half of itself", 1, [](DragTest& t) { return t.in_row(1, 0.25); }, ""},
        {"the second on the middle of the folder row", 1, [](DragTest& t) { return t.in_row(5, 0.5); },
         "pinned 2 move into 6"},
        {"the second below the rows", 1, [](DragTest& t) { return t.below_rows(); }, "pinned 2 move into top at the end"},
        {"the second onto the folder in the tree", 1,
         [](DragTest& t) { return t.on_tree_item(NodeKey::pinned_folder(id(7))); }, "pinned 2 move into 7"},
        {"the second onto the pinned root it is in", 1, [](DragTest& t) { return t.on_tree_item(NodeKey::pinned_root()); },
         ""},
        {"the second onto the history root", 1, [](DragTest& t) { return t.on_tree_item(NodeKey::history_root()); }, ""},
    };
    // One fixture runs every case, so the calls are cleared and each drag must end fully before
    // the next one starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->calls.clear();
        begin_row_drag(c.source);
        ASSERT_TRUE(viewer::dragging(*state));
        EXPECT_EQ(::GetCapture(), window);
        // The cursor shows no-entry until a target is under it.
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_NO));
        const POINT at = c.release(*this);
        move_to(at);
        // The cursor shows whether a release here would act.
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, c.call.empty() ? IDC_NO : IDC_ARROW));
        release_at(at);
        expect_ended();
        EXPECT_EQ(host->calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    }
}

// Hovering marks the target. A folder row to drop into is highlighted; a place before a row draws
// a bar in the window text colour on that row's top edge. Moving on removes the old mark, and Esc
// removes the bar.
TEST_F(DragTest, TheTargetRowShowsItsMarkWhileHovered) {
    const COLORREF window_colour = ::GetSysColor(COLOR_WINDOW), highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    ASSERT_EQ(pixel_in_row(5, 0.5), window_colour);
    begin_row_drag(1);
    move_to(in_row(5, 0.5));
    EXPECT_EQ(pixel_in_row(5, 0.5), highlight) << "the folder row it would drop into";
    move_to(in_row(3, 0.25));
    EXPECT_EQ(pixel_in_row(5, 0.5), window_colour) << "the old mark is gone";
    EXPECT_EQ(pixel_in_row(3, 0.0), ::GetSysColor(COLOR_WINDOWTEXT)) << "the insertion bar on the row's top";
    EXPECT_EQ(pixel_in_row(3, 0.5), window_colour);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);  // Esc
    expect_ended();
    EXPECT_EQ(pixel_in_row(3, 0.0), window_colour);
    // The message is built only when the check fails, and then calls has an entry, so front()
    // never runs on an empty list.
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();
}

// Folder 6 may not go into its own sub-folder 7, into itself, or into the root it is already in;
// each of these drags ends with the no-entry cursor and no call.
TEST_F(DragTest, AFolderDraggedInTheTreeNeverLandsInsideItself) {
    const struct {
        const char* name;
        NodeKey onto;
        std::string call;
    } cases[] = {
        {"its own sub-folder", NodeKey::pinned_folder(id(7)), ""},
        {"itself", NodeKey::pinned_folder(id(6)), ""},
        {"the pinned root it is in", NodeKey::pinned_root(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        begin_folder_drag(NodeKey::pinned_folder(id(6)));
        ASSERT_TRUE(viewer::dragging(*state));
        move_to(on_tree_item(c.onto));
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_NO));
        release_at(on_tree_item(c.onto));
        expect_ended();
    }
    // The sub-folder, dragged out onto the pinned root, and before a row of
    // the list that shows the pinned root.
    begin_folder_drag(NodeKey::pinned_folder(id(7)));
    // Folder 7 lies inside folder 6, so the pinned root is a new place for it.
    move_to(on_tree_item(NodeKey::pinned_root()));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
    release_at(on_tree_item(NodeKey::pinned_root()));
    // This drag is released with no move first, so the release point alone picks the target.
    begin_folder_drag(NodeKey::pinned_folder(id(7)));
    release_at(in_row(0, 0.25));
    expect_ended();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"pinned 7 move into top", "pinned 7 move into top before 1"}));
}

// Three ways to end a drag without a drop. Each one starts over row 4's lower half, so a target
// and an image exist.
TEST_F(DragTest, EscARightPressOrALostCaptureEndTheDragWithoutAction) {
    const auto over_a_row = [&] {
        begin_row_drag(1);
        move_to(in_row(4, 0.75));
        ASSERT_FALSE(state->drag.target.is_none());
        ASSERT_TRUE(drag_image());
    };
    over_a_row();
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    expect_ended();

    over_a_row();
    ::SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    // A right press ends the drag and removes the image at once, but the viewer keeps the capture
    // until the right button is released; the F2 key sent in between leaves no call.
    EXPECT_FALSE(viewer::dragging(*state));
    EXPECT_FALSE(drag_image()) << "the image goes at once";
    EXPECT_EQ(::GetCapture(), window) << "kept until the right button is released";
    ::SendMessageW(window, WM_KEYDOWN, VK_F2, 0);
    ::SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    expect_ended();
    // After the right button is released, it is no longer swallowed.
    EXPECT_FALSE(state->right_button_swallow);

    // Taking the capture away from the viewer ends the drag too.
    over_a_row();
    ::SetCapture(list);  // another window takes the mouse
    expect_ended();
    ::ReleaseCapture();

    // A release after the end does nothing more.
    release_at(in_row(4, 0.75));
    // None of the three endings, nor the late release, asked the host for anything.
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();
}

// Once rows can no longer be dragged, the list stops offering targets during the drag, but the
// tree still takes the drop.
TEST_F(DragTest, ASearchTypedDuringTheDragLeavesOnlyTheTreeAsTarget) {
    begin_row_drag(1);
    move_to(in_row(4, 0.75));
    // Row 4's lower half is the place before row 5, which is folder 6.
    EXPECT_EQ(state->drag.target, viewer::DropTarget::before_row(id(6)));
    host->drag_allowed = false;
    move_to(in_row(3, 0.75));
    EXPECT_TRUE(state->drag.target.is_none());
    move_to(on_tree_item(NodeKey::pinned_folder(id(6))));
    EXPECT_EQ(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0),
              reinterpret_cast<LRESULT>(tree_item(NodeKey::pinned_folder(id(6)))));
    release_at(on_tree_item(NodeKey::pinned_folder(id(6))));
    EXPECT_EQ(host->calls, std::vector<std::string>{"pinned 2 move into 6"});

    host->calls.clear();
    // With drag_allowed false, no new row drag starts.
    begin_row_drag(1);
    EXPECT_FALSE(viewer::dragging(*state)) << "no pinned row is dragged during a search";
}

// History rows are pinned only by a drop on the pinned root or a pinned folder; a list row or the
// history root takes nothing.
TEST_F(DragTest, HistoryRowsArePinnedOnlyByDroppingThemOnThePinnedTree) {
    std::vector<viewer::ListRow> rows{viewer::pinned_item_row(*item(20).item()), viewer::pinned_item_row(*item(21).item())};
    // The rows are built like pinned items but marked History, so row 1 is item 21.
    for (auto& row : rows) row.row_kind = viewer::RowKind::History;
    viewer::refresh_list(window, rows, true);
    // The tree's selection is moved to the history root with filling_tree raised, as in the fill
    // in SetUp.
    state->filling_tree = true;
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree_item(NodeKey::history_root())));
    state->filling_tree = false;
    const std::function<POINT()> places[] = {
        [&] { return in_row(0, 0.25); },
        [&] { return on_tree_item(NodeKey::history_root()); },
        [&] { return on_tree_item(NodeKey::pinned_root()); },
        [&] { return on_tree_item(NodeKey::pinned_folder(id(7))); },
    };
    for (const auto& at : places) {
        begin_row_drag(1);
        ASSERT_TRUE(viewer::dragging(*state));
        move_to(at());
        release_at(at());
        expect_ended();
    }
    // Only the two drops on the pinned tree reached the host, in that order.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"history 21 pin into top", "history 21 pin into 7"}));
}

// A drag must not start while a menu is open, while a label is being edited, or for an index past
// the rows.
TEST_F(DragTest, NoDragBeginsWhileSomethingElseIsUnderWay) {
    state->menu_open = true;
    begin_row_drag(0);
    state->menu_open = false;
    state->label_edit_state = viewer::kLabelEditEditing;
    begin_folder_drag(NodeKey::pinned_folder(id(6)));
    state->label_edit_state = viewer::kLabelEditIdle;
    // The rows run from 0 to 5, so 6 names no row.
    begin_row_drag(6);  // one past the rows
    // None of the three attempts started a drag or took the capture.
    EXPECT_FALSE(viewer::dragging(*state));
    EXPECT_NE(::GetCapture(), window);
}

}  // namespace
