#pragma once

#include <string_view>

namespace store {

// What a blob file holds, told by its name alone, ASCII letter case ignored
// (a hand-renamed "X.THUMB.WEBP" is still a thumbnail): every reader of a
// blob decides by this one rule.
enum class BlobKind {
    Thumbnail,  // "….thumb.webp": a picture's thumbnail
    Webp,       // any other "….webp": a picture kept as WebP
    Plain,      // anything else: the format's bytes as captured
};

BlobKind blob_kind(std::string_view name);

// Whether the blob holds a WebP picture (a thumbnail or a kept bitmap), to be
// decoded rather than used as it is.
inline bool is_webp_blob(std::string_view name) { return blob_kind(name) != BlobKind::Plain; }

}  // namespace store
