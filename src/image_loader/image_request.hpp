#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "images/box_image.hpp"
#include "store/entry_id.hpp"
#include "store/records.hpp"

// What the viewer and the image loader send each other.
namespace images {

// A thumbnail file (a format's `thumb`) in the folder `blobs`.
struct ThumbnailFile {
    std::string name;
};
// The blob file of a saved CF_DIB: a lossless WebP (".webp") or raw bitmap data.
struct BlobFile {
    std::string name;
};
// A history entry's in-memory formats; the picture is their CF_DIB.
struct InMemory {
    store::SharedFormats formats;
};
using ImageSource = std::variant<ThumbnailFile, BlobFile, InMemory>;

struct ImageRequest {
    ImageSource source;
    uint64_t epoch = 0;  // the view's thumbnail epoch when it asked
    store::EntryId id;
    uint64_t generation = 0;  // a preview's number; 0 for a thumbnail
    uint32_t box_width = 0;
    uint32_t box_height = 0;
    bool is_preview = false;
};

// The outcome is the picture fitted into the box, with the whole picture's
// size (BoxImage::source_width and source_height); a picture too large to
// show, with its size; or a failure, which only a preview is told of.
struct ImageResult {
    dib::BoxFit outcome;
    uint64_t epoch = 0;
    store::EntryId id;
    uint64_t generation = 0;
    bool is_preview = false;
};

}  // namespace images
