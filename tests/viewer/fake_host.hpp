/*
 * FakeHost implements every AppHost hook by appending a line to calls, so a test can compare the
 * whole sequence of requests with one vector. The two menu queries return whatever the test stored
 * in node_info or row_info. on_wake lets a test act from inside process_pending. make_test_viewer
 * pairs the host with a real viewer window.
 */
#pragma once

// An application that records what the viewer asks of it, one line a call.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/app_host.hpp"

namespace viewer_test {

std::string describe(const viewer::NodeKey& key);
std::string describe(const viewer::RowKey& key);
std::string describe(const viewer::ListAction& action);

struct FakeHost : viewer::AppHost {
    // Lines in call order; tests clear the vector before the steps they check.
    std::vector<std::string> calls;
    // describe_node_for_menu returns this unchanged, and leaving it empty means no menu info.
    std::optional<viewer::NodeMenuInfo> node_info;
    std::optional<viewer::RowMenuInfo> row_info;
    // Runs with the viewer window after the process_pending line is logged; when it is empty,
    // nothing runs.
    std::function<void(HWND)> on_wake;

    void process_pending(HWND viewer) override {
        calls.push_back("process_pending");
        if (on_wake) on_wake(viewer);
    }
    void close_requested(HWND) override { calls.push_back("close_requested"); }
    void viewer_shown(HWND) override { calls.push_back("viewer_shown"); }
    void node_selected(HWND, const viewer::NodeKey& key) override { calls.push_back("node_selected " + describe(key)); }
    void viewer_hidden(HWND) override { calls.push_back("viewer_hidden"); }
    void refresh_preview(HWND, const std::optional<viewer::EntryId>& id) override {
        calls.push_back("refresh_preview " + (id ? id->text() : std::string("none")));
    }
    void search_changed(HWND, std::string text) override { calls.push_back("search_changed " + text); }
    // Logs nothing, so search preparation never appears in calls.
    void prepare_search(HWND) override {}
    void dpi_changed(HWND) override { calls.push_back("dpi_changed"); }
    void session_ending(HWND) override { calls.push_back("session_ending"); }
    void activate_row(HWND, const viewer::RowKey& row) override { calls.push_back("activate_row " + describe(row)); }
    void delete_rows(HWND, const viewer::RowKey& row) override { calls.push_back("delete_rows " + describe(row)); }
    std::optional<viewer::RowMenuInfo> describe_row_for_menu(const viewer::RowKey& row) override {
        calls.push_back("describe_row_for_menu " + describe(row));
        return row_info;
    }
    void run_list_action(HWND, const viewer::RowKey& row, const viewer::ListAction& action) override {
        calls.push_back("run_list_action " + describe(row) + " " + describe(action));
    }
    // Answers no for every row.
    bool can_drag(const viewer::RowKey&) override { return false; }
    void run_menu_command(HWND, viewer::ViewerMenuCommand command) override {
        calls.push_back("run_menu_command " + std::to_string(static_cast<int>(command)));
    }
    std::optional<viewer::NodeMenuInfo> describe_node_for_menu(const viewer::NodeKey& node) override {
        calls.push_back("describe_node_for_menu " + describe(node));
        return node_info;
    }
    void submit_folder_edit(HWND, const viewer::FolderEdit& edit) override {
        const auto* deleted = std::get_if<viewer::folder_edit::Delete>(&edit);
        // Only deletes are told apart; creates and renames are logged as "other".
        calls.push_back("submit_folder_edit " + (deleted ? "delete " + deleted->folder.text() : std::string("other")));
    }
    void open_settings(HWND) override { calls.push_back("open_settings"); }
    // The outer optional is empty for every id.
    std::optional<std::optional<std::string>> entry_title(const viewer::EntryId&) override { return std::nullopt; }
    void rename_entry(HWND, const viewer::EntryId&, std::string) override { calls.push_back("rename_entry"); }
};

// The viewer window over the host at the tests' size (a 600 × 500 client, no
// saved place), hidden as start-up makes it; null after a failure, which is
// reported.
HWND make_test_viewer(const std::shared_ptr<FakeHost>& host);

}  // namespace viewer_test
