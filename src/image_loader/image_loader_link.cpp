/*
 * Joins the viewer to the loader thread: two channels, a mutex-guarded set of wanted thumbnail ids
 * and an atomic latest preview generation, the last two shared by the view's link and the loader's
 * ends. The view raises the generation or clears both; the loader reads them to skip stale
 * requests.
 */
#include "image_loader/image_loader_link.hpp"

#include <iterator>

namespace images {

void WantedThumbnails::add(const store::EntryId& id) {
    std::lock_guard lock(mutex_);
    ids_.insert(id);
}

void WantedThumbnails::remove(const store::EntryId& id) {
    std::lock_guard lock(mutex_);
    ids_.erase(id);
}

bool WantedThumbnails::contains(const store::EntryId& id) const {
    std::lock_guard lock(mutex_);
    return ids_.contains(id);
}

std::vector<store::EntryId> WantedThumbnails::ids() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so callers iterate without holding it.
    return {ids_.begin(), ids_.end()};
}

void WantedThumbnails::clear() {
    std::lock_guard lock(mutex_);
    ids_.clear();
}

std::pair<ImageLoaderLink, ImageLoaderEnds> make_image_loader_link() {
    auto [request_sender, request_receiver] = app::make_channel<ImageRequest>();
    auto [result_sender, result_receiver] = app::make_channel<ImageResult>();
    auto wanted = std::make_shared<WantedThumbnails>();
    // 0 means no preview is wanted; the counter starts at 0 and is raised before use, so the first
    // preview gets 1.
    auto latest_preview = std::make_shared<std::atomic<uint64_t>>(0);
    ImageLoaderEnds ends{std::move(request_receiver), std::move(result_sender), wanted, latest_preview};
    return {ImageLoaderLink{std::move(request_sender), std::move(result_receiver), std::move(wanted),
                            std::move(latest_preview), 0},
            std::move(ends)};
}

bool send_image_request(ImageLoaderLink& link, uint64_t epoch, const store::EntryId& id, bool is_preview,
                        ImageSource source, uint32_t box_width, uint32_t box_height) {
    if (!link.requests) return false;
    uint64_t generation = 0;
    if (is_preview) {
        // Stored before sending, so a loader holding an older request finds it stale: after
        // previews 3 and 4 are sent, 3 is skipped. Thumbnails keep generation 0.
        generation = ++link.preview_counter;
        link.latest_preview->store(generation);
    }
    return link.requests.send(
        ImageRequest{std::move(source), epoch, id, generation, box_width, box_height, is_preview});
}

std::vector<ImageResult> take_image_results(ImageLoaderLink& link) {
    auto waiting = link.results.take_all();
    return {std::make_move_iterator(waiting.begin()), std::make_move_iterator(waiting.end())};
}

void forget_wanted_images(ImageLoaderLink& link) {
    if (!link.requests) return;
    link.wanted->clear();
    // No preview request carries 0, so every queued preview is passed over.
    link.latest_preview->store(0);
}

void stop_preview_images(ImageLoaderLink& link) {
    if (link.requests) link.latest_preview->store(0);
}

}  // namespace images
