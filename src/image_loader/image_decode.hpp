#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "images/box_image.hpp"
#include "image_loader/image_request.hpp"

// Reading and fitting one picture for the viewer.
namespace images {

// The loader's limits besides the image module's 256 MiB of pixels
// (dib::IMAGE_FILE_LIMIT), which is also the read limit of a WebP blob.
inline constexpr uint64_t RAW_HEADER_READ = 64;
inline constexpr uint64_t RAW_SLACK = 1048576;

// The reads of the folder `blobs`; the program reads files, tests memory.
struct ImageFiles {
    // The file's first bytes, at most `limit`; nothing when it cannot be read.
    std::function<std::optional<std::vector<uint8_t>>(std::string_view name, uint64_t limit)> read_blob;
    // The whole file after checking that it is the program's own lossless
    // WebP, or its size when width × height × 4 exceeds `limit`; nothing
    // when it is not such a file or cannot be read.
    std::function<std::optional<dib::WebpBlob>(std::string_view name, uint64_t limit)> read_webp;
};

// The picture fitted into the box (never enlarged), its size when it is too
// large to show, or a failure for anything unreadable.
dib::BoxFit load_image(const ImageSource& source, uint32_t box_width, uint32_t box_height, const ImageFiles& files);

}  // namespace images
