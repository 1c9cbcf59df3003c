#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <windows.h>

#include "image_loader/image_loader_link.hpp"
#include "viewer/viewer_state.hpp"

// The viewer's side of the image loader: asking for pictures, placing the
// answers as bitmaps, and forgetting every picture.
namespace viewer {

// The viewer keeps the loader's link from start-up on; releasing it with
// the window closes the loader's request channel.
void attach_image_loader(HWND window, images::ImageLoaderLink link);

// Asks the loader for one picture fitted into the box; dropped when no
// loader runs.
void request_image(ViewerState& state, const EntryId& id, bool is_preview, images::ImageSource source,
                   uint32_t box_width, uint32_t box_height);

// WM_APP_IMAGE_READY: every waiting answer that is still awaited becomes the
// preview's bitmap, a row's thumbnail, or the preview's notice.
void on_image_result(HWND window, ViewerState& state);

// Forgets every picture (the viewer was hidden, or its DPI changed): answers
// still on their way are dropped, and rows ask for their thumbnails again.
void release_preview(ViewerState& state);


}  // namespace viewer
