#pragma once

// An App over a real store in a temporary data folder, with the boxes it
// would show recorded instead, and, on request, its real viewer window.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "config/config_file.hpp"
#include "store/store_open.hpp"
#include "support/temp_dir.hpp"
#include "viewer/viewer_create.hpp"

namespace app_test {

// Default settings, a real store opened in `folder`, and the App over them.
inline void open_app(const std::filesystem::path& folder, std::shared_ptr<config::SharedConfig>& config,
                     std::shared_ptr<app::App>& app) {
    config = config::make_shared_config(config::Config{});
    auto opened = store::open_store(folder, config);
    ASSERT_TRUE(opened);
    app = app::make_app(config, config::config_file_path(folder), *opened);
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        open_app(dir.path(), config, app);
        if (HasFatalFailure()) return;
        app->show_message = [this](HWND, const std::string& text) { shown.push_back(text); };
        app->show_viewer = [this](HWND) { shown.push_back("<viewer shown>"); };
        app::set_notice_sink(*app, app::make_notice_sink([] {}));
    }

    void TearDown() override {
        if (viewer && ::IsWindow(viewer)) viewer::destroy_viewer(viewer);
    }

    // The viewer window with the App as its host, hidden as start-up makes it.
    HWND make_viewer() {
        auto made = viewer::create_viewer(app, viewer::viewer_settings(config->snapshot()));
        EXPECT_TRUE(made) << made.error();
        viewer = made.value_or(nullptr);
        return viewer;
    }

    void post(app::Notice notice) { app::post_notice(*app->notice_sink, std::move(notice)); }

    // The App's end of the actions worker's channel; the test holds the other.
    app::Receiver<ops::OpRequest> connect_actions() {
        auto [sender, receiver] = app::make_channel<ops::OpRequest>();
        app->ops_sender.emplace(std::move(sender));
        return std::move(receiver);
    }

    test::TempDir dir;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<app::App> app;
    std::vector<std::string> shown;
    HWND viewer = nullptr;
};

// Takes the WM_APP_WAKE messages posted to the window; true when there was one.
bool take_wake(HWND window);

}  // namespace app_test
