#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "folder_security/check_path_acl.hpp"
#include "folder_security/folder_walk.hpp"
#include "runtime/notice.hpp"
#include "runtime/notice_queue.hpp"
#include "win/system_error.hpp"

namespace folder_security {

// The thread body: checks the data folder and queues the report as a notice
// when it holds anything at all; a clean folder shows the user nothing.
void run_folder_check(const std::wstring& folder, const std::wstring& exe_name, const app::NoticeSink& sink,
                      const PathCheck& check = check_path_acl);

// The report that stands for a check that could not even start: one Error
// entry for the path.
app::Notice folder_check_failure_notice(const std::string& path, const std::string& text);

// Starts the check on its own thread "tavin-folder-check", which nobody
// waits for. An executable path that cannot be read or split, or a thread
// that cannot start, becomes the failure notice; the start-up goes on.
void start_folder_check(const app::NoticeSink& sink);

// The same for a given executable path (or the failure to read it).
void start_folder_check_for(const std::expected<std::filesystem::path, win::SystemError>& exe,
                            const app::NoticeSink& sink, PathCheck check = check_path_acl);

}  // namespace folder_security
