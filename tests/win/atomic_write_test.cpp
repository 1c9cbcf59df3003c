#include <gtest/gtest.h>

#include <windows.h>

#include "support/temp_dir.hpp"
#include "win/atomic_write.hpp"
#include "win/unique.hpp"

namespace {

using win::write_file_atomic;

TEST(WriteFileAtomic, CreatesAndReplacesThroughTheTemporary) {
    test::TempDir dir;
    const auto target = dir / "history.toml";
    ASSERT_TRUE(write_file_atomic(target, "first"));
    EXPECT_EQ(test::read_file(target), "first");

    // A temporary left by an earlier failure is overwritten, then renamed.
    test::write_file(dir / "history.toml.tmp", "stale leftover that is longer");
    ASSERT_TRUE(write_file_atomic(target, "second"));
    EXPECT_EQ(test::read_file(target), "second");
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml.tmp"));

    ASSERT_TRUE(write_file_atomic(target, ""));
    EXPECT_EQ(test::read_file(target), "");

    const auto japanese = dir / "設定.toml";
    ASSERT_TRUE(write_file_atomic(japanese, "日本語"));
    EXPECT_EQ(test::read_file(japanese), "日本語");
}

TEST(WriteFileAtomic, MissingFolderFailsAndLeavesNothing) {
    test::TempDir dir;
    const auto result = write_file_atomic(dir / "absent" / "x.bin", "data");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(WriteFileAtomic, FailedReplaceKeepsTheOldFile) {
    test::TempDir dir;
    const auto target = dir / "pinned.toml";
    test::write_file(target, "old");

    {
        // Opened by someone who does not let it be deleted or renamed over.
        win::UniqueFile holder(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(write_file_atomic(target, "new"));
    }
    EXPECT_EQ(test::read_file(target), "old");


    // A folder in the target's place cannot be replaced by a file.
    const auto folder = dir / "config.toml";
    std::filesystem::create_directory(folder);
    const auto result = write_file_atomic(folder, "new");
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_NE(result.error().os_text().find("(os error "), std::string::npos) << result.error().os_text();
}

TEST(WriteFileAtomic, ReadOnlyTargetIsEitherKeptOrReplacedWhole) {
    // Windows refuses to replace a read-only file; Wine replaces it. Either
    // way the result must tell which file is there.
    test::TempDir dir;
    const auto target = dir / "history.toml";
    test::write_file(target, "old");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto result = write_file_atomic(target, "new");
    EXPECT_EQ(test::read_file(target), result ? "new" : "old");
    if (!result) {
        EXPECT_EQ(result.error().code(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    }
}

// Written a stretch at a time, the file takes the target's place only when
// finished; dropped before, the target stays as it was.
TEST(AtomicFileWrite, StretchesTakeTheTargetsPlaceOnlyWhenFinished) {
    test::TempDir dir;
    const auto target = dir / "index.toml";
    ASSERT_TRUE(write_file_atomic(target, "old"));
    {
        auto file = win::AtomicFileWrite::begin(target);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write("dropped"));
    }
    EXPECT_EQ(test::read_file(target), "old");
    auto file = win::AtomicFileWrite::begin(target);
    ASSERT_TRUE(file);
    for (const char* stretch : {"first, ", "", "second, ", "日本語"}) ASSERT_TRUE(file->write(stretch));
    EXPECT_EQ(test::read_file(target), "old") << "not in place before it is finished";
    ASSERT_TRUE(file->finish());
    EXPECT_EQ(test::read_file(target), "first, second, 日本語");
    EXPECT_FALSE(std::filesystem::exists(dir / "index.toml.tmp"));
}

TEST(WriteFileAtomic, LargeDataArrivesWhole) {
    test::TempDir dir;
    std::string big(5 * 1024 * 1024 + 3, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(write_file_atomic(dir / "big.bin", big));
    EXPECT_EQ(test::read_file(dir / "big.bin"), big);
}

}  // namespace
