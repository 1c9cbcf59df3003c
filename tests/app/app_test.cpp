// The App record on its own: notices on their way to the screen, and the
// store closed at the session end and at the normal end.
#include "app/app.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.hpp"
#include "store/store_open.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;

class AppTest : public app_test::AppFixture {
protected:
    // An entry as a capture leaves it in memory; its text is its preview.
    void add_entry(const std::string& text) {
        auto id = store::EntryId::parse(ids[next_id++]);
        auto data = app->store->lock_data();
        ASSERT_TRUE(data);
        store::HistoryEntry entry;
        entry.meta.id = *id;
        entry.meta.preview = text;
        (*data)->history.push_front(std::move(entry));
    }

    std::string history_file() {
        std::error_code e;
        return std::filesystem::exists(dir / "history.toml", e) ? test::read_file(dir / "history.toml") : "";
    }

    const char* ids[2] = {"0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0", "1f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0"};
    int next_id = 0;
};

TEST_F(AppTest, FailedActionsInARowShareOneBoxAndOtherNoticesFollow) {
    app->show_data_check_result = [this](HWND, const store::DataCheckReport&) {
        shown.push_back("<data check>");
        return false;
    };
    post(app::ActionFailed{app::ActionKind::Move, "a"});
    post(app::ActionFailed{app::ActionKind::Delete, "b"});
    post(app::ActionFailed{app::ActionKind::CaptureClipboard, "c"});
    post(app::DataCheckResult{});
    post(app::ActionFailed{app::ActionKind::RenameItem, "d"});
    app->process_pending(nullptr);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "移動できませんでした: a\n削除できませんでした: b\nクリップボードの内容を履歴に取り込めませんでした: c");
    EXPECT_EQ(shown[1], "<data check>");
    EXPECT_EQ(shown[2], "名前を変更できませんでした: d");
    EXPECT_TRUE(app->display_queue.empty());
}

TEST_F(AppTest, WhereNoticesGoWhenTheyCannotBeShown) {
    // The user's own actions stay off the screen while notify_action_errors is off.
    config->update([](config::Config& c) { c.general.notify_action_errors = false; });
    post(app::ActionFailed{app::ActionKind::Move, "hidden"});
    post(app::ActionFailed{app::ActionKind::ApplySettings, "shown"});
    ::testing::internal::CaptureStderr();
    app->process_pending(nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("移動できませんでした: hidden"), std::string::npos);
    EXPECT_EQ(shown, std::vector<std::string>{"設定の一部を反映できませんでした: shown"});

    // A hidden viewer keeps them, and a capture failure brings it forward,
    // but only once start-up has decided whether the viewer is shown.
    shown.clear();
    app->hidden = true;
    app->starting = true;
    post(app::ActionFailed{app::ActionKind::ApplySettings, "waits"});
    app->process_pending(nullptr);
    EXPECT_TRUE(shown.empty());
    post(app::ActionFailed{app::ActionKind::WriteCaptured, "raises"});
    app->process_pending(nullptr);
    EXPECT_TRUE(shown.empty()) << "start-up has not decided yet";
    app->starting = false;
    app->process_pending(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"<viewer shown>"});
    EXPECT_EQ(app->display_queue.size(), 2u);

    // Once shut-down has begun, everything goes to standard error, also later notices.
    ::testing::internal::CaptureStderr();
    app::begin_shutdown(*app, nullptr, false);
    post(app::ActionFailed{app::ActionKind::Delete, "late"});
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("設定の一部を反映できませんでした: waits"), std::string::npos) << err;
    EXPECT_NE(err.find("取り込んだ項目を履歴のファイルへ書けませんでした: raises"), std::string::npos) << err;
    EXPECT_NE(err.find("削除できませんでした: late"), std::string::npos) << err;
    EXPECT_TRUE(app->closing);
    EXPECT_EQ(shown, std::vector<std::string>{"<viewer shown>"});
}

TEST_F(AppTest, TheFolderWarningAndWhatItsAnswerAsksFor) {
    using folder_security::FolderWarningChoice;
    config->update([](config::Config& c) { c.general.check_folder_permissions = true; });
    folder_security::FolderCheckReport report;
    report.path = "C:\\TAVIN";
    report.unchecked.push_back(folder_security::new_unchecked_error("C:\\TAVIN", "読めません"));

    struct Case {
        const char* name;
        FolderWarningChoice choice;
        std::vector<std::string> shown;
        size_t waiting;  // notices still queued afterwards
    };
    const Case cases[] = {
        {"kept", FolderWarningChoice::KeepUsing, {"after"}, 0},
        {"busy: the report waits first in line, nothing after it is shown", FolderWarningChoice::Busy, {}, 2},
        {"no dialog: a box with the warning's main text", FolderWarningChoice::Failed, {"<box>", "after"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        app->display_queue.clear();
        app->show_folder_warning = [&](HWND, const folder_security::FolderCheckReport& r) {
            EXPECT_EQ(r, report);
            return c.choice;
        };
        post(app::FolderCheckReport{report});
        post(app::ActionFailed{app::ActionKind::ApplySettings, "x"});
        app->process_pending(nullptr);
        ASSERT_EQ(shown.size(), c.shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            if (c.shown[i] == "after") EXPECT_EQ(shown[i], "設定の一部を反映できませんでした: x");
            else EXPECT_TRUE(shown[i].starts_with("保存先のフォルダの権限を見直してください\n\n")) << shown[i];
        }
        EXPECT_EQ(app->display_queue.size(), c.waiting);
        if (c.waiting) {
            EXPECT_TRUE(std::holds_alternative<app::FolderCheckReport>(app->display_queue.front()));
        }
    }

    // "今後は確かめない": written to config.toml first, then the live setting.
    app->display_queue.clear();
    app->show_folder_warning = [](HWND, const folder_security::FolderCheckReport&) {
        return FolderWarningChoice::StopChecking;
    };
    post(app::FolderCheckReport{report});
    app->process_pending(nullptr);
    EXPECT_FALSE(config->snapshot().general.check_folder_permissions);
    auto written = config::read_config_file(app->config_path);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->general.check_folder_permissions);
}

TEST_F(AppTest, ASessionEndThatSavedIsNotRepeatedAtTheEnd) {
    add_entry("before the session end");
    app->session_ending(nullptr);
    EXPECT_TRUE(app->ending.saved);
    EXPECT_NE(history_file().find("before the session end"), std::string::npos);

    add_entry("after it");  // a closed store is not saved again
    app::finish_shutdown(*app, nullptr);
    EXPECT_EQ(history_file().find("after it"), std::string::npos);
}

// Windows may end the session while operations keep the store busy: one in
// flight that only reads, and a writer that holds the writers' lock (stuck
// outside the store, or slow). The session end keeps to its 4 seconds and
// saves the history as it stands all the same.
TEST_F(AppTest, ASessionEndKeepsToItsLimitAndSavesBesideOperationsThatOutlastIt) {
    add_entry("captured before the session end");
    auto busy = store::begin_op(app->store);
    ASSERT_TRUE(busy);
    std::atomic<bool> holding{false}, release{false};
    std::thread writer([&] {
        auto op = store::begin_op_with_deletes(app->store);
        ASSERT_TRUE(op);
        holding = true;
        while (!release) std::this_thread::sleep_for(5ms);
    });
    while (!holding) std::this_thread::yield();

    const auto started = std::chrono::steady_clock::now();
    app->session_ending(nullptr);
    const auto took = std::chrono::steady_clock::now() - started;
    release = true;
    writer.join();
    store::end_op(std::move(*busy));
    EXPECT_LT(took, 4500ms);
    EXPECT_TRUE(app->ending.saved);
    EXPECT_NE(history_file().find("captured before the session end"), std::string::npos);
}

// The data check's findings are asked about; agreeing sends the repair of
// exactly what was shown, and its result is shown in turn.
TEST_F(AppTest, TheDataCheckAsksAndTheRepairFollowsOnlyOnYes) {
    auto requests = connect_actions();
    store::DataCheckReport report;
    report.unreferenced_files = {{"a-0.bin", 7}};
    std::vector<store::DataCheckReport> asked;
    bool answer = false, close_while_asking = false;
    app->show_data_check_result = [&](HWND, const store::DataCheckReport& r) {
        asked.push_back(r);
        if (close_while_asking) app->closing = true;  // as a shut-down during the dialog does
        return answer;
    };
    std::vector<store::RepairReport> results;
    app->show_data_delete_result = [&](HWND, const store::RepairReport& r) { results.push_back(r); };

    post(app::DataCheckResult{report});
    app->process_pending(nullptr);
    EXPECT_EQ(asked, std::vector<store::DataCheckReport>{report});
    EXPECT_FALSE(requests.try_recv()) << "no repair without a yes";

    answer = true;
    post(app::DataCheckResult{report});
    app->process_pending(nullptr);
    auto repair = requests.try_recv();
    ASSERT_TRUE(repair);
    ASSERT_TRUE(std::holds_alternative<ops::RepairData>(*repair));
    EXPECT_EQ(std::get<ops::RepairData>(*repair).report, report);

    post(app::DataDeleteResult{{.files_deleted = 1, .bytes_deleted = 7}});
    app->process_pending(nullptr);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].bytes_deleted, 7u);

    close_while_asking = true;
    post(app::DataCheckResult{report});
    app->process_pending(nullptr);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_FALSE(requests.try_recv()) << "nothing is sent once shut-down has begun";
    EXPECT_TRUE(shown.empty());
}

}  // namespace
