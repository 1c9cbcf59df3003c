// The viewer's two workers started and joined as the program does it: what
// is typed into the real search box filters the list through the search
// worker, and the selected row's text reaches the preview.
#include "app/viewer_workers.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/app.hpp"
#include "app_fixture.hpp"
#include "config/config_file.hpp"
#include "store/store_open.hpp"
#include "store/store_test_helpers.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"

namespace {

class ViewerWorkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::open_app(dir.path(), config, app);
        if (HasFatalFailure()) return;
        auto made = viewer::create_viewer(app, {600, 500, std::nullopt, false});
        ASSERT_TRUE(made) << made.error();
        window = *made;
        list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
        app::start_viewer_workers(*app, window);
    }
    void TearDown() override {
        if (!window) return;
        // The order of the program's end: the search worker, the viewer, the loader.
        app::stop_search_worker(*app);
        viewer::find_viewer_state(window)->closing = true;
        viewer::destroy_viewer(window);
        app::join_image_loader(*app);
        EXPECT_FALSE(app->viewer_workers->search || app->viewer_workers->images) << "both were joined";
    }

    // A text captured in this run, held in memory only.
    void capture(uint8_t n, const std::u16string& text) {
        auto data = app->store->lock_data();
        ASSERT_TRUE(data);
        store::HistoryEntry entry;
        entry.meta.id = store_test::id(n);
        entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
            std::vector<store::StoredFormat>{store_test::format("CF_UNICODETEXT", store_test::utf16(text), CF_UNICODETEXT)});
        (*data)->history.push_front(std::move(entry));
        ++(*data)->revision;
    }
    void type(HWND box, std::wstring_view keys) {
        for (wchar_t key : keys) ::SendMessageW(box, WM_CHAR, key, 1);
    }
    int rows() const { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
    std::wstring preview_text() const {
        HWND text = ::GetDlgItem(window, viewer::IDC_VIEWER_TEXT_PREVIEW);
        wchar_t buffer[64] = {};
        ::GetWindowTextW(text, buffer, 64);
        return buffer;
    }

    test::TempDir dir;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<app::App> app;
    HWND window = nullptr, list = nullptr;
};

TEST_F(ViewerWorkersTest, TypingInTheSearchBoxFiltersTheListAfterThePause) {
    capture(1, u"りんごジュース");
    capture(2, u"みかん");
    capture(3, u"青りんご");
    ::ShowWindow(window, SW_SHOW);
    ASSERT_EQ(rows(), 3);

    HWND search = ::GetDlgItem(window, viewer::IDC_VIEWER_SEARCH);
    type(search, L"りんご");  // three keys before the pause: one search
    ASSERT_TRUE(test::pump_until([&] { return rows() == 2; }));
    EXPECT_EQ(app->search_generation, 1u);
    EXPECT_FALSE(app->pending_search);
    EXPECT_TRUE(test::pump_until([&] { return preview_text() == L"青りんご"; })) << "the first row is selected and shown";

    ::SetWindowTextW(search, L"");
    ASSERT_TRUE(test::pump_until([&] { return rows() == 3; }));
    EXPECT_EQ(app->search_generation, 1u) << "an empty search lists without the worker";
}

}  // namespace
