/*
 * Tests the walk. check_data_folder visits the data folder first, then the recognised files and
 * subfolders with their roles, entering a folder only when the check returns true. check_parents
 * visits existing ancestors nearest first and the volume root last. parent_folder drops one
 * component. Recorder stands in for the access list check, logging each path relative to base and
 * refusing the paths in closed.
 */
#include "folder_security/folder_walk.hpp"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <fmt/format.h>

#include "folder_security/path_probe.hpp"
#include "path_visit.hpp"
#include "support/temp_dir.hpp"
#include "utf/wide.hpp"

namespace {

using namespace folder_security;
namespace fs = std::filesystem;

using folder_security_test::Visit;

// Records the walk; refuses to descend into the paths named in `closed`.
struct Recorder {
    std::wstring base;
    std::vector<std::wstring> closed;
    std::vector<Visit> visits;

    PathCheck check() {
        // Captures this, so the Recorder must outlive the walk. Every walk here must pass the same
        // user SID.
        return [this](const std::wstring& path, uint32_t, PathRole role, std::string_view user, FolderCheckReport&) {
            EXPECT_EQ(user, "S-1-5-21-7");
            std::wstring shown = path;
            // Paths inside base become relative, base itself becomes ".", and any other path stays
            // whole, as with check_parents' base of "?".
            if (path.starts_with(base + L"\\")) shown = path.substr(base.size() + 1);
            else if (path == base) shown = L".";
            visits.push_back({utf::narrow(shown), role});
            // False for a closed path, which tells the walk not to enter it.
            return std::ranges::find(closed, shown) == closed.end();
        };
    }
};

void touch(const fs::path& p) { test::write_file(p, "x"); }

TEST(CheckDataFolder, RolesOfTheKnownNamesAndTheirTemporaries) {
    test::TempDir dir;
    // Names match regardless of case, so CONFIG.TOML.TMP and Tavin.EXE are visited.
    // history.toml.bak, notes.txt, other.exe, TAVIN.exe.tmp and config.toml.d with its file are
    // never visited, while Blobs is entered with its contents.
    for (const char* name : {"config.toml", "CONFIG.TOML.TMP", "history.toml", "history.toml.tmp", "pinned.toml",
                             "panic.log", "shutdown.log", "history.toml.bak", "notes.txt", "Tavin.EXE", "other.exe",
                             "TAVIN.exe.tmp"}) {
        touch(dir / name);
    }
    fs::create_directory(dir / "config.toml.d");
    fs::create_directory(dir / "Blobs");
    touch(dir / "Blobs" / "a.bin");
    touch(dir / "config.toml.d" / "x.bin");

    Recorder rec{dir.path().wstring()};
    FolderCheckReport report;
    check_data_folder(dir.path().wstring(), L"TAVIN.exe", "S-1-5-21-7", report, rec.check());

    ASSERT_FALSE(rec.visits.empty());
    EXPECT_EQ(rec.visits.front(), (Visit{".", PathRole::DataFolder}));
    std::vector<Visit> rest(rec.visits.begin() + 1, rec.visits.end());
    std::ranges::sort(rest, {}, &Visit::path);
    EXPECT_EQ(rest, (std::vector<Visit>{{"Blobs", PathRole::DataFolder},
                                        {"Blobs\\a.bin", PathRole::DataFile},
                                        {"CONFIG.TOML.TMP", PathRole::DataFile},
                                        {"Tavin.EXE", PathRole::Executable},
                                        {"config.toml", PathRole::DataFile},
                                        {"history.toml", PathRole::DataFile},
                                        {"history.toml.tmp", PathRole::DataFile},
                                        {"panic.log", PathRole::DataFile},
                                        {"pinned.toml", PathRole::DataFile},
                                        {"shutdown.log", PathRole::DataFile}}));
    EXPECT_TRUE(report.unchecked.empty());
}

// The visits from `from` on, `count` of them, sorted: one folder's listing,
// whose order is the file system's.
std::vector<Visit> listing(const std::vector<Visit>& visits, size_t from, size_t count) {
    // Returns empty when the range runs past the end, so the comparison fails instead of reading
    // out of bounds.
    if (from + count > visits.size()) return {};
    std::vector<Visit> out(visits.begin() + from, visits.begin() + from + count);
    std::ranges::sort(out, {}, &Visit::path);
    return out;
}

TEST(CheckDataFolder, BlobsTreeDepthFirstToItsDepthLimit) {
    test::TempDir dir;
    // blobs\d1\...\d17 with a file in every folder, and a second branch blobs\side.
    fs::path folder = dir / "blobs";
    fs::create_directory(folder);
    touch(folder / "f.bin");
    for (int depth = 1; depth <= 17; ++depth) {
        folder /= fmt::format("d{}", depth);
        fs::create_directory(folder);
        touch(folder / "f.bin");
    }
    fs::create_directory(dir / "blobs" / "side");
    touch(dir / "blobs" / "side" / "f.bin");

    Recorder rec{dir.path().wstring()};
    FolderCheckReport report;
    check_data_folder(dir.path().wstring(), L"TAVIN.exe", "S-1-5-21-7", report, rec.check());
    const auto& v = rec.visits;
    // 2 for the data folder and blobs, 3 for blobs' listing, 1 for side\f.bin, and 31 for the
    // chain: d1 through d15 each list a folder and a file (30), then d16 lists only its file.
    ASSERT_EQ(v.size(), 2u + 3u + 1u + 31u);

    EXPECT_EQ(listing(v, 0, 2), (std::vector<Visit>{{".", PathRole::DataFolder}, {"blobs", PathRole::DataFolder}}));
    EXPECT_EQ(listing(v, 2, 3), (std::vector<Visit>{{"blobs\\d1", PathRole::DataFolder},
                                                    {"blobs\\f.bin", PathRole::DataFile},
                                                    {"blobs\\side", PathRole::DataFolder}}));
    // The subfolder listed last is walked first, whole, before the other.
    const auto position = [&](const char* path) { return std::ranges::find(v, Visit{path, PathRole::DataFolder}) - v.begin(); };
    const bool side_first = position("blobs\\side") > position("blobs\\d1");
    // If side is visited after d1, the walk enters it first and its file sits at 5. Otherwise the
    // 31-visit chain comes first and side's file follows at 36.
    const size_t side_at = side_first ? 5 : 5 + 31;
    const size_t chain_at = side_first ? 6 : 5;
    EXPECT_EQ(v[side_at], (Visit{"blobs\\side\\f.bin", PathRole::DataFile}));
    std::string path = "blobs\\d1";
    for (int depth = 1; depth <= 16; ++depth) {
        SCOPED_TRACE(depth);
        const std::string file = path + "\\f.bin";
        const std::string next = fmt::format("{}\\d{}", path, depth + 1);
        if (depth < 16) {
            // Each level is two visits from chain_at + 2 * (depth - 1). At depth 3 these are the
            // d4 folder and d3's f.bin, in either order.
            EXPECT_EQ(listing(v, chain_at + 2 * (depth - 1), 2),
                      (std::vector<Visit>{{next, PathRole::DataFolder}, {file, PathRole::DataFile}}));
        } else {
            // d16 is the deepest folder whose listing is read; its child d17 appears only in the
            // TooDeep entry below.
            EXPECT_EQ(v[chain_at + 30], (Visit{file, PathRole::DataFile}));
        }
        path = next;
    }
    // path is now blobs\d1\...\d17: reported, not entered.
    EXPECT_EQ(report.unchecked,
              (std::vector<UncheckedPath>{{UncheckedPath::Kind::TooDeep, utf::narrow((dir.path() / path).wstring()), ""}}));
}

// A refused folder is still visited once, but nothing inside it is. Refusing the data folder
// itself stops the walk after that first visit.
TEST(CheckDataFolder, ARefusedFolderIsNotEntered) {
    test::TempDir dir;
    fs::create_directories(dir / "blobs" / "link");
    touch(dir / "blobs" / "link" / "f.bin");
    touch(dir / "history.toml");

    {
        Recorder rec{dir.path().wstring(), {L"blobs\\link"}};
        FolderCheckReport report;
        check_data_folder(dir.path().wstring(), L"TAVIN.exe", "S-1-5-21-7", report, rec.check());
        EXPECT_EQ(std::ranges::count(rec.visits, Visit{"blobs\\link", PathRole::DataFolder}), 1);
        EXPECT_EQ(std::ranges::count(rec.visits, Visit{"blobs\\link\\f.bin", PathRole::DataFile}), 0);
    }
    {
        Recorder rec{dir.path().wstring(), {L"."}};
        FolderCheckReport report;
        check_data_folder(dir.path().wstring(), L"TAVIN.exe", "S-1-5-21-7", report, rec.check());
        EXPECT_EQ(rec.visits, (std::vector<Visit>{{".", PathRole::DataFolder}}));
    }
}

// A missing data folder is never passed to the check. It becomes one error entry with the
// not-found message.
TEST(CheckDataFolder, AMissingFolderIsOneEntry) {
    test::TempDir dir;
    const std::wstring missing = (dir / "gone").wstring();
    Recorder rec{missing};
    FolderCheckReport report;
    check_data_folder(missing, L"TAVIN.exe", "S-1-5-21-7", report, rec.check());
    EXPECT_TRUE(rec.visits.empty());
    EXPECT_EQ(report.unchecked,
              (std::vector<UncheckedPath>{new_unchecked_error(utf::narrow(missing), "フォルダが見つかりません")}));
}

// b and data do not exist and are skipped without unchecked entries. Visits run from a up to, but
// not including, the root, which comes last as VolumeRoot.
TEST(CheckParents, NearestFirstVolumeRootLastAndMissingOnesSkipped) {
    test::TempDir dir;
    const fs::path folder = dir / "a" / "b" / "data";
    fs::create_directories(dir / "a");  // b and data do not exist

    Recorder rec{L"?"};
    FolderCheckReport report;
    check_parents(folder.wstring(), "S-1-5-21-7", report, rec.check());

    std::vector<Visit> expected;
    for (fs::path p = dir / "a"; p.has_relative_path(); p = p.parent_path()) {
        expected.push_back({utf::narrow(p.wstring()), PathRole::Ancestor});
    }
    expected.push_back({utf::narrow(folder.root_path().wstring()), PathRole::VolumeRoot});
    EXPECT_EQ(rec.visits, expected);
    EXPECT_TRUE(report.unchecked.empty());
}

// A trailing separator is ignored, and a root has no parent, giving nullopt.
TEST(ParentFolder, UpToTheRoot) {
    EXPECT_EQ(parent_folder(L"C:\\a\\b"), L"C:\\a");
    EXPECT_EQ(parent_folder(L"C:\\a\\b\\"), L"C:\\a");
    EXPECT_EQ(parent_folder(L"C:\\a"), L"C:\\");
    EXPECT_EQ(parent_folder(L"C:\\"), std::nullopt);
}

}  // namespace
