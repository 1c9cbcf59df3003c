#pragma once

#include <cstdint>
#include <vector>

#include "image_loader/image_loader_link.hpp"
#include "image_loader/image_request.hpp"

// Which of the loader's answers the viewer still uses. Work in flight is
// never cancelled; an answer that nobody waits for any more is dropped when
// it arrives.
namespace images {

// What the view knows when an answer arrives.
struct ImageExpectation {
    uint64_t thumbnail_epoch = 0;
    bool preview_pending = false;
    store::EntryId preview_id;
    uint64_t latest_preview = 0;
};

enum class ImageUse { Drop, Preview, Thumbnail };

// `thumbnail_awaited`: the view still waits for this entry's thumbnail (it
// is requested and not loaded) and lists a row of it. A preview answer of
// any outcome is used while that preview is awaited; a thumbnail answer only
// with pixels, so a row whose thumbnail failed keeps its icon.
ImageUse image_result_use(const ImageResult& result, const ImageExpectation& expected, bool thumbnail_awaited);

// Every thumbnail of the current epoch that was answered is no longer wanted.
void settle_wanted(WantedThumbnails& wanted, const std::vector<ImageResult>& results, uint64_t thumbnail_epoch);

}  // namespace images
