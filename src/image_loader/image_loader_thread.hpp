#pragma once

#include <expected>
#include <filesystem>

#include <windows.h>

#include "runtime/notice_queue.hpp"
#include "runtime/thread.hpp"
#include "image_loader/image_decode.hpp"
#include "image_loader/image_loader_link.hpp"
#include "win/system_error.hpp"

namespace images {

// The store's reads of the folder `blobs` of the data folder.
ImageFiles blob_image_files(std::filesystem::path data_dir);

// Posts WM_APP_IMAGE_READY to the viewer; a failed post is ignored.
app::WakeCallback image_ready_callback(HWND viewer);

// The running loader as start-up hands it on: the viewer keeps the link
// (releasing its request sender ends the loader) and start-up the thread to
// join after the viewer is destroyed.
struct ImageLoaderThread {
    ImageLoaderLink link;
    app::Thread thread;
};

// Starts the thread "tavin-images" with an empty wanted set and no preview
// wanted.
std::expected<ImageLoaderThread, win::SystemError> start_image_loader(std::filesystem::path data_dir,
                                                                      app::WakeCallback image_ready);

}  // namespace images
