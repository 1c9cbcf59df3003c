/*
 * Tests the removal requests and the data check against a real store. Pinned deletions write
 * pinned.toml first and then delete the removed subtree's blobs depth first; a blob that cannot be
 * deleted is logged to stderr, not reported. History deletions leave memory changed even when
 * history.toml cannot be written, and keep the blobs pending until a later write succeeds.
 * Clearing the history also deletes the <entry id>-<id>.bmp and .webp picture copies. The
 * remaining tests cover trimming to the live settings, wiping the clipboard, the data check and
 * its repair, and how a closed store ends every request.
 */
#include "ops/removal_requests.hpp"

#include <gtest/gtest.h>

#include "ops_fixture.hpp"
#include "store/blob_names.hpp"
#include "store/index_files.hpp"
#include "store/live_store_helpers.hpp"
#include "store/store_open.hpp"
#include "store/store_test_helpers.hpp"

namespace {

using namespace ops;
using live_test::blob_exists;
using live_test::ids;
using ops_test::unicode_text;

// ASCII upper-casing; the cast to unsigned char keeps bytes above 127 valid for std::toupper.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Opened without sharing deletion, as another program that reads it.
win::UniqueFile hold_open(const std::filesystem::path& path) {
    // Sharing only reads, not FILE_SHARE_DELETE, makes any attempt to delete the file fail while
    // the handle lives.
    return win::UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

struct RemovalTest : ops_test::OpsFixture {
    std::filesystem::path blob(const store::EntryMeta& e, size_t n = 0) { return dir / "blobs" / e.formats.at(n).blob; }
    bool has_blob(const store::EntryMeta& e, size_t n = 0) { return blob_exists(dir.path(), e.formats.at(n).blob); }
    std::vector<store::EntryId> history_file_ids() { return ids(history_file()); }
    // Success means no failure notice and the given number of wake-ups, one per request unless
    // stated.
    void expect_done_quietly(int wakes = 1) {
        EXPECT_EQ(failures(), std::vector<std::string>{});
        EXPECT_EQ(take_wakes(), wakes);
    }
};

// Folder A holds folder B and then a1 and a2, and B holds b1, so a depth-first walk of A reaches
// b1 before a1 and a2.
TEST_F(RemovalTest, APinnedFolderGoesFromTheIndexInOneWriteThenItsBlobsDepthFirst) {
    const store::PinnedList tree{store_test::folder(1, "A", {store_test::folder(2, "B")})};
    // Index and memory start out identical, so the blocked write below can only leave both
    // unchanged.
    ASSERT_TRUE(store::save_pinned_index(dir.path(), tree));
    ASSERT_TRUE(store::replace_pinned(*store, tree));
    const auto a1 = add_pinned({unicode_text(L"a1")}, store_test::id(1));
    const auto b1 = add_pinned({unicode_text(L"b1")}, store_test::id(2));
    const auto a2 = add_pinned({unicode_text(L"a2")}, store_test::id(1));
    const auto kept = add_pinned({unicode_text(L"kept")});

    {
        live_test::BlockedFile blocked(dir / "pinned.toml");
        run(DeleteItem{EntrySource::Pinned, store_test::id(1)});
    }
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("削除できませんでした: ファイルを読み書きできません（")) << reported[0];
    EXPECT_EQ(pinned_in_memory().size(), 2u) << "memory unchanged";
    for (const auto& item : {a1, b1, a2}) EXPECT_TRUE(has_blob(item));
    (void)take_wakes();

    // Two of the files cannot be deleted: the failures show the order.
    const auto held_b1 = hold_open(blob(b1));
    const auto held_a2 = hold_open(blob(a2));
    ::testing::internal::CaptureStderr();
    // The index write succeeds, so the request counts as done despite the two files it could not
    // delete; their errors go to stderr in deletion order.
    run(DeleteItem{EntrySource::Pinned, store_test::id(1)});
    const std::string err = ::testing::internal::GetCapturedStderr();
    expect_done_quietly();
    const auto b1_line = err.find("blobの削除に失敗（blobs\\" + b1.formats[0].blob + "）: ");
    const auto a2_line = err.find("blobの削除に失敗（blobs\\" + a2.formats[0].blob + "）: ");
    ASSERT_NE(b1_line, std::string::npos) << err;
    ASSERT_NE(a2_line, std::string::npos) << err;
    EXPECT_LT(b1_line, a2_line) << "the sub-folder's item before the later item";
    EXPECT_FALSE(has_blob(a1));
    EXPECT_TRUE(has_blob(kept));
    EXPECT_EQ(pinned_in_memory(), store::PinnedList{store::PinnedNode{kept}});
    EXPECT_EQ(*store::load_pinned_index(dir.path()), live_test::as_in_pinned_index(pinned_in_memory()));

    // Deleting a folder that is already gone is done quietly.
    run(DeleteItem{EntrySource::Pinned, store_test::id(1)});
    expect_done_quietly();
}

TEST_F(RemovalTest, ABlobNamedInAnotherLetterCaseByTheHistoryIsKept) {
    const auto entry = add_history({unicode_text(L"shared")});
    store::EntryMeta item = store_test::item_meta(7);
    item.formats = entry.formats;
    // The pinned item names the history entry's blob in upper case, which is the same file on a
    // case-insensitive file system; deleting the item must keep it.
    item.formats[0].blob = upper(item.formats[0].blob);
    const store::PinnedList tree{store::PinnedNode{item}};
    ASSERT_TRUE(store::save_pinned_index(dir.path(), tree));
    ASSERT_TRUE(store::replace_pinned(*store, tree));

    run(DeleteItem{EntrySource::Pinned, item.id});
    expect_done_quietly();
    EXPECT_TRUE(pinned_in_memory().empty());
    EXPECT_TRUE(has_blob(entry));
    EXPECT_EQ(load(entry.id, false), std::vector{unicode_text(L"shared")});
}

TEST_F(RemovalTest, HistoryEntriesGoIndexFirstAndTheirFilesOnlyAfterASuccessfulWrite) {
    const auto first = add_history({unicode_text(L"first")});
    const auto second = add_history({unicode_text(L"second")});
    const auto third = add_history({unicode_text(L"third")});
    const auto pinned = add_pinned({unicode_text(L"pinned")});
    (void)take_wakes();

    run(DeleteItem{EntrySource::History, second.id});
    expect_done_quietly();
    // history.toml lists the newest entry first.
    EXPECT_EQ(history_file_ids(), (std::vector{third.id, first.id}));
    EXPECT_FALSE(has_blob(second));

    {
        // PeerLockingFile keeps history.toml open in another process. The entry leaves memory
        // anyway, its blob is kept because the file still names it, and one removal stays pending.
        // Asking again for the same entry finds it gone and is done without a second failure.
        ops_test::PeerLockingFile locked(dir / "history.toml");
        run(DeleteItem{EntrySource::History, third.id});
        run(DeleteItem{EntrySource::History, third.id});  // already gone: done
    }
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with(
        "履歴のファイルを保存できませんでした: 項目は消しました。あとで書き直します（ファイルを読み書きできません（"))
        << reported[0];
    EXPECT_EQ(ids(history()), std::vector{first.id}) << "gone from memory";
    EXPECT_EQ(history_file_ids(), (std::vector{third.id, first.id})) << "the file could not be written";
    EXPECT_TRUE(has_blob(third)) << "kept while history.toml still names it";
    EXPECT_EQ(live_test::pending_count(*store), 1u);
    (void)take_wakes();

    // The successful write made by clearing also deletes the pending blob of third; pinned items
    // keep their own files.
    run(ClearAllHistory{});
    expect_done_quietly(1);
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(history_file_ids(), std::vector<store::EntryId>{});
    EXPECT_FALSE(has_blob(third)) << "deleted once a later write succeeded";
    EXPECT_FALSE(has_blob(first));
    EXPECT_TRUE(has_blob(pinned)) << "pinned items have files of their own";
}

// The folder of pictures handed to other programs may hold more than the
// history's copies: those of pinned items, and whatever else lies there.
TEST_F(RemovalTest, ClearingTheHistoryRemovesOnlyTheCopiesOfItsPictures) {
    // Only <entry id>-<id>.bmp and .webp copies of a cleared entry go. Another extension, another
    // entry's copies, the bare entry id and unrelated names stay.
    const auto entry = add_history({unicode_text(L"picture stand-in")});
    const std::string copy = entry.id.text() + "-" + store_test::id(7).text();
    const std::string other = store_test::id(8).text() + "-" + store_test::id(7).text();
    const struct {
        std::string name;
        bool removed;
    } files[] = {
        {copy + ".bmp", true},
        {copy + ".webp", true},
        {copy + ".txt", false},
        {other + ".bmp", false},  // a pinned item's, or one of an entry gone before
        {entry.id.text() + ".bmp", false},
        {"opened.bmp", false},
    };
    std::filesystem::create_directories(context.pictures->path());
    for (const auto& f : files) test::write_file(context.pictures->path() / f.name, "BM");
    // Trimming leaves the copies in place, and each of the two requests wakes the UI once.
    run(TrimHistory{});
    EXPECT_TRUE(std::filesystem::exists(context.pictures->path() / files[0].name)) << "only clearing removes copies";
    run(ClearAllHistory{});
    expect_done_quietly(2);
    for (const auto& f : files) EXPECT_NE(std::filesystem::exists(context.pictures->path() / f.name), f.removed) << f.name;
}

TEST_F(RemovalTest, ClearingOrTrimmingWithNothingToRemoveWritesNothingButRefreshes) {
    // Clearing an empty history writes no file but still raises the revision by one.
    const auto revision = [&] { return (*store->lock_data())->revision; };
    const auto before = revision();
    run(ClearAllHistory{});
    run(TrimHistory{});
    expect_done_quietly(2);
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml"));
    EXPECT_EQ(revision(), before + 1) << "clearing counts a change even of an empty history";
}

TEST_F(RemovalTest, TrimmingCutsToTheLiveSettings) {
    std::vector<store::EntryMeta> entries;
    for (const wchar_t* text : {L"1", L"2", L"3", L"4"}) entries.push_back(add_history({unicode_text(text)}));
    // With max 2, the two newest entries remain and the blobs of the two oldest are deleted; the
    // setting is read when the request runs.
    change_settings([](config::Config& c) { c.history.max = 2; });
    run(TrimHistory{});
    expect_done_quietly();
    EXPECT_EQ(history_file_ids(), (std::vector{entries[3].id, entries[2].id}));
    EXPECT_FALSE(has_blob(entries[0]));
    EXPECT_FALSE(has_blob(entries[1]));

    {
        // Trimming to 1 while history.toml is held removes the entry in memory and reports that
        // the file could not be saved.
        ops_test::PeerLockingFile locked(dir / "history.toml");
        change_settings([](config::Config& c) { c.history.max = 1; });
        run(TrimHistory{});
    }
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("履歴のファイルを保存できませんでした: 項目は消しました。")) << reported[0];
}

TEST_F(RemovalTest, WipingTheClipboard) {
    copy_text(L"secret");
    run(WipeClipboard{});
    // A wipe queues no notice and causes no wake-up.
    expect_done_quietly(0);
    EXPECT_EQ(::CountClipboardFormats(), 0);
    EXPECT_EQ(window->own_sequence.load(), 0u) << "not the program's own write";

    copy_text(L"secret");
    {
        // While another holder keeps the clipboard, the wipe fails with a report and the copied
        // text survives.
        test::PeerHolding peer(3000);
        run(WipeClipboard{});
    }
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("クリップボードをクリアできませんでした: クリップボードを使えません（"))
        << reported[0];
    EXPECT_EQ(test::raw_text(source.get()), L"secret");
}

TEST_F(RemovalTest, TheDataCheckAndItsRepairReportThroughTheirOwnNotices) {
    const auto entry = add_history({unicode_text(L"kept")});
    // A blob named for id 9 that no entry refers to, holding the 5 bytes "stray".
    test::write_file(dir / "blobs" / store::blob_file_name(store_test::id(9), 0, store::BlobEnding::Bin), "stray");
    (void)take_wakes();

    run(ScanData{});
    auto notices = take_all_notices();
    ASSERT_EQ(notices.size(), 1u);
    const auto* scanned = std::get_if<app::DataCheckResult>(&notices[0]);
    ASSERT_TRUE(scanned);
    const store::DataCheckReport report = scanned->report;
    ASSERT_EQ(report.unreferenced_files.size(), 1u);
    // The scan's result comes as its own notice, and that notice's wake-up is the only one.
    EXPECT_EQ(take_wakes(), 1) << "the notice's own wake-up only";

    run(RepairData{report});
    notices = take_all_notices();
    ASSERT_EQ(notices.size(), 1u);
    const auto* repaired = std::get_if<app::DataDeleteResult>(&notices[0]);
    ASSERT_TRUE(repaired);
    // Repair deletes just the stray file, 5 bytes, and leaves the entry's blob.
    EXPECT_EQ(repaired->report.files_deleted, 1u);
    EXPECT_EQ(repaired->report.bytes_deleted, 5u);
    EXPECT_TRUE(has_blob(entry));
    (void)take_wakes();

    // Once the store is closed, each of these requests ends without a notice or a wake-up.
    ASSERT_TRUE(store::close(*store));
    run(ScanData{});
    run(RepairData{report});
    run(ClearAllHistory{});
    run(DeleteItem{EntrySource::Pinned, entry.id});
    EXPECT_TRUE(take_all_notices().empty()) << "a closing store ends requests silently";
    EXPECT_EQ(take_wakes(), 0);
}

}  // namespace
