/*
 * Exercises the blob file functions against a temporary data folder whose blobs subfolder the
 * fixture creates; each function takes the data folder and a bare file name and works inside
 * blobs. The tests cover writing and reading back under a byte limit, existence, removal one by
 * one and quietly in bulk, removal of a clip's format files, and listing the folder. Names that
 * could leave the folder or open a device are refused before any file is touched.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "store/blob_files.hpp"
#include "store/io_error.hpp"
#include "support/temp_dir.hpp"
#include "win/unique.hpp"

namespace {

using namespace store;

class BlobFiles : public ::testing::Test {
protected:
    BlobFiles() { std::filesystem::create_directory(dir_ / "blobs"); }
    const std::filesystem::path& data() const { return dir_.path(); }
    std::filesystem::path blob(std::string_view name) const {
        // Going through u8string makes the path read the name as UTF-8, so 名前.bin keeps its real
        // characters instead of the narrow code page's reading.
        return dir_ / "blobs" / std::u8string(name.begin(), name.end());
    }
    void put(std::string_view name, std::string_view bytes) const { test::write_file(blob(name), bytes); }

    static std::span<const uint8_t> span_of(std::string_view s) {
        return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
    }

    test::TempDir dir_;
};

// read_blob returns at most the limit: 0 gives an empty vector, 800 gives the first 800 bytes
// starting with 'A', and 20000 gives all 10000. write_blob must leave no .tmp file behind.
TEST_F(BlobFiles, WriteReadAndLimit) {
    std::string big(10000, 'x');
    big[0] = 'A';
    ASSERT_TRUE(write_blob(data(), "a_0.bin", span_of(big)));
    EXPECT_EQ(test::read_file(blob("a_0.bin")), big);
    EXPECT_FALSE(std::filesystem::exists(blob("a_0.bin.tmp")));

    EXPECT_EQ(read_blob(data(), "a_0.bin", 0), std::vector<uint8_t>{});
    const auto head = read_blob(data(), "a_0.bin", 800);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size(), 800u);
    EXPECT_EQ((*head)[0], 'A');
    EXPECT_EQ(read_blob(data(), "a_0.bin", 20000)->size(), 10000u);

    const auto missing = read_blob(data(), "none.bin", 10);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, StoreError::Kind::Io);
}

// Only a regular file counts; a folder of the same name gives false.
TEST_F(BlobFiles, ExistsMeansAFile) {
    put("f.bin", "1");
    std::filesystem::create_directory(blob("dir.bin"));
    EXPECT_EQ(blob_file_exists(data(), "f.bin"), true);
    EXPECT_EQ(blob_file_exists(data(), "F.BIN"), true) << "the file system ignores case";
    EXPECT_EQ(blob_file_exists(data(), "dir.bin"), false);
    EXPECT_EQ(blob_file_exists(data(), "none.bin"), false);
}

TEST_F(BlobFiles, HostileNamesNeverReachTheFileSystem) {
    put("inside.bin", "keep");
    test::write_file(dir_ / "outside.bin", "keep");
    const std::string hostile[] = {"..", ".", "", "..\\outside.bin", "a\\b", "a/b", "C:x", "CON", "nul",
                                   "COM1.bin", "lpt1.webp", "AUX.thumb.webp", "inside.bin.", "inside.bin "};
    for (const auto& name : hostile) {
        SCOPED_TRACE(name);
        const auto written = write_blob(data(), name, span_of("x"));
        ASSERT_FALSE(written);
        // Each function fails on its own with ERROR_INVALID_NAME. The bulk removals below must
        // also leave both files alone and create nothing.
        EXPECT_EQ(written.error(), io_error(win::SystemError::from_win32(ERROR_INVALID_NAME)));
        EXPECT_FALSE(read_blob(data(), name, 10));
        EXPECT_FALSE(blob_file_exists(data(), name));
        const auto removed = remove_blob(data(), name);
        ASSERT_FALSE(removed);
        EXPECT_EQ(removed.error().code(), static_cast<uint32_t>(ERROR_INVALID_NAME));
    }
    remove_blobs_quietly(data(), {hostile, hostile + std::size(hostile)});
    // This row has ".." as its blob and "CON" as its thumbnail, so both names of a row are
    // checked.
    remove_format_blobs(data(), {{"CF_TEXT", 1, "..", 1, std::string("CON")}});
    EXPECT_EQ(test::read_file(blob("inside.bin")), "keep");
    EXPECT_EQ(test::read_file(dir_ / "outside.bin"), "keep");
    EXPECT_FALSE(std::filesystem::exists(blob("x")));
}

// A file already gone counts as removed. The holder opens locked.bin sharing only reading, so
// deleting it fails. The quiet removal passes over that failure and still deletes c.bin.
TEST_F(BlobFiles, RemovalCountsMissingAsDeletedAndQuietRemovalGoesOn) {
    put("a.bin", "1");
    put("locked.bin", "2");
    put("c.bin", "3");
    EXPECT_TRUE(remove_blob(data(), "a.bin"));
    EXPECT_FALSE(std::filesystem::exists(blob("a.bin")));
    EXPECT_TRUE(remove_blob(data(), "a.bin"));

    const auto locked = blob("locked.bin");
    win::UniqueFile holder(::CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_FALSE(remove_blob(data(), "locked.bin"));
    remove_blobs_quietly(data(), {"missing.bin", "locked.bin", "c.bin"});
    EXPECT_TRUE(std::filesystem::exists(locked));
    EXPECT_FALSE(std::filesystem::exists(blob("c.bin")));
}

// Each row's blob is removed, and its thumbnail when one is named. The missing thumbnail is
// skipped, and the locked 2.bin writes a message to stderr without stopping the removal of 3.bin.
TEST_F(BlobFiles, FormatBlobRemovalSkipsMissingAndGoesOnPastAFailure) {
    put("0.bin", "0");
    put("1.webp", "1");
    put("2.bin", "2");
    put("3.bin", "3");
    const std::vector<FormatMeta> formats{
        {"CF_UNICODETEXT", 13, "0.bin", 1, std::nullopt},
        {"CF_DIB", 8, "1.webp", 1, std::string("1.thumb.webp")},  // thumbnail missing: skipped
        {"CF_LOCALE", 16, "2.bin", 1, std::nullopt},
        {"CF_TEXT", 1, "3.bin", 1, std::nullopt},
    };
    const auto locked = blob("2.bin");
    win::UniqueFile holder(::CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);

    testing::internal::CaptureStderr();
    remove_format_blobs(data(), formats);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("blobの削除に失敗: ファイルを読み書きできません（")) << err;
    EXPECT_TRUE(err.ends_with("）\n")) << err;
    EXPECT_FALSE(std::filesystem::exists(blob("0.bin")));
    EXPECT_FALSE(std::filesystem::exists(blob("1.webp")));
    EXPECT_TRUE(std::filesystem::exists(blob("2.bin")));
    EXPECT_FALSE(std::filesystem::exists(blob("3.bin"))) << "a failed deletion keeps none of the others";
}

TEST_F(BlobFiles, ListingGivesNamesSizesAndFolders) {
    put("a.bin", "123");
    std::filesystem::create_directory(blob("sub"));
    put("名前.bin", "");

    std::vector<BlobDirEntry> listing;
    ASSERT_TRUE(visit_blob_dir(data(), [&](const BlobDirEntry& entry) {
        listing.push_back(entry);
        return true;
    }));
    std::sort(listing.begin(), listing.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(listing.size(), 3u);
    EXPECT_EQ(listing[0].name, "a.bin");
    EXPECT_EQ(listing[0].size, 3u);
    EXPECT_FALSE(listing[0].is_folder);
    EXPECT_EQ(listing[1].name, "sub");
    EXPECT_TRUE(listing[1].is_folder);
    EXPECT_EQ(listing[2].name, "名前.bin");
    EXPECT_EQ(listing[2].size, 0u);

    int visited = 0;
    // The callback returns true on the first entry and false on the second, so the walk stops
    // after two and still counts as success.
    ASSERT_TRUE(visit_blob_dir(data(), [&](const BlobDirEntry&) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2) << "the listing stops when asked";

    std::filesystem::remove_all(dir_ / "blobs");
    // With the blobs folder gone, the listing fails.
    EXPECT_FALSE(visit_blob_dir(data(), [](const BlobDirEntry&) { return true; }));
}

}  // namespace
