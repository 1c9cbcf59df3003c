#pragma once

#include <expected>
#include <memory>
#include <string>

#include "clipboard/clipboard_window.hpp"
#include "clipboard/write_formats.hpp"
#include "config/shared_config.hpp"
#include "ops/image_jobs.hpp"
#include "ops/image_shell.hpp"
#include "ops/temp_folder.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/work_ledger.hpp"
#include "store/store.hpp"

namespace ops {

// What the actions worker holds for its whole life and lends to every
// request.
struct OpsContext {
    // The folder TAVIN in the user's temporary folder, for exported
    // pictures, or why it may not be used (it holds the data folder).
    std::expected<PictureFolder, std::string> pictures = std::unexpected(std::string(kNoPictureFolder));
    std::shared_ptr<store::Store> store;
    // Only read, as copies.
    std::shared_ptr<config::SharedConfig> config;
    // Owner of every clipboard opening, and the program's own last write.
    std::shared_ptr<clipboard::ClipboardWindow> clipboard_window;
    app::NoticeSink notices;
    std::shared_ptr<ImageJobs> image_jobs;
    // What the image jobs ask of the shell.
    ImageShell shell;
    // Each request as the end of the program sees it.
    std::shared_ptr<app::WorkLedger> ledger = std::make_shared<app::WorkLedger>();
};

// Asked just before a request's first lasting effect (see app::go_ahead).
inline bool go_ahead(OpsContext& context) { return app::go_ahead(context.ledger.get()); }

}  // namespace ops
