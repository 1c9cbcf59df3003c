/*
 * Checks that each of the nine built-in pictures comes back as the same pixel block on every call,
 * that no two pictures are equal, and that every alpha value is either 0 or 255, with more than
 * 100 pixels of each.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ui/builtin_icons.hpp"

namespace {

TEST(BuiltinIcons, EachIsOneStableBlockWithShapeAndBackground) {
    using ui::BuiltinIcon;
    std::set<const std::uint8_t*> blocks;
    std::set<std::vector<std::uint8_t>> looks;
    for (BuiltinIcon icon : {BuiltinIcon::Text, BuiltinIcon::Image, BuiltinIcon::File, BuiltinIcon::Data,
                             BuiltinIcon::Folder, BuiltinIcon::Pin, BuiltinIcon::History, BuiltinIcon::WatchingOn,
                             BuiltinIcon::WatchingOff}) {
        SCOPED_TRACE(static_cast<int>(icon));
        const ui::IconPixels pixels = ui::builtin_icon(icon);
        EXPECT_EQ(ui::builtin_icon(icon).data(), pixels.data());  // menus cache by this address
        blocks.insert(pixels.data());
        // The .second of emplace is false when an equal byte sequence is already in the set, so
        // two identical pictures fail here.
        EXPECT_TRUE(looks.emplace(pixels.begin(), pixels.end()).second) << "two pictures look the same";
        std::size_t transparent = 0;
        std::size_t opaque = 0;
        // Steps over the alpha byte of each four-byte pixel, starting at index 3.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            if (pixels[i] == 0) ++transparent;
            if (pixels[i] == 255) ++opaque;
        }
        EXPECT_GT(transparent, 100u);  // a transparent margin around the shape
        EXPECT_GT(opaque, 100u);
        EXPECT_EQ(transparent + opaque, 1024u);
    }
    // Nine different addresses, so no two icons share a block.
    EXPECT_EQ(blocks.size(), 9u);
}

}  // namespace
