/*
 * Builds the image loader's thread from its parts. blob_image_files wraps the store's readers of
 * the data folder as the ImageFiles the loader reads through. image_ready_callback wakes the
 * viewer by posting it a message. start_image_loader makes the link, hands the loader its ends,
 * files and wake callback on a new thread, and returns the viewer's link together with that
 * thread.
 */
#include "image_loader/image_loader_thread.hpp"

#include <memory>
#include <utility>

#include "runtime/messages.hpp"
#include "store/blob_files.hpp"
#include "store/entry_data.hpp"
#include "image_loader/image_loader.hpp"

namespace images {

ImageFiles blob_image_files(std::filesystem::path data_dir) {
    ImageFiles files;
    // Each reader captures its own copy of data_dir, so the functions stay usable after the
    // caller's path is gone; a failed read becomes nullopt.
    files.read_blob = [data_dir](std::string_view name, uint64_t limit) -> std::optional<std::vector<uint8_t>> {
        auto bytes = store::read_blob(data_dir, name, limit);
        if (!bytes) return std::nullopt;
        return std::move(*bytes);
    };
    // A WebP read passes its bytes on. A TooLarge read keeps only width and height, so the decoder
    // is never opened. Any other outcome is nullopt.
    files.read_webp = [data_dir](std::string_view name, uint64_t limit) -> std::optional<dib::WebpBlob> {
        auto read = store::read_blob_as_format(data_dir, name, limit);
        if (auto* data = std::get_if<store::WebpBlobData>(&read)) return dib::WebpBlob{std::move(data->bytes)};
        if (const auto* large = std::get_if<store::WebpBlobTooLarge>(&read))
            return dib::WebpBlob{dib::TooLarge{large->width, large->height}};
        return std::nullopt;
    };
    return files;
}

app::WakeCallback image_ready_callback(HWND viewer) {
    // PostMessageW's result is discarded.
    return [viewer] { ::PostMessageW(viewer, app::WM_APP_IMAGE_READY, 0, 0); };
}

std::expected<ImageLoaderThread, win::SystemError> start_image_loader(std::filesystem::path data_dir,
                                                                      app::WakeCallback image_ready) {
    // The link and the ends come from one call, so the viewer and the loader share one wanted set
    // and one preview counter.
    auto [link, ends] = make_image_loader_link();
    // Shared so that the receiving end can travel through the copyable
    // std::function that carries the thread's body.
    auto context = std::make_shared<ImageLoaderContext>(
        ImageLoaderContext{std::move(ends), blob_image_files(std::move(data_dir)), std::move(image_ready)});
    auto thread = app::start_thread("tavin-images", [context] { image_loader(std::move(*context)); });
    // On failure the error is passed on and no link is returned.
    if (!thread) return std::unexpected(thread.error());
    return ImageLoaderThread{std::move(link), std::move(*thread)};
}

}  // namespace images
