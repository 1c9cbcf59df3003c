/*
 * Checks that blob_kind reads only the name's ending, in any letter case: ".thumb.webp" makes a
 * Thumbnail, any other ".webp" a Webp, and the rest Plain. is_webp_blob holds for both non-plain
 * kinds.
 */
#include "store/blob_kind.hpp"

#include <gtest/gtest.h>

namespace {

using store::BlobKind;

// "thumb.webp" is a Webp because the thumbnail ending needs its leading dot.
TEST(BlobKind, TheNameDecidesWithLetterCaseIgnored) {
    const struct {
        const char* name;
        BlobKind kind;
    } cases[] = {
        {"0a_1.thumb.webp", BlobKind::Thumbnail},
        {"0A_1.THUMB.WEBP", BlobKind::Thumbnail},
        {"x.Thumb.WebP", BlobKind::Thumbnail},
        {".thumb.webp", BlobKind::Thumbnail},
        {"0a_0.webp", BlobKind::Webp},
        {"0A_0.WEBP", BlobKind::Webp},
        {"thumb.webp", BlobKind::Webp},
        {".webp", BlobKind::Webp},
        {"x.thumbwebp", BlobKind::Plain},
        {"0a_0.bin", BlobKind::Plain},
        {"0a_0.webp.bin", BlobKind::Plain},
        {"a.thumb.webp.bin", BlobKind::Plain},
        {"webp", BlobKind::Plain},
        {"", BlobKind::Plain},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store::blob_kind(c.name), c.kind) << c.name;
        EXPECT_EQ(store::is_webp_blob(c.name), c.kind != BlobKind::Plain) << c.name;
    }
}

}  // namespace
