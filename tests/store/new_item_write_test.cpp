/*
 * Checks how write_new_item stores each format of an item as one file in the blobs folder, named
 * after the item's id and the format's index. Large bitmaps become WebP with a thumbnail, and
 * everything else becomes a raw .bin file. Also checks the metadata it returns, that an empty item
 * writes nothing, and that a failure part-way removes what was written.
 */
#include "live_store_helpers.hpp"

#include "images/dib_fixture.hpp"
#include "store/entry_data.hpp"

namespace {

using namespace live_test;

class NewItemWrite : public ::testing::Test {
protected:
    // write_new_item is called on a bare folder with no store opened, so the blobs folder it
    // writes into is made here.
    NewItemWrite() { std::filesystem::create_directory(dir_ / "blobs"); }
    const std::filesystem::path& data() const { return dir_.path(); }

    static std::vector<uint8_t> bitmap(int32_t width, int32_t height, uint16_t bits = 24) {
        return test::make_dib({.width = width, .height = height, .bits = bits},
                              [](uint32_t x, uint32_t y) { return test::busy_pixel(x, y, 0); });
    }

    test::TempDir dir_;
};

TEST_F(NewItemWrite, OneFilePerFormatWithWebpAndThumbnailForALargeBitmap) {
    const auto dib = bitmap(200, 100);
    auto item = store::new_item_with_id({text_format(u"hi"), store_test::format("CF_DIB", dib, 8),
                                         store_test::format("CF_LOCALE", {17, 4, 0, 0}, 16)});
    item.title = "named";
    const auto meta = store::write_new_item(data(), item);
    ASSERT_TRUE(meta);
    const std::string id = item.id.text();
    ASSERT_EQ(meta->formats.size(), 3u);
    // Size 6 is the stored text: "hi" takes 4 bytes in UTF-16, plus the 2-byte terminator that
    // text_format adds.
    EXPECT_EQ(meta->formats[0], (store::FormatMeta{"CF_UNICODETEXT", 13, id + "_0.bin", 6, std::nullopt}));
    // The size recorded for the bitmap is that of the DIB bytes given, not that of the WebP file.
    EXPECT_EQ(meta->formats[1], (store::FormatMeta{"CF_DIB", 8, id + "_1.webp", dib.size(), id + "_1.thumb.webp"}));
    EXPECT_EQ(meta->formats[2], (store::FormatMeta{"CF_LOCALE", 16, id + "_2.bin", 4, std::nullopt}));
    // Exactly these four files exist, so no temporary file is left behind.
    EXPECT_EQ(blob_files_on_disk(data()), (std::set<std::string>{id + "_0.bin", id + "_1.webp", id + "_1.thumb.webp",
                                                                 id + "_2.bin"}));
    EXPECT_EQ(meta->id, item.id);
    EXPECT_EQ(meta->title, "named");
    EXPECT_EQ(meta->hash, store::entry_hash(item.formats));
    EXPECT_EQ(meta->preview, "hi");
    EXPECT_EQ(meta->modified, store::modified_from_file_time(item.created));

    // What was written loads back.
    EXPECT_EQ(store::load_format_data(data(), meta->formats[0])->data, item.formats[0].data);
    EXPECT_EQ(store::load_format_data(data(), meta->formats[2])->data, item.formats[2].data);
}

TEST_F(NewItemWrite, BitmapsTheConverterRefusesOrThatNeedNoThumbnail) {
    const auto small = bitmap(100, 100);
    const auto refused = bitmap(4, 4, 16);
    const auto item = store::new_item_with_id({store_test::format("CF_DIB", small, 8),
                                               store_test::format("CF_DIB", refused, 8)});
    const auto meta = store::write_new_item(data(), item);
    ASSERT_TRUE(meta);
    const std::string id = item.id.text();
    // At 100 × 100 the bitmap still becomes WebP, but unlike the 200 × 100 one it gets no
    // thumbnail.
    EXPECT_EQ(meta->formats[0].blob, id + "_0.webp");
    EXPECT_FALSE(meta->formats[0].thumb);
    // The 4 × 4, 16-bit bitmap is refused by the converter and kept as its raw bytes, which load
    // back unchanged.
    EXPECT_EQ(meta->formats[1].blob, id + "_1.bin");
    EXPECT_FALSE(meta->formats[1].thumb);
    EXPECT_EQ(store::load_format_data(data(), meta->formats[1])->data, refused);
}

TEST_F(NewItemWrite, EmptyItemWritesNothing) {
    const auto meta = store::write_new_item(data(), store::new_item_with_id({}));
    ASSERT_TRUE(meta);
    EXPECT_TRUE(meta->formats.empty());
    EXPECT_FALSE(meta->preview);
    // With no formats, the hash stays at its fixed starting value.
    EXPECT_EQ(meta->hash, 0xcbf29ce484222325ULL);
    EXPECT_TRUE(blob_files_on_disk(data()).empty());
}

TEST_F(NewItemWrite, FailedWriteTakesBackEverythingWritten) {
    auto item = store::new_item_with_id({text_format(u"a"), store_test::format("CF_DIB", bitmap(200, 100), 8),
                                         store_test::format("CF_LOCALE", {1, 0, 0, 0}, 16)});
    // The temporary file of format 2 cannot be created.
    const std::string blocked = item.id.text() + "_2.bin.tmp";
    // A folder in the way of the temporary file makes its creation fail after formats 0 and 1 have
    // been written.
    std::filesystem::create_directory(blob_path(data(), blocked));
    const auto meta = store::write_new_item(data(), item);
    ASSERT_FALSE(meta);
    EXPECT_EQ(meta.error().kind, store::StoreError::Kind::Io);
    // Only the blocking folder is left, because the files of formats 0 and 1 were removed again.
    EXPECT_EQ(blob_files_on_disk(data()), std::set<std::string>{blocked});
}

}  // namespace
