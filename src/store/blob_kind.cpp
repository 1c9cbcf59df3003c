/*
 * Classifies a blob by its lower-cased name: ".thumb.webp" is tested before ".webp", because every
 * thumbnail name also ends in ".webp".
 */
#include "store/blob_kind.hpp"

#include <string>

#include "store/blob_names.hpp"

namespace store {

BlobKind blob_kind(std::string_view name) {
    const std::string lower = ascii_lowercase_name(name);
    if (lower.ends_with(".thumb.webp")) return BlobKind::Thumbnail;
    if (lower.ends_with(".webp")) return BlobKind::Webp;
    return BlobKind::Plain;
}

}  // namespace store
