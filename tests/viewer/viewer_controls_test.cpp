// The viewer's tree and list, keys and timers, with the real window and a
// fake application.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "runtime/messages.hpp"
#include "store/store_test_helpers.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"
#include "viewer/confirm.hpp"
#include "viewer/entry_row.hpp"
#include "viewer/list_control.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/tree_model.hpp"
#include "viewer/viewer_actions.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"

namespace {

using store_test::folder;
using store_test::id;
using store_test::item;
using viewer::NodeKey;
using viewer_test::describe;

// Serves what is queued now.
void pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Builds the list row for entry n from the store helper's metadata, with one CF_UNICODETEXT format
// added. The kind defaults to History; the key tests pass Pinned to get a row that can be moved.
viewer::ListRow entry(uint8_t n, viewer::RowKind kind = viewer::RowKind::History) {
    auto meta = store_test::item_meta(n, "entry " + std::to_string(n));
    meta.formats.push_back({"CF_UNICODETEXT", 13, "b.bin", 4, std::nullopt});
    // Thirty seconds back; the row-text case below expects this to read as たった今.
    meta.modified = viewer::now_seconds() - 30;
    auto row = viewer::pinned_item_row(meta);
    row.row_kind = kind;
    return row;
}

// A pinned folder n that holds the one item n + 1, turned into its list row. That single child is
// why the row-text case below expects "項目 1 件".
viewer::ListRow folder_row(uint8_t n, std::string title) {
    const auto node = folder(n, std::move(title), {item(n + 1)});
    return viewer::folder_row(*node.folder());
}

// One history row per id, kept in the order given, so a test can move an entry just by listing it
// elsewhere.
std::vector<viewer::ListRow> entries(std::initializer_list<uint8_t> ids) {
    std::vector<viewer::ListRow> rows;
    for (uint8_t n : ids) rows.push_back(entry(n));
    return rows;
}

// What read_tree records for one tree item. A leaf is recorded as expanded, so a single check over
// every item covers the whole tree.
struct TreeItem {
    std::string text;
    int depth;
    bool expanded;
};

// Walks the tree depth-first, pushing each item before its children at depth + 1, so `out` follows
// the tree's drawn order from top to bottom. The recursion stops when a leaf passes its null child
// as `item`.
void read_tree(HWND tree, HTREEITEM item, int depth, std::vector<TreeItem>& out) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[128] = {};
        TVITEMW read{};
        read.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
        read.hItem = item;
        read.pszText = text;
        // Labels longer than the 128-character buffer would come back cut short; every label used
        // here is shorter.
        read.cchTextMax = 128;
        read.stateMask = TVIS_EXPANDED;
        TreeView_GetItem(tree, &read);
        const HTREEITEM child = TreeView_GetChild(tree, item);
        // An item with no child counts as expanded; only items that have children are checked
        // against TVIS_EXPANDED.
        out.push_back({utf::narrow(text), depth, !child || (read.state & TVIS_EXPANDED) != 0});
        read_tree(tree, child, depth + 1, out);
    }
}

// Each test gets a fresh viewer window built over a fake host, which records every call it gets as
// a string in host->calls. The tests compare those strings.
class ViewerControlsTest : public ::testing::Test {
protected:
    // The three child controls are found by their dialog ids, so the tests drive the same windows
    // a user would.
    void SetUp() override {
        window = viewer_test::make_test_viewer(host);
        ASSERT_TRUE(window);
        state = viewer::find_viewer_state(window);
        tree = ::GetDlgItem(window, viewer::IDC_VIEWER_TREE);
        list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
        search = ::GetDlgItem(window, viewer::IDC_VIEWER_SEARCH);
    }
    void TearDown() override {
        // IsWindow guards against a viewer that is already gone. The pump then serves the messages
        // that destruction queued before the next test starts.
        if (window && ::IsWindow(window)) viewer::destroy_viewer(window);
        pump();
    }

    // As the model refresh fills the tree: its own selection reaches no one.
    void fill(const std::vector<viewer::TreeNode>& nodes, const NodeKey& selected) {
        state->filling_tree = true;
        viewer::fill_tree(*state, tree, nodes, selected);
        // The flag is cleared straight after filling, so later selections, such as the
        // TVM_SELECTITEM in the first test, do reach the host.
        state->filling_tree = false;
    }

    // Builds two nested pinned folders and one pinned item, with grouping on. With 7 entries, the
    // first test expects the groups 3〜4, 5〜6 and 7〜8 under the history root: 2 entries are shown
    // ungrouped, then 3 folders of 2 numbers each, named by "%1〜%2". The pinned item does not
    // appear among the tree's items.
    std::vector<viewer::TreeNode> sample_tree(uint64_t entries) {
        store::PinnedList pinned;
        pinned.push_back(folder(1, "仕事", {folder(2, "古い")}));
        pinned.push_back(item(3));
        config::HistoryGroupingConfig grouping;
        grouping.enabled = true;
        grouping.visible_items = 2;
        grouping.folders = 3;
        grouping.items_per_folder = 2;
        grouping.folder_name_format = "%1〜%2";
        // The root's label is built from history_count, so it must match the count handed to
        // build_tree.
        state->history_count = entries;
        return viewer::build_tree(entries, grouping, pinned);
    }

    int selected_index() const {
        // LVM_GETNEXTITEM from -1 with LVNI_SELECTED gives the first selected row, or -1 when no
        // row is selected.
        return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    bool preview_refresh_queued() const {
        MSG msg;
        // PM_NOREMOVE only looks, leaving any queued refresh for the viewer to handle.
        return ::PeekMessageW(&msg, window, app::WM_APP_REFRESH_PREVIEW, app::WM_APP_REFRESH_PREVIEW, PM_NOREMOVE);
    }
    // Clears the state first and then selects and focuses one row, so that one row is the
    // selection, as after a user's click.
    void select_row(int index) {
        viewer::set_row_state(list, -1, 0);
        viewer::set_row_state(list, index, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // Shared with the viewer that make_test_viewer builds, so the test reads the calls the viewer
    // made.
    std::shared_ptr<viewer_test::FakeHost> host = std::make_shared<viewer_test::FakeHost>();
    HWND window = nullptr;
    viewer::ViewerState* state = nullptr;
    HWND tree = nullptr, list = nullptr, search = nullptr;
};

TEST_F(ViewerControlsTest, TheTreeShowsTheNodesExpandedAndOnlyTheUsersSelectionReachesTheHost) {
    const auto nodes = sample_tree(7);
    fill(nodes, NodeKey::pinned_folder(id(1)));
    std::vector<TreeItem> items;
    read_tree(tree, TreeView_GetRoot(tree), 0, items);
    const std::vector<std::pair<std::string, int>> expected{
        {"履歴 (7)", 0}, {"3〜4", 1}, {"5〜6", 1}, {"7〜8", 1}, {"ピン留め", 0}, {"仕事", 1}, {"古い", 2}};
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].text, expected[i].first);
        EXPECT_EQ(items[i].depth, expected[i].second);
        EXPECT_TRUE(items[i].expanded);
    }
    EXPECT_EQ(viewer::selected_tree_key(*state, tree), NodeKey::pinned_folder(id(1)));
    EXPECT_EQ(state->history_root_item, TreeView_GetRoot(tree));
    // One key for each of the 7 tree items read above.
    EXPECT_EQ(state->model.use()->node_keys.size(), 7u);
    // The message after << is only built when the check fails, and then the vector is not empty,
    // so front() is valid.
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();

    const auto old = viewer::find_tree_item_from_root(*state, tree, NodeKey::pinned_folder(id(2)));
    ASSERT_TRUE(old);
    // Folder 2 lies inside folder 1. The history root, tested next, does not.
    EXPECT_TRUE(viewer::item_within_folder(*state, tree, *old, id(1)));
    EXPECT_FALSE(viewer::item_within_folder(*state, tree, TreeView_GetRoot(tree), id(1)));
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(*old));
    // The TVM_SELECTITEM just above comes outside fill, with filling_tree false, so it is the one
    // selection that reaches the host.
    EXPECT_EQ(host->calls, std::vector<std::string>{"node_selected " + describe(NodeKey::pinned_folder(id(2)))});

    // Nothing may begin a label edit that the viewer did not ask for.
    ::SetFocus(tree);
    // TVM_EDITLABELW returns the edit control's handle, or null when the edit is refused; here it
    // must be refused.
    EXPECT_FALSE(::SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(*old)));
    EXPECT_EQ(state->label_edit_state, 0);
}

TEST_F(ViewerControlsTest, TheHistoryCountChangesInPlace) {
    fill(sample_tree(0), NodeKey::history_root());
    const HTREEITEM root = TreeView_GetRoot(tree);
    EXPECT_EQ(viewer::tree_item_text(tree, root), "履歴 (0)");
    const auto group = viewer::find_tree_item_from_root(*state, tree, NodeKey::history_group(0));
    // An empty history has no group folders at all, not even group 0.
    EXPECT_FALSE(group) << "no group folders for an empty history";

    state->history_count = 12;
    // Only the label text is rewritten; the same root item must stay, and so must the selection.
    viewer::update_history_root_label(*state, tree);
    EXPECT_EQ(TreeView_GetRoot(tree), root) << "the same item: no rebuild";
    EXPECT_EQ(viewer::tree_item_text(tree, root), "履歴 (12)");
    EXPECT_EQ(viewer::selected_tree_key(*state, tree), NodeKey::history_root());
}

TEST_F(ViewerControlsTest, ANewSetOfRowsKeepsTheSelectedEntry) {
    // With reset, the first row is selected and its id is returned.
    EXPECT_EQ(viewer::refresh_list(window, entries({1, 2, 3, 4, 5, 6}), true), id(1));
    EXPECT_EQ(selected_index(), 0);
    select_row(5);
    // The pump lets the selection's notifications run before the calls are cleared, so they do not
    // count against the refresh below.
    pump();
    host->calls.clear();

    // The entry moves from index 5 to 0: still selected, and in view, with no
    // preview refresh of the list's own making.
    EXPECT_EQ(viewer::refresh_list(window, entries({6, 1, 2, 3}), false), id(6));
    // Entry 6 was selected at index 5. In the new rows it sits at index 0, and the selection
    // follows the entry, not the index.
    EXPECT_EQ(selected_index(), 0);
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_FALSE(preview_refresh_queued());
    // The model is not left in use once the refresh has returned.
    EXPECT_FALSE(state->model.in_use());

    // Removed: the same index, or the new last row; with reset, the first.
    select_row(3);
    pump();
    host->calls.clear();
    // Row 3 held entry 4, which is gone. Index 3 is past the two new rows, so the new last row,
    // index 1 (entry 2), is selected.
    EXPECT_EQ(viewer::refresh_list(window, entries({1, 2}), false), id(2));
    EXPECT_EQ(selected_index(), 1);
    // A reset picks the first row, entry 7, whatever was selected before.
    EXPECT_EQ(viewer::refresh_list(window, entries({7, 8, 9}), true), id(7));
    EXPECT_EQ(viewer::refresh_list(window, {}, true), std::nullopt);
    EXPECT_EQ(selected_index(), -1);
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    pump();
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();

    // Selecting 50 rows in turn makes one preview refresh; one row stays
    // selected, since every command acts on the first selected row only.
    std::vector<viewer::ListRow> many;
    for (uint8_t n = 0; n < 60; ++n) many.push_back(entry(n));
    viewer::refresh_list(window, many, false);
    // Every change is made before the pump, so the queued refresh is served once, for the row
    // selected last: index 49, entry 49.
    for (int i = 0; i < 50; ++i) viewer::set_row_state(list, i, LVIS_SELECTED);
    pump();
    EXPECT_EQ(host->calls, std::vector<std::string>{"refresh_preview " + id(49).text()});
    // The viewer narrows the selection back to one row.
    EXPECT_EQ(::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

// The vertical scroll bar that comes with many rows narrows the client; the
// column follows, so that no horizontal scroll bar hides the rows' right ends
// and the bottom row.
TEST_F(ViewerControlsTest, TheColumnSpansTheListWhateverItsRows) {
    const auto scroll_bars = [&] { return ::GetWindowLongPtrW(list, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };
    // Column 0 must be exactly as wide as the client area; the client's left edge is 0, so
    // client.right is its width.
    const auto column_fits = [&] {
        RECT client{};
        ::GetClientRect(list, &client);
        return ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) == client.right;
    };
    std::vector<viewer::ListRow> many;
    for (int n = 0; n < 200; ++n) many.push_back(entry(static_cast<uint8_t>(n)));
    const auto scroll_rows = [&] {
        // Reads the vertical range; nMax + 1 is checked below against the number of rows.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE};
        ::GetScrollInfo(list, SB_VERT, &info);
        return info.nMax + 1;
    };
    // A page of rows, one more and as many again (other rows) on either
    // side of the scroll bar's coming.
    const auto page = static_cast<size_t>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 0U);
    // slice(1, page + 1) reads up to index page + 1, so `many` must be longer than that.
    ASSERT_LT(page + 2, many.size());
    const auto slice = [&](size_t from, size_t count) {
        return std::vector<viewer::ListRow>(many.begin() + static_cast<std::ptrdiff_t>(from),
                                            many.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    // The sizes cross the page boundary in both directions. Some sizes repeat with other rows,
    // such as `many` several times and page + 1 rows from index 0 and then from index 1, so the
    // bar's coming and going is tested, not just one size.
    for (const auto& rows : {many, entries({1, 2}), many, many, slice(0, page), slice(0, page + 1),
                             slice(1, page + 1), slice(0, page), entries({3, 4}), slice(1, page)}) {
        SCOPED_TRACE(rows.size());
        viewer::refresh_list(window, rows, true);
        // Checked before any pump: refresh_list has the list shown again by the time it returns.
        EXPECT_TRUE(::GetWindowLongPtrW(list, GWL_STYLE) & WS_VISIBLE) << "drawn again once the rows are in";
        pump();
        // Exactly `page` rows need no bar; page + 1 rows need one.
        EXPECT_EQ(scroll_bars(), rows.size() > page ? WS_VSCROLL : 0);
        if (rows.size() > page) {
            EXPECT_EQ(scroll_rows(), static_cast<int>(rows.size()));
        }
        EXPECT_TRUE(column_fits());
        EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(rows.size()));
    }

    // A list that is not shown stays so.
    ::ShowWindow(list, SW_HIDE);
    // A list hidden by the test must not be shown by a refresh.
    viewer::refresh_list(window, entries({1, 2}), true);
    EXPECT_FALSE(::GetWindowLongPtrW(list, GWL_STYLE) & WS_VISIBLE);
    ::ShowWindow(list, SW_SHOW);
}

// Drawn as it is, a tab in a title shows as a box; it is spacing instead.
TEST_F(ViewerControlsTest, ATabInARowIsDrawnAsSpacing) {
    constexpr int kWidth = 240, kHeight = 32;
    // Renders `text` in the viewer's bold font on white into a memory bitmap, and returns every
    // pixel row by row so whole drawings can be compared.
    const auto drawn = [&](std::string_view text) {
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        // Made compatible with the screen's DC, not with the memory DC; a bitmap compatible with a
        // fresh memory DC is monochrome.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old_bitmap = ::SelectObject(dc, bitmap);
        HGDIOBJ old_font = ::SelectObject(dc, state->dpi.bold_font.get());
        RECT r{0, 0, kWidth, kHeight};
        ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetBkMode(dc, TRANSPARENT);
        viewer::draw_text(dc, text, r);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(::GetPixel(dc, x, y));
        ::SelectObject(dc, old_font);
        ::SelectObject(dc, old_bitmap);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return pixels;
    };
    // The tab draws exactly like four spaces, and (next) is not simply dropped.
    EXPECT_EQ(drawn("a\tb"), drawn("a    b"));
    EXPECT_NE(drawn("a\tb"), drawn("ab"));
}

// As every Windows list: the selected row in the highlight colours while the
// list has the focus, with the focus rectangle, and in the inactive colours
// when it has not.
TEST_F(ViewerControlsTest, TheSelectedRowShowsWhetherTheListHasTheFocus) {
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    // With reset, row 0 is selected.
    viewer::refresh_list(window, entries({1, 2, 3}), true);
    // LVM_GETITEMRECT reads the kind of rectangle wanted from `left`, so LVIR_BOUNDS goes there.
    RECT row{LVIR_BOUNDS};
    ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    // Forces the pending paint before reading the pixel from the list's DC, so the colour read
    // reflects the current focus.
    const auto pixel = [&](int x, int y) {
        ::RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
        HDC dc = ::GetDC(list);
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(list, dc);
        return colour;
    };
    // A point right of the texts, inside the row; and the row's top edge,
    // where the dotted focus rectangle runs.
    const int x = row.right - 3, y = (row.top + row.bottom) / 2;
    // Scans 6 pixels along row 0's top edge, starting from its middle. Any pixel not in the
    // highlight colour shows the dotted focus rectangle.
    const auto edge_marked = [&] {
        const int middle = (row.left + row.right) / 2;
        for (int left = middle; left < middle + 6; ++left)
            if (pixel(left, row.top) != ::GetSysColor(COLOR_HIGHLIGHT)) return true;
        return false;
    };

    ::SetFocus(list);
    // Focus changes are served through messages, so the test waits until the list really has the
    // focus.
    ASSERT_TRUE(test::pump_until([&] { return ::GetFocus() == list; }));
    EXPECT_EQ(pixel(x, y), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(edge_marked()) << "the focus rectangle";
    ::SetFocus(search);
    ASSERT_TRUE(test::pump_until([&] { return ::GetFocus() == search; }));
    // Without the focus, the selected row shows in the button-face colour.
    EXPECT_EQ(pixel(x, y), ::GetSysColor(COLOR_BTNFACE));
    // One row height further down lies row 1, which is not selected.
    EXPECT_EQ(pixel(x, y + 1 + (row.bottom - row.top)), ::GetSysColor(COLOR_WINDOW)) << "a row not selected";
}

TEST_F(ViewerControlsTest, RowHeightAndTheTextTheListReports) {
    auto emoji = entry(3);
    // The four UTF-8 bytes become two UTF-16 units, so the text needs 3 characters plus the
    // terminator.
    emoji.label = "a\xF0\x9F\x98\x80";  // a and U+1F600, a surrogate pair in UTF-16
    viewer::refresh_list(window, {entry(1), folder_row(9, "箱"), emoji}, true);
    RECT row{LVIR_BOUNDS};
    ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    // The row's bounds take their height from the DPI metrics.
    EXPECT_EQ(static_cast<uint32_t>(row.bottom - row.top), state->dpi.metrics.row_height);

    struct Case {
        int index;
        // The buffer size in wide characters, terminator included.
        int capacity;
        std::wstring text;
    };
    // Capacity 3 holds "箱、" and the terminator. Capacity 1 holds only the terminator. For the
    // emoji row, capacity 3 would leave room for "a" and half the pair, so only "a" is given;
    // capacity 4 holds the whole pair.
    const Case cases[] = {
        {0, 64, L"entry 1、たった今 — CF_UNICODETEXT"},
        {1, 64, L"箱、フォルダ — 項目 1 件"},
        {1, 3, L"箱、"},
        {1, 1, L""},
        {2, 3, L"a"},  // never half a pair
        {2, 4, L"a\xD83D\xDE00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        wchar_t text[64];
        // Filled with # so that a shorter copy, or a missing terminator, would show in the
        // comparison.
        std::fill(std::begin(text), std::end(text), L'#');
        LVITEMW request{};
        request.iSubItem = 0;
        request.pszText = text;
        request.cchTextMax = c.capacity;
        ::SendMessageW(list, LVM_GETITEMTEXTW, c.index, reinterpret_cast<LPARAM>(&request));
        EXPECT_EQ(std::wstring(text), c.text);
    }
    // A row the model does not have reads empty; a request without room is
    // left alone.
    wchar_t text[8] = L"#######";
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    // Index 7 lies past the three rows the model has.
    info.item.iItem = 7;
    info.item.pszText = text;
    info.item.cchTextMax = 8;
    viewer::list_display_text(*state, info);
    EXPECT_EQ(std::wstring(text), L"");
    text[0] = L'#';
    info.item.iItem = 0;
    // With no room given, not even the terminator may be written, so the # must survive.
    info.item.cchTextMax = 0;
    viewer::list_display_text(*state, info);
    EXPECT_EQ(text[0], L'#');
}

TEST_F(ViewerControlsTest, KeysReachTheHost) {
    viewer::refresh_list(window, {entry(1), entry(2, viewer::RowKind::Pinned), folder_row(9, "箱")}, true);
    // With one history entry, the tree holds a root to return to; folder rows open nodes in it.
    fill(sample_tree(1), NodeKey::history_root());
    ::ShowWindow(window, SW_SHOW);
    ::SetFocus(list);
    pump();
    host->calls.clear();
    // Code 1 is the code an accelerator sends with WM_COMMAND; callers pass 0 where the command
    // comes from a control.
    const auto command = [&](int id, WORD code = 1) { ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), 0); };

    // Enter (dialog navigation gives IDOK; the list itself NM_RETURN) and
    // Delete on an entry row.
    command(IDOK, 0);
    ::SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    // Row 0, a history entry, was selected by the reset: IDOK and VK_RETURN each activate it once,
    // then Delete deletes it.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"activate_row history " + id(1).text(),
                                                     "activate_row history " + id(1).text(),
                                                     "delete_rows history " + id(1).text()}));

    // Alt+Up / Alt+Down move pinned rows only, and only from the list.
    host->calls.clear();
    // The first move-up acts on row 0, a history entry, and gives no call. After selecting row 1,
    // the pinned entry, up and then down reach the host, but the down sent with the focus in the
    // search box gives none.
    command(viewer::IDM_MOVE_UP);
    select_row(1);
    command(viewer::IDM_MOVE_UP);
    command(viewer::IDM_MOVE_DOWN);
    ::SetFocus(search);
    command(viewer::IDM_MOVE_DOWN);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"run_list_action pinned " + id(2).text() + " up",
                                                     "run_list_action pinned " + id(2).text() + " down"}));

    // Ctrl+F: the search box focused with its text selected.
    ::SetWindowTextW(search, L"abc");
    ::SetFocus(list);
    command(viewer::IDM_FOCUS_SEARCH);
    EXPECT_EQ(::GetFocus(), search);
    // Seeded with wrong values, so an EM_GETSEL that wrote nothing would fail.
    DWORD start = 1, end = 0;
    ::SendMessageW(search, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
}

TEST_F(ViewerControlsTest, TheAcceleratorsGiveTheirCommands) {
    ::ShowWindow(window, SW_SHOW);
    viewer::refresh_list(window, {entry(2, viewer::RowKind::Pinned)}, true);
    ::SetFocus(list);
    pump();
    host->calls.clear();
    // The real keyboard state, which `press` restores after each key.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // Marks `modifier` as held down (high bit 0x80) in a copy of the key state, so
    // TranslateAcceleratorW sees the combination. It then restores the state and tells whether the
    // key was translated.
    const auto press = [&](BYTE modifier, UINT message, WPARAM key) {
        BYTE pressed[256];
        std::copy(std::begin(keys), std::end(keys), pressed);
        pressed[modifier] = 0x80;
        ::SetKeyboardState(pressed);
        // For WM_SYSKEYDOWN, bit 29 of lParam says Alt is down; bit 0 gives a repeat count of 1.
        MSG msg{list, message, key, message == WM_SYSKEYDOWN ? 0x20000001 : 1};
        const bool translated = ::TranslateAcceleratorW(window, state->accelerators.get(), &msg);
        ::SetKeyboardState(keys);
        return translated;
    };
    // Alt+Down from the list moves the only row, a pinned entry, down.
    EXPECT_TRUE(press(VK_MENU, WM_SYSKEYDOWN, VK_DOWN));
    EXPECT_EQ(host->calls, std::vector<std::string>{"run_list_action pinned " + id(2).text() + " down"});
    EXPECT_TRUE(press(VK_CONTROL, WM_KEYDOWN, 'F'));
    EXPECT_EQ(::GetFocus(), search);
}

TEST_F(ViewerControlsTest, AFolderRowOpensItsFolderAfterThisMessage) {
    ::ShowWindow(window, SW_SHOW);
    fill(sample_tree(1), NodeKey::history_root());
    viewer::refresh_list(window, {folder_row(1, "仕事")}, true);
    ::SetFocus(list);
    pump();
    host->calls.clear();
    ::SendMessageW(window, WM_COMMAND, IDOK, 0);
    // The folder is opened from a posted message, so no call comes until the queue is pumped.
    EXPECT_TRUE(host->calls.empty()) << "opened from a posted message";
    EXPECT_TRUE(test::pump_until([&] { return !host->calls.empty(); }));
    EXPECT_EQ(host->calls, std::vector<std::string>{"node_selected " + describe(NodeKey::pinned_folder(id(1)))});
    // The tree's selection follows the folder that was opened.
    EXPECT_EQ(viewer::selected_tree_key(*state, tree), NodeKey::pinned_folder(id(1)));

    // Delete on a folder row asks first; the answer "削除" deletes it.
    host->calls.clear();
    // This makes the folder the host describes for its menu, 仕事, with id 1.
    host->node_info = viewer::node_menu_info::PinnedFolder{"仕事", id(1), 2, 0};
    // Static, because only a lambda without captures converts to the TIMERPROC that SetTimer
    // takes; the callback reads the window from here.
    static HWND s_window;
    s_window = window;
    ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        // A thread timer fires from the confirmation's own modal loop. It keeps firing every 20 ms
        // until the viewer has recorded the dialog, then clicks button 1000, the 削除 button, once.
        auto* s = viewer::find_viewer_state(s_window);
        if (!s || !s->open_dialog) return;
        ::KillTimer(nullptr, timer);
        ::SendMessageW(s->open_dialog, TDM_CLICK_BUTTON, 1000, 0);
    });
    ::SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    // The Delete key returns only after the dialog is answered, so both calls are already
    // recorded.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"describe_node_for_menu " + describe(NodeKey::pinned_folder(id(1))),
                                                     "submit_folder_edit delete " + id(1).text()}));
}

TEST_F(ViewerControlsTest, TheSearchWaitsForThePauseAndEscClearsIt) {
    ::ShowWindow(window, SW_SHOW);
    pump();
    host->calls.clear();
    // Three changes in a row, all before any pause.
    for (const wchar_t* text : {L"a", L"ab", L"abc"}) ::SetWindowTextW(search, text);
    EXPECT_TRUE(host->calls.empty()) << "not before the pause";
    EXPECT_TRUE(test::pump_until([&] { return !host->calls.empty(); }));
    // Only the last text is reported.
    EXPECT_EQ(host->calls, std::vector<std::string>{"search_changed abc"});

    host->calls.clear();
    ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    // Esc empties the box at once; the emptied search is reported after the pause, like typing.
    EXPECT_EQ(::GetWindowTextLengthW(search), 0);
    EXPECT_TRUE(test::pump_until([&] { return !host->calls.empty(); }));
    EXPECT_EQ(host->calls, std::vector<std::string>{"search_changed "});

    // Esc with an empty box does nothing.
    host->calls.clear();
    ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    ::SendMessageW(window, WM_TIMER, viewer::TIMER_LIST_REDRAW, 0);
    // Serves anything the Esc or the hand-sent timer might have queued, so a call made from the
    // queue would be caught.
    pump();
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(ViewerControlsTest, ModalStatesRefuseTheSettingsAndShowWindowFromOthersIsIgnored) {
    // While a dialog is coming, the settings command is refused; the same command after the flag
    // is cleared opens the settings once.
    state->dialog_pending = true;
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(viewer::IDM_SETTINGS, 0), 0);
    state->dialog_pending = false;
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(viewer::IDM_SETTINGS, 0), 0);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(viewer::IDM_CLEAR_CLIPBOARD, 0), 0);
    ::SendMessageW(window, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    // The WM_SHOWWINDOW with SW_PARENTOPENING adds nothing to the calls.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"open_settings", "run_menu_command 1"}));

    // The menu bar's loop counts as a menu, and its end wakes the viewer.
    ::SendMessageW(window, WM_ENTERMENULOOP, FALSE, 0);
    EXPECT_TRUE(viewer::modal_ui_open(window));
    ::SendMessageW(window, WM_EXITMENULOOP, FALSE, 0);
    EXPECT_FALSE(viewer::modal_ui_open(window));
    MSG msg;
    // PM_REMOVE takes the wake message, so it does not stay in the queue after the test.
    EXPECT_TRUE(::PeekMessageW(&msg, window, app::WM_APP_WAKE, app::WM_APP_WAKE, PM_REMOVE));
}

// Records the WM_CONTEXTMENU that the tree's right clicks send the viewer.
LRESULT CALLBACK record_context_menu(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR seen) {
    // dwRefData carries the address of the test's counter.
    if (message == WM_CONTEXTMENU) ++*reinterpret_cast<int*>(seen);
    // The message is passed on, so the viewer still handles it as usual.
    return ::DefSubclassProc(window, message, wparam, lparam);
}

TEST_F(ViewerControlsTest, ARightClickOpensAMenuOnlyWhenPressAndReleaseHitOneNode) {
    ::ShowWindow(window, SW_SHOW);
    fill(sample_tree(1), NodeKey::history_root());
    int menus = 0;
    ::SetWindowSubclass(window, &record_context_menu, 7, reinterpret_cast<DWORD_PTR>(&menus));
    // The centre of a node's label rectangle (TRUE asks for the text only), in the tree's client
    // coordinates.
    const auto centre = [&](const NodeKey& key) {
        RECT r{};
        TreeView_GetItemRect(tree, *viewer::find_tree_item_from_root(*state, tree, key), &r, TRUE);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const auto click = [&](LPARAM press, LPARAM release) {
        ::SendMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, press);
        ::SendMessageW(tree, WM_RBUTTONUP, 0, release);
    };
    const LPARAM root = centre(NodeKey::history_root()), pins = centre(NodeKey::pinned_root());
    click(root, pins);
    EXPECT_EQ(menus, 0) << "press on one node, release on another";
    // A point far below and to the right of every node.
    click(MAKELPARAM(2000, 2000), MAKELPARAM(2000, 2000));
    EXPECT_EQ(menus, 0) << "empty tree space";
    click(pins, pins);
    EXPECT_EQ(menus, 1);
    // The recorded press is cleared once the release is handled.
    EXPECT_FALSE(state->tree_right_press);
    ::RemoveWindowSubclass(window, &record_context_menu, 7);
}

}  // namespace
