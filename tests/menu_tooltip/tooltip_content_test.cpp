// What a menu entry's tooltip shows, read from the store within its limits.
#include "menu_tooltip/tooltip_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.hpp"
#include "config/shared_config.hpp"
#include "images/dib_fixture.hpp"
#include "images/webp_storage.hpp"
#include "store/blob_files.hpp"
#include "store/store_open.hpp"
#include "store/store_test_helpers.hpp"
#include "support/temp_dir.hpp"

namespace {

using menu_tooltip::TooltipItem;
using store_test::format;
using store_test::id;
using store_test::utf16;
using namespace std::string_view_literals;

// Builds a CF_HDROP payload: a 20-byte DROPFILES header, then each path in UTF-16 followed by a
// two-byte NUL, then one more NUL to end the list.
std::vector<uint8_t> file_list(const std::vector<std::u16string>& paths) {
    std::vector<uint8_t> bytes(20, 0);
    bytes[0] = 20;  // the names follow the header
    bytes[16] = 1;  // wide names
    for (const auto& path : paths) {
        const auto units = utf16(path);
        bytes.insert(bytes.end(), units.begin(), units.end());
        bytes.insert(bytes.end(), {0, 0});
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// A 32-bit DIB whose red byte is x, with alpha 255 everywhere.
std::vector<uint8_t> bitmap(int32_t width, int32_t height) {
    return test::make_dib({width, height, 32}, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x), 0x40, 0x80, 0xFF};
    });
}

// Each test opens a fresh store with default configuration in its own temporary directory. The
// helpers add entries straight into the store's data while holding its lock.
class TooltipContent : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = store::open_store(dir.path(), config::make_shared_config(config::Config{}));
        ASSERT_TRUE(opened);
        store = *opened;
    }

    // A history entry with formats still in memory and formats saved as blob
    // files (name, bytes, recorded size, thumbnail bytes).
    struct Saved {
        std::string name;
        std::vector<uint8_t> bytes;
        // The blob name's ending, for example .webp for a WebP stored in place of a DIB.
        std::string ending = ".bin";
        std::optional<std::vector<uint8_t>> thumb;
        // Overrides the size recorded in the metadata, so a size limit can be tested without
        // writing that many bytes.
        std::optional<uint64_t> recorded_size;
    };
    // Writes each format's bytes as blob e<n>_<i><ending> and any thumbnail as
    // e<n>_<i>.thumb.webp. The recorded size defaults to the byte count.
    store::EntryMeta saved_meta(uint8_t n, const std::vector<Saved>& saved) {
        store::EntryMeta meta = store_test::item_meta(n);
        for (size_t i = 0; i < saved.size(); ++i) {
            store::FormatMeta f;
            f.format_name = saved[i].name;
            f.blob = fmt_name(n, i) + saved[i].ending;
            f.size = saved[i].recorded_size.value_or(saved[i].bytes.size());
            EXPECT_TRUE(store::write_blob(dir.path(), f.blob, saved[i].bytes));
            if (saved[i].thumb) {
                f.thumb = fmt_name(n, i) + ".thumb.webp";
                EXPECT_TRUE(store::write_blob(dir.path(), *f.thumb, *saved[i].thumb));
            }
            meta.formats.push_back(std::move(f));
        }
        return meta;
    }
    static std::string fmt_name(uint8_t n, size_t i) { return "e" + std::to_string(n) + "_" + std::to_string(i); }

    // A history entry carries both its metadata with saved files and the formats held in memory.
    void add_history(uint8_t n, std::vector<store::StoredFormat> memory, const std::vector<Saved>& saved = {}) {
        store::HistoryEntry entry;
        entry.meta = saved_meta(n, saved);
        entry.data = std::make_shared<const std::vector<store::StoredFormat>>(std::move(memory));
        auto data = store->lock_data();
        ASSERT_TRUE(data);
        (*data)->history.push_back(std::move(entry));
    }

    // A pinned item has metadata only, so everything it shows must be read from its files.
    void add_pinned(uint8_t n, const std::vector<Saved>& saved) {
        auto meta = saved_meta(n, saved);
        auto data = store->lock_data();
        ASSERT_TRUE(data);
        (*data)->pinned.push_back(store::PinnedNode{std::move(meta)});
    }

    std::optional<menu_tooltip::TooltipContent> content(uint8_t source, uint8_t n, uint32_t max_chars = 1024,
                                                        uint32_t max_lines = 20) {
        return menu_tooltip::tooltip_content(*store, TooltipItem{source, id(n)}, max_chars, max_lines);
    }

    test::TempDir dir;
    std::shared_ptr<store::Store> store;
};

constexpr uint8_t kHistory = menu_tooltip::kSourceHistory;
constexpr uint8_t kPinned = menu_tooltip::kSourcePinned;

TEST_F(TooltipContent, TextFromMemoryOrFromItsFileWithinTheLimit) {
    // CRLF becomes LF and the text stops at the first NUL.
    add_history(1, {format("CF_UNICODETEXT", utf16(u"こんにちは\r\n世界\0後ろ"sv))});
    auto shown = content(kHistory, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "こんにちは\n世界") << "up to the first NUL";
    EXPECT_FALSE(shown->picture);

    // A pinned item's text is read from its file, at most 4 × max_chars bytes:
    // 12 bytes are 6 units, clipped to 3 characters.
    add_pinned(2, {{"CF_UNICODETEXT", utf16(u"abcdefghijklmnop")}});
    // With max_chars = 3, 12 bytes are read (6 UTF-16 units, "abcdef"), and the text is clipped to
    // "abc" plus an ellipsis.
    shown = content(kPinned, 2, 3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "abc…");

    // Only white space: nothing to show.
    add_history(3, {format("CF_UNICODETEXT", utf16(u"  \r\n\t　"))});
    // Spaces, CRLF, a tab and an ideographic space leave nothing to show.
    EXPECT_FALSE(content(kHistory, 3));
    EXPECT_FALSE(content(kHistory, 99)) << "gone from the store";
    EXPECT_FALSE(content(kPinned, 1)) << "a history entry is not a pinned item";
}

TEST_F(TooltipContent, AFileListComesBeforeTheText) {
    // The file list wins over the text, one path per line.
    add_history(1, {format("CF_UNICODETEXT", utf16(u"text")), format("CF_HDROP", file_list({u"C:\\a.txt", u"C:\\写真.png"}))});
    auto shown = content(kHistory, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "C:\\a.txt\nC:\\写真.png");

    // Saved only; a list without paths gives way to the text.
    add_pinned(2, {{"CF_HDROP", file_list({u"D:\\x"})}});
    EXPECT_EQ(content(kPinned, 2)->text, "D:\\x");
    // An empty list yields to the text.
    add_history(3, {format("CF_HDROP", file_list({})), format("CF_UNICODETEXT", utf16(u"fallback"))});
    EXPECT_EQ(content(kHistory, 3)->text, "fallback");
}

TEST_F(TooltipContent, PicturesInTheirOrderAndWithinTheirLimits) {
    // 300 × 200 becomes 128 × 85 as a thumbnail, since 200 × 128 / 300 = 85.33.
    const auto large = bitmap(300, 200);
    auto thumb = dib::dib_to_thumb_webp(large);
    ASSERT_TRUE(thumb && *thumb);
    auto small_webp = dib::dib_to_webp(bitmap(20, 10));
    ASSERT_TRUE(small_webp);

    // The saved thumbnail first, even before a bitmap in memory.
    add_history(1, {format("CF_DIB", bitmap(4, 2))}, {{"CF_DIB", *dib::dib_to_webp(large), ".webp", **thumb, large.size()}});
    // The thumbnail file is used even though a 4 × 2 bitmap is in memory, which is why the width
    // is 128.
    auto shown = content(kHistory, 1);
    ASSERT_TRUE(shown && shown->picture);
    EXPECT_EQ(shown->picture->width, 128u);
    EXPECT_EQ(shown->picture->height, 85u);
    EXPECT_EQ(shown->text, "");

    // A bitmap in memory.
    add_history(2, {format("CF_DIB", bitmap(4, 2))});
    shown = content(kHistory, 2);
    ASSERT_TRUE(shown && shown->picture);
    EXPECT_EQ(shown->picture->width, 4u);
    EXPECT_EQ(shown->picture->pixels.size(), 4u * 2 * 4);

    // Saved bitmaps: as WebP or as they came; refused above 512 KiB.
    add_pinned(3, {{"CF_DIB", *small_webp, ".webp", std::nullopt, bitmap(20, 10).size()}});
    // The saved WebP is read at its full 20 × 10 size.
    shown = content(kPinned, 3);
    ASSERT_TRUE(shown && shown->picture);
    EXPECT_EQ(shown->picture->width, 20u);
    // A raw DIB saved with the .bin ending is decoded directly.
    add_pinned(4, {{"CF_DIB", bitmap(6, 6)}});
    ASSERT_TRUE(content(kPinned, 4) && content(kPinned, 4)->picture);
    // 524289 is one byte over 512 KiB, so the file is refused from its recorded size alone.
    add_pinned(5, {{"CF_DIB", bitmap(6, 6), ".bin", std::nullopt, 524289}});
    EXPECT_FALSE(content(kPinned, 5)) << "recorded as too large: not read";
    add_history(6, {format("CF_DIB", std::vector<uint8_t>(524289, 0))});
    EXPECT_FALSE(content(kHistory, 6)) << "too large in memory";
    // Three bytes decode to no picture and there is no text, so nothing is shown.
    add_pinned(7, {{"CF_DIB", {1, 2, 3}}});
    EXPECT_FALSE(content(kPinned, 7)) << "undecodable";

    // A picture and a text together.
    add_history(8, {format("CF_DIB", bitmap(4, 2)), format("CF_UNICODETEXT", utf16(u"説明"))});
    // A picture does not push the text aside: both are returned.
    shown = content(kHistory, 8);
    ASSERT_TRUE(shown && shown->picture);
    EXPECT_EQ(shown->text, "説明");
}

// A thumbnail is told by its name as the viewer tells it, letter case ignored.
TEST_F(TooltipContent, AThumbnailRenamedInCapitalsIsShown) {
    // Only the thumbnail is written. E1_0.BIN is recorded as too large, so it is never read and
    // its absence does not matter.
    auto thumb = dib::dib_to_thumb_webp(bitmap(300, 200));
    ASSERT_TRUE(thumb && *thumb);
    ASSERT_TRUE(store::write_blob(dir.path(), "E1_0.THUMB.WEBP", **thumb));
    store::EntryMeta meta = store_test::item_meta(1);
    // Recorded as too large to read: only the thumbnail can give a picture.
    meta.formats.push_back({"CF_DIB", 8, "E1_0.BIN", 524289, "E1_0.THUMB.WEBP"});
    {
        auto data = store->lock_data();
        ASSERT_TRUE(data);
        (*data)->pinned.push_back(store::PinnedNode{std::move(meta)});
    }
    // The blob names differ from the lower-case names only in letter case, and the thumbnail is
    // still found, giving width 128.
    const auto shown = content(kPinned, 1);
    ASSERT_TRUE(shown && shown->picture);
    EXPECT_EQ(shown->picture->width, 128u);
}

}  // namespace
