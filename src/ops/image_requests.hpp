#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ops/image_jobs.hpp"
#include "ops/image_shell.hpp"
#include "ops/op_request.hpp"
#include "ops/op_results.hpp"
#include "ops/ops_context.hpp"
#include "ops/temp_folder.hpp"
#include "runtime/notice_queue.hpp"

// Opening an entry's picture in its associated program, or showing it in
// its folder: the picture is written as a file into the temporary folder and
// handed to the shell on a short-lived job thread, so a slow shell never
// holds up the worker.
namespace ops {

enum class ImageMode : uint8_t { Open = 0, ShowInFolder = 1 };

// A stored WebP goes out byte for byte as ".webp", any other bitmap as
// ".bmp". An entry without a bitmap is no failure: nothing happens.
OpResult open_image(OpsContext& context, EntrySource source, const store::EntryId& id, ImageMode mode);

// A new file "{id}-{random uuid}.{extension}" in `folder` (made with its
// parents when missing), never replacing one; the pieces are written one
// after the other. The path, or the failure's text.
std::expected<std::filesystem::path, std::string> write_temp_file(const PictureFolder& folder,
                                                                  const store::EntryId& id, std::string_view extension,
                                                                  std::span<const std::span<const uint8_t>> pieces);

struct ImageJob {
    std::filesystem::path path;
    ImageMode mode = ImageMode::Open;
    ImageOpenSlot slot;
    app::NoticeSink notices;
    ImageShell shell;
};

// Starts the thread "tavin-shell", which nobody waits for; the failure's
// text when it cannot start (the job and its slot are released then).
std::optional<std::string> spawn_job_thread(ImageJob job);

// The job thread's body: the shell call, its failure as a notice, then the
// slot given back. The file stays until the next start.
void run_job(ImageJob job);

}  // namespace ops
