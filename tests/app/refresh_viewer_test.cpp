// The App refreshing the real viewer from its store: store changes, the
// selected node, the search text, a hidden viewer, and the order in which
// pending work reaches the screen.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/app.hpp"
#include "app_fixture.hpp"
#include "config/config_file.hpp"
#include "store/store_open.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"
#include "viewer/list_control.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"
#include "win/unique.hpp"

namespace {

using viewer::NodeKey;

store::EntryId id(uint8_t n) {
    store::EntryId id;
    id.bytes[0] = 0xB0;
    id.bytes[15] = n;
    return id;
}

// A mark on the history root that only a rebuild of the tree takes away.
void mark_root(HWND tree) { TreeView_SetItemState(tree, TreeView_GetRoot(tree), TVIS_BOLD, TVIS_BOLD); }
bool root_marked(HWND tree) { return (TreeView_GetItemState(tree, TreeView_GetRoot(tree), TVIS_BOLD) & TVIS_BOLD) != 0; }

std::string root_text(HWND tree) {
    wchar_t text[64] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = TreeView_GetRoot(tree);
    item.pszText = text;
    item.cchTextMax = 64;
    TreeView_GetItem(tree, &item);
    return utf::narrow(text);
}

class RefreshViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::open_app(dir.path(), config, app);
        if (HasFatalFailure()) return;
        app->show_message = [this](HWND, const std::string& text) {
            shown.push_back(text + " | rows " + std::to_string(row_count()));
        };
        app::set_notice_sink(*app, app::make_notice_sink([] {}));
        auto made = viewer::create_viewer(app, {600, 500, std::nullopt, false});
        ASSERT_TRUE(made) << made.error();
        window = *made;
        tree = ::GetDlgItem(window, viewer::IDC_VIEWER_TREE);
        list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
    }
    void TearDown() override {
        if (window) {
            viewer::find_viewer_state(window)->closing = true;
            viewer::destroy_viewer(window);
        }
    }

    // As a capture leaves an entry: at the front, the revision raised.
    void capture(uint8_t n) {
        auto data = app->store->lock_data();
        ASSERT_TRUE(data);
        store::HistoryEntry entry;
        entry.meta.id = id(n);
        entry.meta.preview = "entry " + std::to_string(n);
        (*data)->history.push_front(std::move(entry));
        ++(*data)->revision;
    }
    void change_store(const std::function<void(store::StoreData&)>& change) {
        auto data = app->store->lock_data();
        ASSERT_TRUE(data);
        change(**data);
        ++(*data)->revision;
    }

    int row_count() const { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
    int selected_index() const {
        return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    std::optional<store::EntryId> selected_id() {
        auto* state = viewer::find_viewer_state(window);
        const int index = selected_index();
        const auto model = state->model.use();
        if (index < 0 || static_cast<size_t>(index) >= model->rows.size()) return std::nullopt;
        return model->rows.id(static_cast<size_t>(index));
    }

    // The search worker's ends played by the test, and the requests to the
    // actions worker caught.
    void play_workers() {
        auto channels = search::make_search_channels();
        app->search_channels = std::move(channels.first);
        worker.emplace(std::move(channels.second));
        auto [sender, receiver] = app::make_channel<ops::OpRequest>();
        app->ops_sender.emplace(std::move(sender));
        ops.emplace(std::move(receiver));
    }
    // The worker's answer to the search in flight, complete when it left
    // nothing unread.
    void answer(std::vector<store::EntryId> ids, std::vector<store::EntryId> unread = {}) {
        const bool complete = unread.empty();
        worker->results.send({std::move(ids), app->pending_search->generation, complete, std::move(unread)});
        app->process_pending(window);
    }
    std::vector<store::EntryId> listed() {
        std::vector<store::EntryId> ids;
        const auto model = viewer::find_viewer_state(window)->model.use();
        for (size_t i = 0; i < model->rows.size(); ++i) ids.push_back(model->rows.id(i));
        return ids;
    }
    // The entry's row selected as a click selects it: the list tells the
    // viewer of the change.
    void choose(const store::EntryId& entry) {
        const auto row = viewer::find_viewer_state(window)->model.use()->rows.find(entry);
        ASSERT_TRUE(row);
        viewer::set_row_state(list, -1, 0);
        viewer::set_row_state(list, static_cast<int>(*row), LVIS_SELECTED | LVIS_FOCUSED);
    }
    // A click on the entry's row, as the mouse gives it to the list.
    void click(const store::EntryId& entry) {
        const auto row = viewer::find_viewer_state(window)->model.use()->rows.find(entry);
        ASSERT_TRUE(row);
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, *row, reinterpret_cast<LPARAM>(&bounds)));
        const LPARAM at = MAKELPARAM(bounds.left + 5, (bounds.top + bounds.bottom) / 2);
        // Waiting already when the list looks for a drag after the press.
        ::PostMessageW(list, WM_LBUTTONUP, 0, at);
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        test::pump_for(std::chrono::milliseconds(0));
    }

    test::TempDir dir;
    std::optional<search::SearchWorkerChannels> worker;
    std::optional<app::Receiver<ops::OpRequest>> ops;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<app::App> app;
    std::vector<std::string> shown;
    HWND window = nullptr, tree = nullptr, list = nullptr;
};

TEST_F(RefreshViewerTest, CapturesReachTheListAndTheCountChangesWithoutARebuild) {
    capture(1);
    ::ShowWindow(window, SW_SHOW);  // the first refresh was pending since start-up
    EXPECT_FALSE(app->refresh_pending);
    EXPECT_EQ(row_count(), 1);
    EXPECT_EQ(root_text(tree), "履歴 (1)");
    mark_root(tree);

    capture(2);
    capture(3);
    app->process_pending(window);
    EXPECT_EQ(row_count(), 3);
    EXPECT_EQ(selected_id(), id(1)) << "the selected entry stays selected";
    EXPECT_EQ(selected_index(), 2);
    EXPECT_EQ(root_text(tree), "履歴 (3)");
    EXPECT_TRUE(root_marked(tree)) << "the tree was not rebuilt";

    // A call that finds nothing new does nothing.
    const auto revision = app->last_revision;
    app->process_pending(window);
    EXPECT_EQ(app->last_revision, revision);

    // A new pinned folder changes the tree, which is rebuilt.
    change_store([](store::StoreData& d) { d.pinned.push_back({store::PinnedFolder{id(50), "箱", {}}}); });
    app->process_pending(window);
    EXPECT_FALSE(root_marked(tree));
    EXPECT_EQ(root_text(tree), "履歴 (3)");
    EXPECT_EQ(selected_id(), id(1));
}

TEST_F(RefreshViewerTest, TheSelectedNodeFallsBackToTheHistoryWhenItsFolderGoes) {
    capture(1);
    capture(2);
    change_store([](store::StoreData& d) {
        d.pinned.push_back({store::PinnedFolder{id(50), "箱", {{store::EntryMeta{.id = id(51), .title = "中"}}}}});
    });
    ::ShowWindow(window, SW_SHOW);
    auto* state = viewer::find_viewer_state(window);
    const auto folder = viewer::find_tree_item_from_root(*state, tree, NodeKey::pinned_folder(id(50)));
    ASSERT_TRUE(folder);
    TreeView_SelectItem(tree, *folder);  // the user's click
    EXPECT_EQ(app->selected_node, NodeKey::pinned_folder(id(50)));
    EXPECT_EQ(row_count(), 1);
    EXPECT_EQ(selected_id(), id(51));

    change_store([](store::StoreData& d) { d.pinned.clear(); });
    app->process_pending(window);
    EXPECT_EQ(app->selected_node, NodeKey::history_root());
    EXPECT_EQ(viewer::selected_tree_key(*state, tree), NodeKey::history_root());
    EXPECT_EQ(row_count(), 2);
    EXPECT_EQ(selected_index(), 0) << "a new node starts at its first row";
}

TEST_F(RefreshViewerTest, AHiddenViewerIsRefreshedWhenShown) {
    ASSERT_FALSE(::IsWindowVisible(window));
    app->node_selected(window, NodeKey::pinned_root());
    app->search_changed(window, "  \u3000 ");
    capture(1);
    app->process_pending(window);
    EXPECT_TRUE(app->refresh_pending);
    EXPECT_EQ(row_count(), 0) << "nothing is built while hidden";
    EXPECT_EQ(app->search_text, "");

    ::ShowWindow(window, SW_SHOW);
    EXPECT_FALSE(app->refresh_pending);
    EXPECT_EQ(app->selected_node, NodeKey::pinned_root());
    EXPECT_EQ(row_count(), 0);
    app->node_selected(window, NodeKey::history_root());
    EXPECT_EQ(row_count(), 1);
}

TEST_F(RefreshViewerTest, ASearchKeepsItsCandidatesAndTheListItsRows) {
    capture(1);
    capture(2);
    ::ShowWindow(window, SW_SHOW);
    app->search_changed(window, " \tÄBC ");
    EXPECT_EQ(app->search_text, "äbc");
    ASSERT_TRUE(app->pending_search);
    EXPECT_EQ(app->pending_search->generation, 1u);
    EXPECT_TRUE(app->pending_search->reset_selection);
    ASSERT_EQ(app->pending_search->sources->size(), 2u);
    EXPECT_EQ((*app->pending_search->sources)[0].meta.id, id(2));
    EXPECT_EQ(row_count(), 2) << "the list keeps its rows until the result arrives";

    // A store change sends a new search that keeps the reset of the one it replaces.
    capture(3);
    app->process_pending(window);
    EXPECT_EQ(app->pending_search->generation, 2u);
    EXPECT_TRUE(app->pending_search->reset_selection);
    EXPECT_EQ(app->pending_search->sources->size(), 3u);

    app->search_changed(window, "äbc");
    EXPECT_EQ(app->pending_search->generation, 2u) << "an unchanged text does nothing";
    app->search_changed(window, "");
    EXPECT_FALSE(app->pending_search);
    EXPECT_EQ(row_count(), 3);
}

// The App's side of the search: the worker's ends played by the test.
TEST_F(RefreshViewerTest, SearchesGoToTheWorkerAndOnlyTheCurrentAnswerIsShown) {
    auto [ui_ends, worker] = search::make_search_channels();
    app->search_channels = std::move(ui_ends);
    capture(1);
    capture(2);
    capture(3);
    ::ShowWindow(window, SW_SHOW);
    viewer::refresh_list(window, {}, false);  // no selection: a new search selects its first row

    app->search_changed(window, "Entry");
    auto sent = worker.requests.try_recv();
    ASSERT_TRUE(sent);
    const auto& first = std::get<search::Search>(*sent);
    EXPECT_EQ(first.query, "entry");
    EXPECT_EQ(first.generation, 1u);
    ASSERT_EQ(first.candidates->size(), 3u);
    EXPECT_EQ((*first.candidates)[0].id, id(3));

    capture(4);  // a store change sends the search again
    app->process_pending(window);
    auto again = worker.requests.try_recv();
    ASSERT_TRUE(again);
    EXPECT_EQ(std::get<search::Search>(*again).generation, 2u);
    const auto candidates = std::get<search::Search>(*again).candidates;
    EXPECT_EQ(candidates->size(), 4u);

    worker.results.send({{id(1), id(3)}, 1});  // the superseded search's answer
    app->process_pending(window);
    EXPECT_EQ(row_count(), 0) << "an older answer is dropped";
    EXPECT_TRUE(app->pending_search);
    worker.results.send({{id(4), id(1)}, 2});
    app->process_pending(window);
    EXPECT_FALSE(app->pending_search);
    EXPECT_EQ(row_count(), 2);
    EXPECT_EQ(selected_id(), id(4)) << "the rows in list order, the first selected";

    // Typing on while the store stays as it was sends the same candidates,
    // copying nothing; an answer given before every text was read shows
    // its rows beside the selected entry and leaves the search in flight.
    // No row was chosen: each answer selects its first match.
    app->search_changed(window, "entr");
    auto typed = worker.requests.try_recv();
    ASSERT_TRUE(typed);
    EXPECT_EQ(std::get<search::Search>(*typed).candidates, candidates) << "the same list, not a copy";
    const auto typed_generation = app->pending_search->generation;
    worker.results.send({{id(2)}, typed_generation, false, {id(4)}});
    app->process_pending(window);
    EXPECT_EQ(row_count(), 2);
    EXPECT_EQ(selected_id(), id(2)) << "4 is not looked at yet";
    ASSERT_TRUE(app->pending_search) << "the answer is not complete yet";
    worker.results.send({{id(4), id(2), id(1)}, typed_generation, false});
    worker.results.send({{id(4), id(2), id(1)}, typed_generation, true});
    app->process_pending(window);
    EXPECT_FALSE(app->pending_search);
    EXPECT_EQ(row_count(), 3) << "the last answer counts";
    EXPECT_EQ(selected_id(), id(4)) << "the first match of the completed rows";

    // Hidden: the worker empties its cache, and an answer builds no rows
    // (the viewer is refreshed when shown again).
    app->search_changed(window, "entry 1");
    const auto generation = app->pending_search->generation;
    ASSERT_TRUE(worker.requests.try_recv());
    ::ShowWindow(window, SW_HIDE);
    auto cleared = worker.requests.try_recv();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(std::holds_alternative<search::ClearTextCache>(*cleared));
    worker.results.send({{id(1)}, generation, false});
    app->process_pending(window);
    EXPECT_FALSE(app->pending_search);
    EXPECT_TRUE(app->refresh_pending);
    EXPECT_FALSE(app->search_list) << "the candidates are let go";
    EXPECT_EQ(row_count(), 3);

    // Shown again: the worker hears of it before the search sent again.
    ::ShowWindow(window, SW_SHOW);
    auto shown = worker.requests.try_recv();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(std::holds_alternative<search::ViewerShown>(*shown));
    auto again_shown = worker.requests.try_recv();
    ASSERT_TRUE(again_shown);
    EXPECT_TRUE(std::holds_alternative<search::Search>(*again_shown));
}

// The window's top band (at most 40 pixels high) as it is at this moment,
// each pixel as 0xRRGGBB; none when it cannot be read.
std::vector<uint32_t> top_band(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right, height = std::min<int>(client.bottom, 40);
    if (width <= 0 || height <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    win::UniqueDc memory(::CreateCompatibleDC(nullptr));
    win::UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap) return {};
    win::SelectGuard selected(memory.get(), bitmap.get());
    win::WindowDc dc(window);
    ::BitBlt(memory.get(), 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> band(pixels, pixels + width * height);
    for (auto& pixel : band) pixel &= 0xFFFFFF;
    return band;
}

// How many pixels of the window's top band differ from the colour, as they
// are at this moment; -1 when they cannot be read.
int pixels_unlike(HWND window, int colour) {
    const auto band = top_band(window);
    if (band.empty()) return -1;
    const COLORREF c = ::GetSysColor(colour);
    const uint32_t background = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    return static_cast<int>(std::ranges::count_if(band, [&](uint32_t pixel) { return pixel != background; }));
}

// How many pixels of the window's top band are as dark as text, grey text
// too: a box or mark whose text is missing has none, whatever background of
// the viewer's shows there.
int text_pixels(HWND window) {
    const auto band = top_band(window);
    if (band.empty()) return -1;
    return static_cast<int>(std::ranges::count_if(band, [](uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) < 0xE0 && ((pixel >> 8) & 0xFF) < 0xE0 && (pixel & 0xFF) < 0xE0;
    }));
}

// How many pixels of the list's top band differ from the window colour, as
// painted now.
int inked_pixels(HWND list) {
    ::UpdateWindow(list);
    return pixels_unlike(list, COLOR_WINDOW);
}

// The pixels of the list, of the search box and of the search's mark, read
// on a thread of their own as often as it can while the test changes the
// rows: under Wine a window's pixels reach the screen whenever any thread of
// the program waits for a message, as this one does before each reading, so
// whatever the pixels are between two drawing steps may be seen.
class PixelWatch {
public:
    PixelWatch(HWND list, HWND mark, HWND box) : thread_([this, list, mark, box] { run(list, mark, box); }) {}
    ~PixelWatch() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<int> readings = 0, blank_list = 0, marks = 0, blank_marks = 0, blank_boxes = 0;

private:
    void run(HWND list, HWND mark, HWND box) {
        while (!stop_) {
            MSG message;
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            ++readings;
            if (pixels_unlike(list, COLOR_WINDOW) == 0) ++blank_list;
            if (text_pixels(box) == 0) ++blank_boxes;
            if (!::IsWindowVisible(mark)) continue;
            const bool blank = text_pixels(mark) == 0;
            if (!::IsWindowVisible(mark)) continue;
            ++marks;
            if (blank) ++blank_marks;
        }
    }
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// The worker played by the test, as a copy arrives while a search shows
// entries with texts too long to keep: answers given before every text was
// read never move the user's selection and say that the search is still
// reading; Delete then removes the entry the user selected.
// The worker reads texts ahead beside the user interface; a search on its
// way to it has the turn from the look at the store on, and a search that
// never reaches a pass keeps it only for a moment.
TEST_F(RefreshViewerTest, ASearchOnItsWayHasTheTurnBeforeTheReadingAhead) {
    auto [ui_ends, worker] = search::make_search_channels();
    app->search_channels = std::move(ui_ends);
    capture(1);
    ::ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(worker.turn);
    EXPECT_FALSE(worker.turn->held());

    // Held for 250 ms: a machine so busy that the look at the store outlasts
    // that has nothing to tell here.
    const auto sent_at = std::chrono::steady_clock::now();
    app->search_changed(window, "entry");
    const bool held = worker.turn->held();
    if (std::chrono::steady_clock::now() - sent_at < std::chrono::milliseconds(200)) {
        EXPECT_TRUE(held) << "the reading ahead waits for the search sent";
    }
    ASSERT_TRUE(worker.requests.try_recv());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (worker.turn->held() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(worker.turn->held()) << "no pass took the search up: the turn comes back on its own";

    app->search_changed(window, "");  // no search to send: the list shows the history
    EXPECT_FALSE(worker.turn->held());
}

// Shown without a search, the idle viewer takes from the store what a
// search will look at, so that the first key does not; a store changed
// since is looked at again, and a hidden viewer holds nothing of it.
TEST_F(RefreshViewerTest, TheIdleViewerTakesWhatTheFirstKeyLooksAtAsTheStoreIsNow) {
    play_workers();
    capture(1);
    capture(2);
    ::ShowWindow(window, SW_SHOW);
    test::pump_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(app->search_list);
    EXPECT_FALSE(worker->turn->held()) << "the reading ahead waits no longer once it is taken";
    const auto taken = app->search_list->candidates;
    ASSERT_EQ(taken->size(), 2u);

    app->search_changed(window, "entry");
    auto request = worker->requests.try_recv();
    ASSERT_TRUE(request);
    EXPECT_EQ(std::get<search::Search>(*request).candidates, taken) << "the key looked at the store again";

    // Cleared, the search leaves the list to the history; a capture
    // meanwhile is among what the next key looks at, and is not taken at
    // once itself.
    app->search_changed(window, "");
    test::pump_for(std::chrono::milliseconds(100));
    capture(3);
    app->process_pending(window);
    test::pump_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(app->search_list) << "taken again at each capture";
    app->search_changed(window, "entry 3");
    request = worker->requests.try_recv();
    ASSERT_TRUE(request);
    EXPECT_EQ(std::get<search::Search>(*request).candidates->size(), 3u);

    app->search_changed(window, "");
    ::ShowWindow(window, SW_HIDE);
    test::pump_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(app->search_list) << "nothing kept for a search while hidden";
}

// What the first key would look at is taken once for each scope (the
// history, the pinned items) while the store is unchanged: choosing a node
// again, another of the same scope or one of the other scope and back, and
// emptying the search take no copy again; a store changed since does.
TEST_F(RefreshViewerTest, ANodeChosenAgainWithTheSameScopeAndRevisionTakesNoSecondCopy) {
    play_workers();
    capture(1);
    capture(2);
    change_store([](store::StoreData& data) {
        store::EntryMeta item;
        item.id = id(9);
        item.preview = "pinned";
        data.pinned.push_back(store::PinnedNode{std::move(item)});
    });
    ::ShowWindow(window, SW_SHOW);
    test::pump_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(app->search_list);
    // Held here, the copies taken first keep their address.
    const auto history = app->search_list->candidates;
    ASSERT_EQ(history->size(), 2u);

    const auto choose_node = [this](const NodeKey& key) {
        app->node_selected(window, key);
        test::pump_for(std::chrono::milliseconds(100));
        return app->search_list ? app->search_list->candidates : nullptr;
    };
    EXPECT_EQ(choose_node(NodeKey::history_root()).get(), history.get());
    app->search_changed(window, "entry");
    app->search_changed(window, "");
    test::pump_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(app->search_list);
    EXPECT_EQ(app->search_list->candidates.get(), history.get()) << "taken again as the search was emptied";

    const auto pinned = choose_node(NodeKey::pinned_root());
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->size(), 1u) << "the pinned items";
    EXPECT_EQ(choose_node(NodeKey::pinned_root()).get(), pinned.get());
    EXPECT_EQ(choose_node(NodeKey::history_root()).get(), history.get());
    app->search_changed(window, "pinned");
    EXPECT_EQ(choose_node(NodeKey::pinned_root()).get(), pinned.get()) << "a search at the other scope's node";
    app->search_changed(window, "");

    capture(3);
    app->process_pending(window);
    const auto after_capture = choose_node(NodeKey::history_root());
    ASSERT_TRUE(after_capture);
    EXPECT_EQ(after_capture->size(), 3u) << "the store as it is now";
}

TEST_F(RefreshViewerTest, EarlyAnswersKeepTheSelectionAndSayTheSearchIsStillReading) {
    play_workers();
    for (uint8_t n = 1; n <= 6; ++n) capture(n);  // 1 to 4 with long texts, 5 and 6 with short ones
    ::ShowWindow(window, SW_SHOW);
    HWND mark = ::GetDlgItem(window, viewer::IDC_VIEWER_SEARCH_MARK);
    ASSERT_TRUE(mark);
    const auto mark_shown = [&] { return ::IsWindowVisible(mark) != FALSE; };
    const std::vector<store::EntryId> all{id(6), id(5), id(4), id(3), id(2), id(1)};

    app->search_changed(window, "needle");
    answer(all);
    ASSERT_EQ(row_count(), 6);
    EXPECT_FALSE(mark_shown());
    choose(id(3));

    // A copy elsewhere sends the search again; its first answer has looked
    // only at the short texts.
    capture(7);
    app->process_pending(window);
    answer({id(6), id(5)}, {id(7), id(4), id(3), id(2), id(1)});
    EXPECT_EQ(row_count(), 6) << "the rows it has not looked at again stay";
    EXPECT_EQ(selected_id(), id(3));
    EXPECT_TRUE(mark_shown());
    wchar_t text[32] = {};
    ::GetWindowTextW(mark, text, 32);
    EXPECT_EQ(utf::narrow(text), "検索中…");
    RECT box{}, beside{};
    ::GetWindowRect(::GetDlgItem(window, viewer::IDC_VIEWER_SEARCH), &box);
    ::GetWindowRect(mark, &beside);
    EXPECT_EQ(box.right, beside.left) << "the mark stands right of the search box";
    EXPECT_EQ(box.top, beside.top);
    answer(all);
    EXPECT_EQ(selected_id(), id(3));
    EXPECT_FALSE(mark_shown());

    ::SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    auto sent = ops->try_recv();
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, (ops::OpRequest{ops::DeleteItem{ops::EntrySource::History, id(3)}}));

    // The selected entry leaves as soon as an answer has looked at it and
    // found that it does not match, and then as with any refresh: the row
    // at its place is selected.
    choose(id(4));
    capture(8);
    app->process_pending(window);
    answer({id(6)}, {id(8), id(5)});
    EXPECT_EQ(row_count(), 2) << "6, and 5 not looked at again; 4 was looked at";
    EXPECT_EQ(selected_id(), id(5));
    answer({id(6), id(5), id(2)});
    EXPECT_EQ(selected_id(), id(5));

    // Another text: the rows of the last one do not stand for its answer.
    // The entry selected before it, not looked at yet, stays shown; its
    // first match is selected.
    app->search_changed(window, "pin");
    answer({id(1)}, {id(8), id(7), id(6), id(5)});
    EXPECT_EQ(row_count(), 2) << "its match and the selected entry, not looked at yet";
    EXPECT_EQ(selected_id(), id(1));
}

// The worker played by the test: a new search whose early answer has looked
// at the selected entry and found that it does not match shows it no more
// and selects its first match, not a row it has merely not looked at yet;
// Delete then acts on that match.
TEST_F(RefreshViewerTest, ANewSearchDropsTheSelectedEntryOnceRuledOutAndSelectsItsFirstMatch) {
    play_workers();
    for (uint8_t n = 1; n <= 6; ++n) capture(n);
    ::ShowWindow(window, SW_SHOW);
    app->search_changed(window, "ent");
    answer({id(6), id(5), id(4), id(3), id(2), id(1)});
    choose(id(4));

    // Typing on: the rows shown for "ent" that the answer has not looked at
    // yet stay, the selected 4 was looked at.
    app->search_changed(window, "entr");
    answer({id(5), id(2)}, {id(6), id(3)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(6), id(5), id(3), id(2)}));
    EXPECT_EQ(selected_id(), id(5)) << "the first match";
    ::SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    auto sent = ops->try_recv();
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, (ops::OpRequest{ops::DeleteItem{ops::EntrySource::History, id(5)}}));

    // A row not looked at yet stays selected while it is not, and goes once
    // it is and does not match.
    viewer::set_row_state(list, -1, 0);
    viewer::set_row_state(list, 2, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(selected_id(), id(3));
    answer({id(5), id(2)}, {id(3)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(5), id(3), id(2)}));
    EXPECT_EQ(selected_id(), id(3));
    answer({id(5), id(2)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(5), id(2)}));
    EXPECT_EQ(selected_id(), id(5));
}

// A new search whose first answers are empty selects its first row as soon
// as it has one; an empty list says whether the search still reads or found
// nothing.
TEST_F(RefreshViewerTest, ANewSearchSelectsItsFirstRowOnceItHasOne) {
    auto [ui_ends, worker] = search::make_search_channels();
    app->search_channels = std::move(ui_ends);
    for (uint8_t n = 1; n <= 3; ++n) capture(n);
    ::ShowWindow(window, SW_SHOW);
    const auto* state = viewer::find_viewer_state(window);
    viewer::refresh_list(window, {}, false);  // as an empty list right after start
    EXPECT_EQ(inked_pixels(list), 0) << "a node's empty list says nothing";

    app->search_changed(window, "entry");
    const auto generation = app->pending_search->generation;
    worker.results.send({{}, generation, false, {id(3), id(2), id(1)}});
    app->process_pending(window);
    EXPECT_EQ(row_count(), 0);
    EXPECT_EQ(state->search_progress, viewer::SearchProgress::Reading);
    EXPECT_GT(inked_pixels(list), 0) << "検索中…";
    worker.results.send({{}, generation, false, {id(1)}});
    app->process_pending(window);
    worker.results.send({{id(2), id(1)}, generation});
    app->process_pending(window);
    EXPECT_EQ(row_count(), 2);
    EXPECT_EQ(selected_id(), id(2));

    app->search_changed(window, "nowhere");
    worker.results.send({{}, app->pending_search->generation});
    app->process_pending(window);
    EXPECT_EQ(row_count(), 0);
    EXPECT_EQ(state->search_progress, viewer::SearchProgress::Done);
    EXPECT_GT(inked_pixels(list), 0) << "一致する項目はありません";
    app->search_changed(window, "");
    EXPECT_EQ(state->search_progress, viewer::SearchProgress::None);
}

// The worker played by the test, its answers completed as texts are read in
// another order than the list's (one past the mebibyte that the search keeps
// is read last). Until the user chooses a row after a search began, each
// answer selects its first match: not the row an earlier answer selected,
// nor an entry it has not looked at yet; the entry the user chose before the
// search stays shown while not looked at, and is selected once known to
// match. A row the user chooses meanwhile stays theirs. Enter and Delete act
// on the selected row.
TEST_F(RefreshViewerTest, UntilTheUserChoosesARowEachAnswerSelectsItsFirstMatch) {
    play_workers();
    for (uint8_t n = 1; n <= 6; ++n) capture(n);  // listed 6 to 1
    ::ShowWindow(window, SW_SHOW);
    const auto key_sends = [&](UINT key) -> std::optional<ops::OpRequest> {
        ::SendMessageW(list, WM_KEYDOWN, key, 0);
        return ops->try_recv();
    };
    using ops::EntrySource;
    ASSERT_EQ(selected_id(), id(6)) << "the history's first row, no one's choice";

    // 6 looked at and not matching; 5 not read yet.
    app->search_changed(window, "needle");
    answer({id(4)}, {id(5), id(3)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(4)}));
    EXPECT_EQ(selected_id(), id(4));
    answer({id(5), id(4)});
    EXPECT_EQ(selected_id(), id(5)) << "the complete answer's first match, above the one the first answer chose";
    EXPECT_EQ(key_sends(VK_RETURN), (ops::OpRequest{ops::SendEntry{EntrySource::History, id(5)}}));

    // Typing on: the row selected for the last text is no one's choice either.
    app->search_changed(window, "needl");
    answer({id(4)}, {id(6), id(5)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(5), id(4)})) << "5 shown for the last text, not looked at yet";
    EXPECT_EQ(selected_id(), id(4));
    answer({id(6), id(5), id(4)});
    EXPECT_EQ(selected_id(), id(6));

    // The user's choice before a search: shown, not selected, while not
    // looked at; selected once known to match.
    app->search_changed(window, "");
    choose(id(3));
    app->search_changed(window, "pin");
    answer({id(4)}, {id(3), id(2), id(1)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(4), id(3)}));
    EXPECT_EQ(selected_id(), id(4));
    EXPECT_EQ(key_sends(VK_DELETE), (ops::OpRequest{ops::DeleteItem{EntrySource::History, id(4)}}));
    answer({id(4), id(3)});
    EXPECT_EQ(selected_id(), id(3));
    // Typing on, and 3 found not to match once read.
    app->search_changed(window, "pink");
    answer({id(2)}, {id(3), id(1)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(3), id(2)}));
    EXPECT_EQ(selected_id(), id(2));
    answer({id(2)});
    EXPECT_EQ(listed(), (std::vector<store::EntryId>{id(2)}));
    EXPECT_EQ(selected_id(), id(2));

    // A row the user chooses after the search began stays theirs while it
    // stands, through the answer that puts matches above it.
    app->search_changed(window, "e");
    answer({id(4), id(2)}, {id(6), id(5), id(3), id(1)});
    EXPECT_EQ(selected_id(), id(4));
    choose(id(2));
    answer({id(4), id(2)}, {id(6)});
    EXPECT_EQ(selected_id(), id(2));
    answer({id(6), id(5), id(4), id(2)});
    EXPECT_EQ(selected_id(), id(2));
    EXPECT_EQ(key_sends(VK_RETURN), (ops::OpRequest{ops::SendEntry{EntrySource::History, id(2)}}));

    // A click on the row an answer selected is the user's choice as well,
    // though it changes no selection.
    app->search_changed(window, "needle");
    answer({id(4)}, {id(5), id(3)});
    EXPECT_EQ(selected_id(), id(4));
    click(id(4));
    answer({id(5), id(4)});
    EXPECT_EQ(selected_id(), id(4));
}

// The worker played by the test: answers that change the rows, early ones
// with 「検索中…」 and complete ones, while another thread reads the pixels.
// The list always has rows, and never shows none; the search box holds the
// text typed and is never seen without it, nor the mark without its text, as
// the mark comes and goes; right after each answer, before anything else is
// painted, both show their texts.
TEST_F(RefreshViewerTest, TheListNeverBlanksBetweenAnswersAndTheSearchRowShowsWhole) {
    auto [ui_ends, worker] = search::make_search_channels();
    app->search_channels = std::move(ui_ends);
    for (uint8_t n = 1; n <= 40; ++n) capture(n);
    ::ShowWindow(window, SW_SHOW);
    HWND mark = ::GetDlgItem(window, viewer::IDC_VIEWER_SEARCH_MARK);
    HWND box = ::GetDlgItem(window, viewer::IDC_VIEWER_SEARCH);
    ::SetWindowTextW(box, L"entry");
    ::KillTimer(window, 1);  // the test starts each search itself
    ::SetFocus(list);        // no caret in the box
    ::UpdateWindow(window);
    std::vector<store::EntryId> all, odd, even;
    for (uint8_t n = 40; n >= 1; --n) {
        all.push_back(id(n));
        (n % 2 ? odd : even).push_back(id(n));
    }
    const auto pump = [] {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    };
    int unpainted_boxes = 0, unpainted_marks = 0;
    const auto take = [&](search::SearchResults answer) {
        worker.results.send(std::move(answer));
        app->process_pending(window);
        unpainted_boxes += text_pixels(box) == 0;
        unpainted_marks += ::IsWindowVisible(mark) && text_pixels(mark) == 0;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    app->search_changed(window, "en");
    take({all, app->pending_search->generation});
    PixelWatch watch(list, mark, box);
    for (int round = 0; round < 30; ++round) {
        app->search_changed(window, round % 2 ? "entry" : "entr");
        const auto generation = app->pending_search->generation;
        take({round % 3 ? odd : even, generation, false, round % 3 ? even : odd});
        take({round % 3 ? even : all, generation});
    }
    watch.stop();

    EXPECT_GT(watch.readings, 20);
    EXPECT_GT(watch.marks, 0) << "the mark was seen";
    EXPECT_EQ(watch.blank_list, 0) << "of " << watch.readings << " readings";
    EXPECT_EQ(watch.blank_boxes, 0) << "of " << watch.readings << " readings";
    EXPECT_EQ(watch.blank_marks, 0) << "of " << watch.marks << " readings of the mark";
    EXPECT_EQ(unpainted_boxes, 0) << "of 61 answers";
    EXPECT_EQ(unpainted_marks, 0) << "of 30 early answers";
}

TEST_F(RefreshViewerTest, TheListIsRefreshedBeforeNoticesAreShown) {
    ::ShowWindow(window, SW_SHOW);
    capture(1);
    app::post_notice(*app->notice_sink, app::ActionFailed{app::ActionKind::Move, "a"});
    app::post_notice(*app->notice_sink, app::ActionFailed{app::ActionKind::Delete, "b"});
    app->process_pending(window);
    EXPECT_EQ(shown, std::vector<std::string>{"移動できませんでした: a\n削除できませんでした: b | rows 1"});

    // While a menu is open the notices wait, the list does not.
    shown.clear();
    viewer::find_viewer_state(window)->menu_open = true;
    capture(2);
    app::post_notice(*app->notice_sink, app::ActionFailed{app::ActionKind::Move, "c"});
    app->process_pending(window);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(row_count(), 2);
    viewer::find_viewer_state(window)->menu_open = false;
    app->process_pending(window);
    EXPECT_EQ(shown, std::vector<std::string>{"移動できませんでした: c | rows 2"});
}

// A paragraph of words without a line break, as wide as the box allows.
std::u16string paragraph(size_t size) {
    std::u16string text;
    text.reserve(size + 16);
    for (size_t n = 0; text.size() < size; ++n) {
        const auto word = std::to_string(1'000'000 + n * 7919 % 1'000'000).substr(0, 2 + n % 6);
        text += u'w';
        text.append(word.begin(), word.end());
        text += u' ';
    }
    text.resize(size);
    return text;
}

std::vector<uint8_t> unicode_text(const std::u16string& text) {
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
}

// The user-interface thread's own time: what it did, whatever else the
// machine runs meanwhile.
std::chrono::milliseconds thread_time() {
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) { return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    return std::chrono::milliseconds((ticks(kernel) + ticks(user)) / 10'000);
}

// Shown again with a paragraph of 65,536 characters selected among 10,000
// entries, the viewer is drawn and takes keys as with a short text selected;
// the paragraph then comes in as after a selection.
TEST_F(RefreshViewerTest, AShowWithALongParagraphSelectedIsDrawnAndTakesKeysAtOnce) {
    const std::u16string long_text = paragraph(65536);
    change_store([&](store::StoreData& d) {
        for (uint8_t n = 0; d.history.size() < 9'999; ++n) {
            store::HistoryEntry entry;
            entry.meta.id = id(n);
            entry.meta.id.bytes[1] = static_cast<uint8_t>(d.history.size() >> 8);
            entry.meta.id.bytes[2] = static_cast<uint8_t>(d.history.size());
            entry.meta.preview = "short " + std::to_string(d.history.size());
            d.history.push_back(std::move(entry));
        }
        store::HistoryEntry entry;
        entry.meta.id = id(255);
        entry.meta.preview = "w...";
        entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
            std::vector<store::StoredFormat>{{"CF_UNICODETEXT", unicode_text(long_text), CF_UNICODETEXT}});
        d.history.push_front(std::move(entry));
    });
    auto* state = viewer::find_viewer_state(window);
    HWND box = ::GetDlgItem(window, viewer::IDC_VIEWER_TEXT_PREVIEW);
    const std::wstring whole(long_text.begin(), long_text.end());
    const auto filled = [&] { return !state->preview_fill.pending() && ::IsWindowVisible(box); };
    ::ShowWindow(window, SW_SHOW);
    ::SetFocus(list);
    ASSERT_TRUE(test::pump_until(filled));
    ASSERT_EQ(selected_id(), id(255));
    ::ShowWindow(window, SW_HIDE);
    test::pump_for(std::chrono::milliseconds(0));

    // The thread's messages one at a time, each followed by `done`.
    const auto serve_until = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + test::kDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            MSG msg;
            if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        return true;
    };
    const auto drawn = [&] {
        if (!::IsWindowVisible(window) || ::GetUpdateRect(window, nullptr, FALSE)) return false;
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) return false;
        return true;
    };
    const auto shown_at = thread_time();
    ::ShowWindow(window, SW_SHOW);
    ::SetFocus(list);
    ASSERT_TRUE(serve_until(drawn));
    EXPECT_EQ(selected_id(), id(255));
    // Keys typed once it is drawn, none lost.
    const auto key = [&](UINT vk) {
        ::PostMessageW(list, WM_KEYDOWN, vk, 1);
        ::PostMessageW(list, WM_KEYUP, vk, 1 | (1u << 30) | (1u << 31));
    };
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_UP);
    bool down_twice = false;
    ASSERT_TRUE(serve_until([&] {
        down_twice = down_twice || selected_index() == 2;
        return down_twice && selected_index() == 1 && !::PeekMessageW(nullptr, list, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
    }));
    // Some 50 to 110 ms of the thread, 10,000 entries listed; the paragraph
    // put in whole during the show took it over a second.
    const auto took = thread_time() - shown_at;
    EXPECT_LT(took, std::chrono::milliseconds(400)) << "the show, its paint and the keys took the thread that long";

    // The paragraph comes in as after a selection.
    key(VK_UP);
    ASSERT_TRUE(test::pump_until([&] { return selected_index() == 0 && filled(); }));
    EXPECT_EQ(::GetWindowTextLengthW(box), static_cast<int>(whole.size()));
}

// Texts of 1,000,000 and 14,000,000 characters, each beginning with a line
// of its own, as the user meets them: selected, deleted, passed over with
// the keys, filtered out by an answer. In every frame drawn the preview
// shows the selected entry's text whole (its first line, and a scroll bar
// for all of it), or an empty box while that text goes in; never another
// entry's text, never a part of its own. The row drawn selected and the
// preview drawn are the same entry's after every message, and the box's
// pixels, read by another thread all along, show its text whenever it is
// visible: never erased.
TEST_F(RefreshViewerTest, EveryFrameShowsTheSelectedEntrysWholeTextOrAnEmptyBox) {
    play_workers();
    // Lines of 64 units, or one paragraph after the first line.
    const auto long_text = [](const std::u16string& first, char16_t mark, size_t size, bool lines) {
        std::u16string text = first + u"\r\n";
        const std::u16string line = lines ? std::u16string(62, mark) + u"\r\n" : std::u16string(64, mark);
        text.reserve(size + line.size());
        while (text.size() < size) text += line;
        text.resize(size);
        return text;
    };
    struct Text {
        uint8_t n;
        std::u16string text;
    };
    const Text texts[] = {
        {1, long_text(u"first: a million in lines", u'あ', 1'000'000, true)},
        {2, long_text(u"second: fourteen million in one paragraph", u'い', 14'000'000, false)},
        {3, long_text(u"third: a million in lines", u'う', 1'000'000, true)},
        {4, u"fourth: short"},
    };
    std::unordered_map<store::EntryId, std::wstring> first_lines;
    for (const auto& t : texts) {
        const std::u16string first = t.text.substr(0, t.text.find(u'\r'));
        first_lines[id(t.n)] = std::wstring(first.begin(), first.end());
        change_store([&](store::StoreData& d) {
            store::HistoryEntry entry;
            entry.meta.id = id(t.n);
            entry.meta.preview = utf::narrow(first_lines[id(t.n)]);
            std::vector<uint8_t> bytes((t.text.size() + 1) * 2, 0);
            std::memcpy(bytes.data(), t.text.data(), t.text.size() * 2);
            entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
                std::vector<store::StoredFormat>{{"CF_UNICODETEXT", std::move(bytes), CF_UNICODETEXT}});
            d.history.push_back(std::move(entry));
        });
    }
    ::ShowWindow(window, SW_SHOW);
    ::SetFocus(list);
    auto* state = viewer::find_viewer_state(window);
    HWND box = ::GetDlgItem(window, viewer::IDC_VIEWER_TEXT_PREVIEW);
    HWND empty_box = ::GetDlgItem(window, viewer::IDC_VIEWER_IMAGE_PREVIEW);

    // What the box shows, read back without asking for its text (which
    // would have it filled first).
    struct Shown {
        std::wstring first_line;
        LRESULT lines = 0;
        int scroll_max = 0;
        UINT scroll_page = 0;
    };
    const auto first_line = [&] {
        wchar_t line[256] = {};
        line[0] = 255;
        const auto got = ::SendMessageW(box, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
        return std::wstring(line, static_cast<size_t>(got));
    };
    const auto shown = [&] {
        Shown s;
        s.first_line = first_line();
        s.lines = ::SendMessageW(box, EM_GETLINECOUNT, 0, 0);
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE};
        if (::GetScrollInfo(box, SB_VERT, &info)) {
            s.scroll_max = info.nMax;
            s.scroll_page = info.nPage;
        }
        return s;
    };
    const auto box_shown = [&] { return (::GetWindowLongPtrW(box, GWL_STYLE) & WS_VISIBLE) != 0; };
    // Serves the viewer until its preview is settled; `between` plays the
    // actions worker.
    const auto serve = [&](const std::function<void(const MSG&)>& frame, const std::function<void()>& between) {
        const auto deadline = std::chrono::steady_clock::now() + test::kDeadline;
        while (std::chrono::steady_clock::now() < deadline) {
            if (between) between();
            MSG msg;
            if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                if (frame) frame(msg);
                continue;
            }
            if (!state->preview_fill.pending()) return true;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return false;
    };

    // The whole of each preview, as the box shows it once settled.
    app->process_pending(window);
    ASSERT_EQ(row_count(), 4);
    std::unordered_map<store::EntryId, Shown> whole;
    for (const auto& t : texts) {
        choose(id(t.n));
        ASSERT_TRUE(serve({}, {}));
        ASSERT_TRUE(box_shown());
        whole[id(t.n)] = shown();
        ASSERT_EQ(whole[id(t.n)].first_line, first_lines[id(t.n)]);
    }
    ASSERT_GT(whole[id(2)].lines, 100) << "the paragraph is wrapped";
    ASSERT_GT(whole[id(1)].scroll_max, 100);

    // The rows as last drawn: the selected entry when the list had nothing
    // left to paint.
    std::optional<store::EntryId> drawn_row;
    int same_paint_checks = 0;
    const auto check_same_paint = [&] {
        if (!::GetUpdateRect(list, nullptr, FALSE)) drawn_row = selected_id();
        if (!drawn_row || !box_shown() || ::GetUpdateRect(box, nullptr, FALSE)) return;
        ++same_paint_checks;
        EXPECT_EQ(first_line(), first_lines[*drawn_row]) << "the row drawn and the preview drawn are one entry's";
    };

    int frames = 0, empty_frames = 0;
    std::string step;
    const auto check = [&](const MSG& msg) {
        check_same_paint();
        if (msg.message != WM_PAINT) return;
        ++frames;
        const auto selected = selected_id();
        if (!selected) return;
        SCOPED_TRACE(step + ", frame " + std::to_string(frames));
        if (!box_shown()) {
            ++empty_frames;
            EXPECT_TRUE(::GetWindowLongPtrW(empty_box, GWL_STYLE) & WS_VISIBLE) << "an empty box in the preview's place";
            EXPECT_FALSE(state->model.use()->preview_bitmap);
            return;
        }
        const Shown now = shown(), all = whole[*selected];
        EXPECT_EQ(now.first_line, first_lines[*selected]) << "the selected entry's own text";
        EXPECT_EQ(now.lines, all.lines) << "the whole of it";
        EXPECT_EQ(now.scroll_max, all.scroll_max) << "a scroll bar for all of it";
        EXPECT_EQ(now.scroll_page, all.scroll_page);
    };
    // Delete goes to the actions worker, which takes the entry out and wakes
    // the viewer.
    const auto actions_worker = [&] {
        while (auto request = ops->try_recv()) {
            const auto* deleted = std::get_if<ops::DeleteItem>(&*request);
            if (!deleted) continue;
            change_store([&](store::StoreData& d) {
                std::erase_if(d.history, [&](const store::HistoryEntry& e) { return e.meta.id == deleted->id; });
            });
            ::PostMessageW(window, app::WM_APP_WAKE, 0, 0);
        }
    };
    const auto key = [&](UINT vk) { ::PostMessageW(list, WM_KEYDOWN, vk, 1); };
    // The program's other threads wake the viewer now and then, as captures
    // and the workers' answers do.
    std::atomic<bool> waking = true;
    std::thread waker([&] {
        while (waking) {
            ::PostMessageW(window, app::WM_APP_WAKE, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    struct Join {
        std::atomic<bool>& waking;
        std::thread& thread;
        ~Join() {
            waking = false;
            thread.join();
        }
    } join{waking, waker};

    // The box's first line as the screen has it, read all along: a strip of
    // one colour is a box without its text.
    TEXTMETRICW metrics{};
    {
        HDC dc = ::GetDC(box);
        const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(box, WM_GETFONT, 0, 0)));
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(box, dc);
    }
    RECT client{};
    ::GetClientRect(box, &client);
    const int strip_width = std::min<int>(client.right, 200), strip_height = std::max<int>(metrics.tmHeight, 4);
    std::atomic<int> readings = 0, erased = 0;
    std::atomic<bool> reading = true;
    std::thread reader([&] {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), strip_width, -strip_height, 1, 32, BI_RGB};
        void* bits = nullptr;
        HDC memory = ::CreateCompatibleDC(nullptr);
        HBITMAP strip = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = ::SelectObject(memory, strip);
        const auto* pixels = static_cast<const uint32_t*>(bits);
        while (reading) {
            const bool visible = ::IsWindowVisible(box);
            if (visible) {
                HDC dc = ::GetDC(box);
                ::BitBlt(memory, 0, 0, strip_width, strip_height, dc, 2, 1, SRCCOPY);
                ::ReleaseDC(box, dc);
                ::GdiFlush();
            }
            if (visible && ::IsWindowVisible(box)) {
                ++readings;
                const bool one_colour = std::all_of(pixels, pixels + strip_width * strip_height,
                                                    [&](uint32_t p) { return p == pixels[0]; });
                if (one_colour) ++erased;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::SelectObject(memory, old);
        ::DeleteObject(strip);
        ::DeleteDC(memory);
    });
    struct JoinReader {
        std::atomic<bool>& reading;
        std::thread& thread;
        ~JoinReader() {
            reading = false;
            if (thread.joinable()) thread.join();
        }
    } join_reader{reading, reader};

    step = "selected with a click";
    ::SetFocus(list);
    click(id(1));
    ASSERT_TRUE(serve(check, {}));
    EXPECT_EQ(selected_id(), id(1));

    step = "the next row with the keys, and back and forth while it goes in";
    key(VK_DOWN);
    ASSERT_TRUE(serve(check, {}));
    EXPECT_EQ(selected_id(), id(2));
    key(VK_UP);
    key(VK_DOWN);
    key(VK_UP);
    ASSERT_TRUE(serve(check, {}));
    EXPECT_EQ(selected_id(), id(1));

    step = "deleted, the next entry of fourteen million taking its place";
    key(VK_DELETE);
    ASSERT_TRUE(serve(check, actions_worker));
    ASSERT_EQ(row_count(), 3);
    EXPECT_EQ(selected_id(), id(2));
    EXPECT_TRUE(box_shown());

    step = "an answer that leaves the selected entry out";
    app->search_changed(window, "third");
    worker->results.send({{id(3)}, app->pending_search->generation, true, {}});
    ::PostMessageW(window, app::WM_APP_WAKE, 0, 0);
    ASSERT_TRUE(serve(check, {}));
    EXPECT_EQ(selected_id(), id(3));
    EXPECT_TRUE(box_shown());
    EXPECT_EQ(shown().lines, whole[id(3)].lines);

    EXPECT_GT(frames, 0);
    EXPECT_GT(empty_frames, 0) << "a long text is put in while the box is hidden";
    EXPECT_GT(same_paint_checks, 0);
    reading = false;
    reader.join();
    EXPECT_GT(readings.load(), 0);
    EXPECT_EQ(erased.load(), 0) << "the visible box seen without its text, of " << readings.load() << " readings";
}

}  // namespace
