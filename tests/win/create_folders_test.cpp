/*
 * Checks create_folders from win::file_access. It makes every missing folder on a path and lists
 * the ones it made, outermost first, in an optional out-vector. When a file stands where a folder
 * must be, it fails without making any folder. Each test works in a fresh test::TempDir.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "support/temp_dir.hpp"
#include "win/file_access.hpp"

namespace {

namespace fs = std::filesystem;
using win::file_access::create_folders;

TEST(CreateFolders, MakesTheMissingFoldersOutermostFirst) {
    test::TempDir dir;
    std::vector<fs::path> created;
    ASSERT_TRUE(create_folders(dir / "a" / "b" / "c", &created));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    // Under an empty temp folder, a/b/c makes three folders, listed from dir/a inward.
    EXPECT_EQ(created, (std::vector<fs::path>{dir / "a", dir / "a" / "b", dir / "a" / "b" / "c"}));

    // Folders that exist are fine and are not listed as made.
    created.clear();
    ASSERT_TRUE(create_folders(dir / "a" / "b" / "d", &created));
    EXPECT_EQ(created, (std::vector<fs::path>{dir / "a" / "b" / "d"}));
    created.clear();
    // A path that exists in full succeeds with an empty list.
    ASSERT_TRUE(create_folders(dir / "a", &created));
    EXPECT_TRUE(created.empty());
    // The out-vector may be left out, and non-ASCII names must work.
    ASSERT_TRUE(create_folders(dir / "日本語" / "フォルダ"));
    EXPECT_TRUE(fs::is_directory(dir / "日本語" / "フォルダ"));
}

TEST(CreateFolders, AFileInTheWayFailsBeforeAnythingIsMade) {
    test::TempDir dir;
    test::write_file(dir / "file", "in the way");
    // The file itself and a path beneath it both fail with ERROR_ALREADY_EXISTS, list nothing and
    // leave the file's content as it was.
    for (const fs::path& target : {dir / "file", dir / "file" / "x" / "y"}) {
        SCOPED_TRACE(target.string());
        std::vector<fs::path> created;
        const auto made = create_folders(target, &created);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().code(), static_cast<uint32_t>(ERROR_ALREADY_EXISTS));
        EXPECT_TRUE(created.empty());
    }
    EXPECT_EQ(test::read_file(dir / "file"), "in the way");
}

}  // namespace
