#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/temp_dir.hpp"
#include "win/atomic_write.hpp"
#include "win/unique.hpp"

namespace {

using namespace std::chrono_literals;
using win::write_file_atomic;
using Clock = win::HeldFileClock;

// Opened as a reader that does not let the file be deleted or renamed over
// (a scanner, a sync client, an editor).
win::UniqueFile hold(const std::filesystem::path& path) {
    return win::UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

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
        // Opened by someone who does not let it be deleted or renamed over,
        // for longer than the replace is tried again.
        win::UniqueFile holder(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        const auto began = Clock::now();
        EXPECT_FALSE(write_file_atomic(target, "new"));
        EXPECT_GE(Clock::now() - began, win::kHeldFileWait) << "tried again for the bound";
    }
    EXPECT_EQ(test::read_file(target), "old");


    // A folder in the target's place cannot be replaced by a file, nor be
    // written as the temporary: failures at once, however long the caller
    // would wait for a file held open.
    const auto folder = dir / "config.toml";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(dir / "blob.bin.tmp");
    for (const auto& path : {folder, dir / "blob.bin"}) {
        const auto began = Clock::now();
        const auto result = write_file_atomic(path, "new", began + 60s);
        EXPECT_LT(Clock::now() - began, 30s) << path;
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().os_text().find("(os error "), std::string::npos) << result.error().os_text();
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A reader holds the target, or a temporary left from before (a scanner
// looking at a fresh file), and lets go from another thread later: the
// write waits for it and then takes the target's place whole.
TEST(WriteFileAtomic, AFileHeldOpenIsReplacedOnceItIsLetGo) {
    for (const char* held_name : {"history.toml", "history.toml.tmp"}) {
        SCOPED_TRACE(held_name);
        test::TempDir dir;
        const auto target = dir / "history.toml";
        test::write_file(target, "old");
        test::write_file(dir / held_name, "held");
        auto holder = hold(dir / held_name);
        ASSERT_TRUE(holder);
        std::atomic<Clock::time_point> let_go{Clock::time_point::max()};
        std::thread reader([&] {
            std::this_thread::sleep_for(500ms);
            let_go = Clock::now();
            holder.reset();
        });
        const auto result = write_file_atomic(target, "new, whole", Clock::now() + 60s);
        const auto ended = Clock::now();
        reader.join();
        ASSERT_TRUE(result) << result.error().os_text();
        EXPECT_GE(ended, let_go.load()) << "written only once let go";
        EXPECT_EQ(test::read_file(target), "new, whole");
        EXPECT_FALSE(std::filesystem::exists(dir / "history.toml.tmp"));
    }
}

// Held past the caller's deadline (here later than the bound without one):
// tried until then, the system's error returned, the target as it was and
// the new content whole in the temporary.
TEST(WriteFileAtomic, AFileHeldPastTheDeadlineGivesTheError) {
    test::TempDir dir;
    const auto target = dir / "pinned.toml";
    test::write_file(target, "old");
    const auto holder = hold(target);
    ASSERT_TRUE(holder);
    const auto deadline = Clock::now() + win::kHeldFileWait + 1s;
    const auto result = write_file_atomic(target, "new", deadline);
    EXPECT_GE(Clock::now(), deadline);
    ASSERT_FALSE(result);
    const auto code = result.error().code();
    EXPECT_TRUE(code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) << result.error().os_text();
    EXPECT_EQ(test::read_file(target), "old");
    EXPECT_EQ(test::read_file(dir / "pinned.toml.tmp"), "new");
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
