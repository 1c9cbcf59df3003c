/*
 * Checks that each viewer picture is a 32 × 32 RGBA bitmap with more than 100 opaque pixels, a
 * margin that is not fully opaque, and bytes unlike every other picture's.
 */
#include "viewer/pictures.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ViewerPictures, EachPictureIsItsOwnAndHasShapeAndSpace) {
    std::set<std::vector<uint8_t>> seen;
    for (auto p : {viewer::Picture::HistoryRoot, viewer::Picture::Folder, viewer::Picture::PinnedRoot,
                   viewer::Picture::Text, viewer::Picture::Image, viewer::Picture::File, viewer::Picture::OtherData}) {
        const auto rgba = viewer::picture_rgba(p);
        ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
        size_t opaque = 0;
        // Alpha is each pixel's fourth byte, so counting starts at index 3 and steps by 4. Only
        // 255 counts as opaque.
        for (size_t i = 3; i < rgba.size(); i += 4) opaque += rgba[i] == 255;
        EXPECT_GT(opaque, 100u);
        EXPECT_LT(opaque, 32u * 32u) << "a transparent margin around the shape";
        EXPECT_TRUE(seen.insert(rgba).second) << "two pictures look the same";
    }
}

}  // namespace
