/*
 * Tests reading an entry's stored data back. load_format_data checks a plain blob's length against
 * its record and decodes WebP blobs into 32-bit bottom-up DIBs. read_blob_as_format judges a
 * WebP's size from its header against a byte limit. load_entry_formats assembles the saved
 * formats, then those held in memory, and converts the entry's time. The fixture provides a data
 * folder with a blobs folder and builds EntryLookup values.
 */
#include "live_store_helpers.hpp"

#include "images/dib_fixture.hpp"
#include "images/webp_fixture.hpp"
#include "images/webp_storage.hpp"
#include "store/entry_data.hpp"

namespace {

using namespace live_test;
using store::FormatMeta;
using store::StoreError;

class EntryData : public ::testing::Test {
protected:
    // The blobs folder is created up front; put writes into it through blob_path.
    EntryData() { std::filesystem::create_directory(dir_ / "blobs"); }
    const std::filesystem::path& data() const { return dir_.path(); }
    void put(std::string_view name, const std::vector<uint8_t>& bytes) const {
        test::write_file(blob_path(data(), name), std::string(bytes.begin(), bytes.end()));
    }
    // Builds a lookup for item 1 titled "title", with the given rows and modified time. The memory
    // formats are held as a shared const vector.
    store::EntryLookup lookup(std::vector<FormatMeta> formats, std::vector<store::StoredFormat> memory = {},
                              double modified = 1.5) const {
        store::EntryLookup l{data(), store_test::item_meta(1, "title"), nullptr};
        l.meta.formats = std::move(formats);
        l.meta.modified = modified;
        l.data = std::make_shared<const std::vector<store::StoredFormat>>(std::move(memory));
        return l;
    }

    test::TempDir dir_;
};

TEST_F(EntryData, PlainBlobMustHaveItsRecordedSizeExactly) {
    put("text_0.bin", store_test::bytes("hello"));
    put("empty_0.bin", {});
    // A blob much longer than its record: at most size + 1 bytes may be read,
    // and never into a buffer of `size` bytes.
    put("long_0.bin", std::vector<uint8_t>(1 << 20, 'x'));
    struct Case {
        const char* name;
        std::string blob;
        uint64_t size;
        bool loads;
    };
    // Only an exact length loads: 5 bytes recorded as 4 or as 6 fails. A missing file, or a name
    // containing "..\\", gives the same error as a wrong length.
    const Case cases[] = {
        {"exact", "text_0.bin", 5, true},
        {"one byte longer than recorded", "text_0.bin", 4, false},
        {"one byte shorter than recorded", "text_0.bin", 6, false},
        {"empty", "empty_0.bin", 0, true},
        {"far longer than recorded", "long_0.bin", 3, false},
        {"recorded size beyond any memory", "long_0.bin", UINT64_MAX, false},
        {"missing", "none_0.bin", 0, false},
        {"name leaving the folder", "..\\x.bin", 0, false},
        // The file system ignores letter case, and so does every reader of a
        // blob name: this is a WebP blob, and "hello" is no WebP.
        {"an upper-case .WEBP ending is read as WebP all the same", "PLAIN_0.WEBP", 5, false},
    };
    // Written after the table is built and before the loop reads it.
    put("PLAIN_0.WEBP", store_test::bytes("hello"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = store::load_format_data(data(), {"CF_TEXT", 1, c.blob, c.size, std::nullopt});
        ASSERT_EQ(loaded.has_value(), c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded->format_name, "CF_TEXT");
            EXPECT_EQ(loaded->format_id, 1u);
            EXPECT_EQ(loaded->data.size(), c.size);
        } else {
            // Each failure is missing_data naming the format, whatever its cause.
            EXPECT_EQ(loaded.error(), StoreError::missing_data("CF_TEXT"));
        }
    }
}

TEST_F(EntryData, StoredWebpComesBackAsA32BitBottomUpBitmap) {
    const auto dib = test::make_dib({.width = 640, .height = 480, .bits = 24},
                                    [](uint32_t x, uint32_t y) { return test::busy_pixel(x, y, 0); });
    const auto webp = dib::dib_to_webp(dib);
    ASSERT_TRUE(webp);
    put("pic_0.webp", *webp);
    // The recorded size is the capture's; it is not compared.
    const auto loaded = store::load_format_data(data(), {"CF_DIB", 8, "pic_0.webp", 12345, std::nullopt});
    ASSERT_TRUE(loaded);
    const auto& out = loaded->data;
    // A 40-byte header, then 640 × 480 pixels of 4 bytes each.
    ASSERT_EQ(out.size(), 40u + 640 * 480 * 4);
    // Bytes 8 to 11 hold the height, little-endian; a positive 480 means the rows run bottom-up.
    EXPECT_EQ(out[8] | out[9] << 8 | out[10] << 16 | out[11] << 24, 480);
    // Byte 14 is the bit count, 32 although the source was 24-bit.
    EXPECT_EQ(out[14], 32);
    // The first stored row is the bottom one; every fourth byte is 0.
    const auto p = test::busy_pixel(5, 479, 0);
    EXPECT_EQ(out[40 + 5 * 4 + 0], p[0]);
    EXPECT_EQ(out[40 + 5 * 4 + 1], p[1]);
    EXPECT_EQ(out[40 + 5 * 4 + 2], p[2]);
    for (size_t i = 40 + 3; i < out.size(); i += 4) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(EntryData, WebpBlobFaults) {
    auto trailing = test::webp_header_only(4, 4);
    trailing.push_back(0);
    put("trailing_0.webp", trailing);
    put("garbage_0.webp", test::webp_header_only(4, 4));  // a valid header, undecodable
    // Longer than 4 × 4 × 4 + 1 MiB.
    put("bloated_0.webp", test::webp_header_only(4, 4, 64 + 1048576 - 20 + 2));
    put("huge_0.webp", test::webp_header_only(16383, 8193));
    // A trailing byte, an undecodable body, an oversized file and a missing file all give
    // missing_data; the recorded size 0 is not compared.
    for (const char* name : {"trailing_0.webp", "garbage_0.webp", "bloated_0.webp", "none_0.webp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store::load_format_data(data(), {"CF_DIB", 8, name, 0, std::nullopt}).error(),
                  StoreError::missing_data("CF_DIB"));
    }
    // A header claiming 16383 × 8193 is refused as too large, with those sizes, rather than as
    // missing data.
    EXPECT_EQ(store::load_format_data(data(), {"CF_DIB", 8, "huge_0.webp", 0, std::nullopt}).error(),
              StoreError::image_too_large(16383, 8193));
}

TEST_F(EntryData, ReadBlobAsFormatLimits) {
    // Big enough to be judged but never read: only the header and lengths count.
    put("edge.webp", test::webp_header_only(2048, 2048, 100));
    put("over.webp", test::webp_header_only(2049, 2048, 100));
    put("largest.webp", test::webp_header_only(16383, 8192, 100));
    const auto edge = store::read_blob_as_format(data(), "edge.webp", 16777216);
    ASSERT_TRUE(std::holds_alternative<store::WebpBlobData>(edge));
    EXPECT_EQ(std::get<store::WebpBlobData>(edge).bytes.size(), 120u);
    const auto over = store::read_blob_as_format(data(), "over.webp", 16777216);
    ASSERT_TRUE(std::holds_alternative<store::WebpBlobTooLarge>(over));
    EXPECT_EQ(std::get<store::WebpBlobTooLarge>(over).width, 2049u);
    EXPECT_EQ(std::get<store::WebpBlobTooLarge>(over).height, 2048u);
    // 16383 × 8192 fits within RESTORE_IMAGE_LIMIT. With UINT64_MAX as the limit, even over is
    // read.
    EXPECT_TRUE(std::holds_alternative<store::WebpBlobData>(
        store::read_blob_as_format(data(), "largest.webp", store::RESTORE_IMAGE_LIMIT)));
    EXPECT_TRUE(std::holds_alternative<store::WebpBlobData>(
        store::read_blob_as_format(data(), "over.webp", UINT64_MAX)));
    // Four bytes are too short for a header, so the blob is unreadable rather than too large.
    put("short.webp", {'R', 'I', 'F', 'F'});
    EXPECT_TRUE(std::holds_alternative<store::WebpBlobUnreadable>(
        store::read_blob_as_format(data(), "short.webp", UINT64_MAX)));
}

TEST_F(EntryData, EntryLoadsSavedFormatsThenMemoryOnes) {
    put("u_0.bin", store_test::bytes("saved"));
    const auto memory = store_test::format("CF_LOCALE", {4, 0, 0, 0}, 16);
    const auto loaded = store::load_entry_formats(
        lookup({{"CF_UNICODETEXT", 13, "u_0.bin", 5, std::nullopt}}, {memory}, 1.5));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(*loaded);
    const auto& entry = **loaded;
    // Saved formats come first, in row order, then the memory formats.
    ASSERT_EQ(entry.formats.size(), 2u);
    EXPECT_EQ(entry.formats[0], store_test::format("CF_UNICODETEXT", store_test::bytes("saved"), 13));
    EXPECT_EQ(entry.formats[1], memory);
    EXPECT_EQ(entry.title, "title");
    EXPECT_EQ(entry.id, store_test::id(1));
    // A modified time of 1.5 adds 15,000,000 to the value that 0.0 maps to, at ten million units
    // per second, as the Timestamps rows also show.
    EXPECT_EQ(entry.modified, 116444736000000000 + 15000000);

    // A saved format is never taken from memory, even when memory holds it.
    const auto missing = store::load_entry_formats(
        lookup({{"CF_UNICODETEXT", 13, "gone_0.bin", 5, std::nullopt}}, {memory}));
    EXPECT_EQ(missing.error(), StoreError::missing_data("CF_UNICODETEXT"));

    // No formats at all gives success holding no entry, rather than an error.
    const auto empty = store::load_entry_formats(lookup({}, {}));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
}

TEST_F(EntryData, Timestamps) {
    put("u_0.bin", store_test::bytes("x"));
    const FormatMeta readable{"CF_TEXT", 1, "u_0.bin", 1, std::nullopt};
    struct Case {
        const char* name;
        double modified;
        std::optional<int64_t> file_time;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1700000000.25 × 10,000,000 adds 17,000,000,002,500,000 to the epoch value. 1e13 seconds
    // would be 1e20 units, past the signed 64-bit maximum of about 9.22e18. Negative, NaN and
    // infinite times give no value.
    const Case cases[] = {
        {"epoch", 0.0, 116444736000000000},
        {"whole and fraction", 1700000000.25, 116444736000000000 + 17000000002500000},
        {"negative", -1.0, std::nullopt},
        {"not a number", nan, std::nullopt},
        {"infinite", inf, std::nullopt},
        {"beyond a signed 64-bit count", 1e13, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store::file_time_from_modified(c.modified), c.file_time);
        // load_entry_formats uses the same conversion and rejects a bad time with bad_timestamp.
        const auto loaded = store::load_entry_formats(lookup({readable}, {}, c.modified));
        if (c.file_time) {
            ASSERT_TRUE(loaded);
            EXPECT_EQ((*loaded)->modified, *c.file_time);
        } else {
            EXPECT_EQ(loaded.error(), StoreError::bad_timestamp()) << "even with every blob readable";
        }
    }
    // A missing blob is found before a bad time.
    EXPECT_EQ(store::load_entry_formats(lookup({{"CF_TEXT", 1, "gone.bin", 1, std::nullopt}}, {}, -1.0)).error(),
              StoreError::missing_data("CF_TEXT"));
}

}  // namespace
