#pragma once

#include "runtime/notice_queue.hpp"
#include "image_loader/image_decode.hpp"
#include "image_loader/image_loader_link.hpp"

// The image loader: reads, decodes and fits the viewer's pictures off the
// user-interface thread, one request at a time in arrival order.
namespace images {

struct ImageLoaderContext {
    ImageLoaderEnds ends;
    ImageFiles files;
    // Tells the viewer that a result waits (WM_APP_IMAGE_READY).
    app::WakeCallback image_ready;
};

// A preview request is passed over once a newer preview was asked for (or
// none is wanted); a thumbnail request once its row has left the list.
bool image_request_relevant(const ImageRequest& request, const ImageLoaderEnds& ends);

// Returns when the request channel is closed and every queued request was
// handled. A failed thumbnail gets no answer: its row keeps its icon.
void image_loader(ImageLoaderContext context);

}  // namespace images
