#pragma once

#include <atomic>
#include <filesystem>
#include <memory>

#include "clipboard/clipboard_window.hpp"
#include "config/shared_config.hpp"
#include "ops/image_jobs.hpp"
#include "ops/image_shell.hpp"
#include "runtime/notice_queue.hpp"
#include "store/store.hpp"

namespace ops {

// What the actions worker holds for its whole life and lends to every
// request.
struct OpsContext {
    // The folder TAVIN in the user's temporary folder, for exported pictures.
    std::filesystem::path temp_folder;
    std::shared_ptr<store::Store> store;
    // Only read, as copies.
    std::shared_ptr<config::SharedConfig> config;
    // Owner of every clipboard opening, and the program's own last write.
    std::shared_ptr<clipboard::ClipboardWindow> clipboard_window;
    app::NoticeSink notices;
    std::shared_ptr<ImageJobs> image_jobs;
    // What the image jobs ask of the shell.
    ImageShell shell;
    // The OpKind of the request being carried out, kNoRequestRunning
    // between requests; shut-down names it when it cannot wait for it.
    std::shared_ptr<std::atomic<int>> running_kind = std::make_shared<std::atomic<int>>(-1);
};

inline constexpr int kNoRequestRunning = -1;

}  // namespace ops
