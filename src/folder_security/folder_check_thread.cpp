/*
 * Runs the folder check away from the start-up path. start_folder_check_for derives the folder and
 * executable name and hands copies to a detached thread, where run_folder_check posts the report
 * as a notice. Failures that happen before the thread runs are posted at once as a report with one
 * Error entry.
 */
#include "folder_security/folder_check_thread.hpp"

#include <utility>

#include <fmt/format.h>

#include "folder_security/folder_check.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/thread.hpp"
#include "utf/wide.hpp"

namespace folder_security {

void run_folder_check(const std::wstring& folder, const std::wstring& exe_name, const app::NoticeSink& sink,
                      const PathCheck& check) {
    FolderCheckReport report = check_folder(folder, exe_name, check);
    if (report.findings.empty() && report.unchecked.empty()) return;
    app::post_notice(sink, app::FolderCheckReport{std::move(report)});
}

app::Notice folder_check_failure_notice(const std::string& path, const std::string& text) {
    // The path is both the report's own path and the path of its single error entry; findings and
    // account names stay empty.
    return app::FolderCheckReport{{path, {}, {new_unchecked_error(path, text)}, {}}};
}

void start_folder_check(const app::NoticeSink& sink) { start_folder_check_for(app::executable_path(), sink); }

void start_folder_check_for(const std::expected<std::filesystem::path, win::SystemError>& exe,
                            const app::NoticeSink& sink, PathCheck check) {
    if (!exe) {
        app::post_notice(sink, folder_check_failure_notice(
                                   "", fmt::format("TAVIN.exe の場所が分かりません（{}）", exe.error().hresult_text())));
        return;
    }
    const std::filesystem::path folder = exe->parent_path();
    // Without a parent folder or a file name there is nothing to check.
    if (folder.empty() || !exe->has_filename()) {
        app::post_notice(sink, folder_check_failure_notice("", "TAVIN.exe の場所が分かりません"));
        return;
    }
    auto thread = app::start_thread(
        "tavin-folder-check",
        [folder = folder.wstring(), name = exe->filename().wstring(), sink, check = std::move(check)] {
            run_folder_check(folder, name, sink, check);
        });
    if (!thread) {
        app::post_notice(sink, folder_check_failure_notice(
                                   utf::narrow(folder.wstring()),
                                   fmt::format("確かめるスレッドを作れません（{}）", thread.error().hresult_text())));
        return;
    }
    thread->detach();
}

}  // namespace folder_security
