/*
 * Decides which loader answers the view uses, against the thumbnail epoch and preview generation
 * it last asked for, and removes answered thumbnails from the wanted set.
 */
#include "image_loader/image_acceptance.hpp"

#include <variant>

namespace images {

ImageUse image_result_use(const ImageResult& result, const ImageExpectation& expected, bool thumbnail_awaited) {
    // An answer from another epoch is dropped whatever its kind, previews included.
    if (result.epoch != expected.thumbnail_epoch) return ImageUse::Drop;
    if (result.is_preview) {
        const bool awaited = expected.preview_pending && result.id == expected.preview_id &&
                             result.generation == expected.latest_preview;
        return awaited ? ImageUse::Preview : ImageUse::Drop;
    }
    const bool pixels = std::holds_alternative<dib::BoxImage>(result.outcome);
    return pixels && thumbnail_awaited ? ImageUse::Thumbnail : ImageUse::Drop;
}

void settle_wanted(WantedThumbnails& wanted, const std::vector<ImageResult>& results, uint64_t thumbnail_epoch) {
    for (const auto& result : results) {
        if (!result.is_preview && result.epoch == thumbnail_epoch) wanted.remove(result.id);
    }
}

}  // namespace images
