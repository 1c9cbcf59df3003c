#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/channel.hpp"
#include "image_loader/image_request.hpp"

// The viewer's side of the image loader and what the two share.
namespace images {

// The entries whose thumbnails the list still wants; the viewer adds and
// removes, the loader only asks.
class WantedThumbnails {
public:
    void add(const store::EntryId& id);
    void remove(const store::EntryId& id);
    bool contains(const store::EntryId& id) const;
    std::vector<store::EntryId> ids() const;
    void clear();

    // Keeps only the ids for which `keep` is true (rows still listed).
    template <typename Keep>
    void keep_if(Keep&& keep) {
        std::lock_guard lock(mutex_);
        std::erase_if(ids_, [&](const store::EntryId& id) { return !keep(id); });
    }

private:
    mutable std::mutex mutex_;
    std::unordered_set<store::EntryId> ids_;
};

// Kept by the viewer.
struct ImageLoaderLink {
    app::Sender<ImageRequest> requests;  // empty when the loader was not started
    app::Receiver<ImageResult> results;
    std::shared_ptr<WantedThumbnails> wanted;
    // The generation of the newest preview request; 0 while no preview
    // picture is wanted.
    std::shared_ptr<std::atomic<uint64_t>> latest_preview;
    uint64_t preview_counter = 0;
};

// Given to the loader thread.
struct ImageLoaderEnds {
    app::Receiver<ImageRequest> requests;
    app::Sender<ImageResult> results;
    std::shared_ptr<const WantedThumbnails> wanted;
    std::shared_ptr<const std::atomic<uint64_t>> latest_preview;
};

std::pair<ImageLoaderLink, ImageLoaderEnds> make_image_loader_link();

// Asks for one picture. A preview request gets the next preview number,
// which becomes the newest, so every older preview request is passed over;
// a thumbnail gets 0. False when the loader is absent or gone (the request
// is dropped).
bool send_image_request(ImageLoaderLink& link, uint64_t epoch, const store::EntryId& id, bool is_preview,
                        ImageSource source, uint32_t box_width, uint32_t box_height);

// Every result waiting now, without waiting.
std::vector<ImageResult> take_image_results(ImageLoaderLink& link);

// The viewer dropped its pictures: no thumbnail is wanted any more and every
// preview request still queued or running is stale.
void forget_wanted_images(ImageLoaderLink& link);

// A preview picture is no longer wanted (text is shown instead).
void stop_preview_images(ImageLoaderLink& link);

}  // namespace images
