/*
 * Runs the loader's loop: takes requests in order, skips stale ones, loads each and sends the
 * result, then wakes the viewer.
 */
#include "image_loader/image_loader.hpp"

#include <utility>

namespace images {

bool image_request_relevant(const ImageRequest& request, const ImageLoaderEnds& ends) {
    if (request.is_preview) return request.generation == ends.latest_preview->load();
    return ends.wanted->contains(request.id);
}

void image_loader(ImageLoaderContext cx) {
    while (auto request = cx.ends.requests.recv()) {
        if (!image_request_relevant(*request, cx.ends)) continue;
        auto outcome = load_image(request->source, request->box_width, request->box_height, cx.files);
        // The request's in-memory formats are let go before the answer is sent.
        request->source = ThumbnailFile{};
        // A failed preview is still sent, since the view uses a preview answer of any outcome.
        if (std::holds_alternative<dib::FitFailed>(outcome) && !request->is_preview) continue;
        if (!cx.ends.results.send(ImageResult{std::move(outcome), request->epoch, request->id, request->generation,
                                              request->is_preview}))
            continue;
        if (cx.image_ready) cx.image_ready();
    }
}

}  // namespace images
