/*
 * Writes a real picture item into a temporary store, then checks that read_menu_thumbnail returns
 * bytes only for an entry whose thumbnail file exists and is not the full blob, and that those
 * bytes decode at the menu's thumbnail size.
 */
#include "hotkey/menu_thumbnails.hpp"
#include "hotkey/placement.hpp"

#include <gtest/gtest.h>

#include "images/dib_fixture.hpp"
#include "images/thumbnails.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace hotkey;

TEST(MenuThumbnails, ReadsTheThumbnailFilesOfTheEntries) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "blobs");
    const auto dib = test::make_dib({.width = 200, .height = 150}, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x), 0x40, 0x80, 0};
    });
    // A 200 × 150 DIB written as a new item; the write makes a thumbnail and records it in the
    // first format's thumb field.
    auto picture = store::write_new_item(dir.path(), store::new_item_with_id({{"CF_DIB", dib, 8}}));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->formats[0].thumb);

    store::StoreData data;
    data.history.push_back({*picture});
    auto missing = *picture;
    // A new id keeps this copy a separate entry; its thumbnail names a file that was never
    // written.
    missing.id = store::new_entry_id();
    missing.formats[0].thumb = "gone.thumb.webp";
    data.history.push_back({missing});
    auto not_a_thumbnail = *picture;
    not_a_thumbnail.formats[0].thumb = picture->formats[0].blob;  // the full picture, never read for the menu
    data.history.push_back({not_a_thumbnail});

    const auto content = collect_menu_content(data, config::Config{}, MenuKind::Full);
    ASSERT_EQ(content.entries.size(), 3u);
    const auto thumbnail = read_menu_thumbnail(content.entries[0], dir.path());
    ASSERT_TRUE(thumbnail);
    // At 96 DPI the side is 32, so 200 × 150 shrinks to 32 × 24 and keeps its 4:3 shape.
    const auto image = dib::webp_thumbnail_rgba(*thumbnail, menu_thumbnail_side(96));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32u);
    EXPECT_EQ(image->height, 24u);
    EXPECT_FALSE(read_menu_thumbnail(content.entries[1], dir.path()));
    EXPECT_FALSE(read_menu_thumbnail(content.entries[2], dir.path()));
    EXPECT_EQ(content.entries[0].label, "（画像）");
    EXPECT_EQ(content.entries[0].icon, MenuIcon::Image);
}

}  // namespace
