/*
 * Tests the pinned-tree requests as the worker runs them against a real store. Each run call
 * executes one request synchronously, and its outcome is read from memory, from pinned.toml, from
 * the blob files on disk, from the failure notices and from the wake-up counter. The tests cover
 * pinning a history entry into new blob files, the folder and item edits, and refusals. They also
 * cover failures while pinned.toml is blocked, while allocations are limited and after the store
 * has halted. In each of these failures, memory, the index and the blob folder must all be left as
 * they were.
 */
#include "ops/pinned_requests.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "ops_fixture.hpp"
#include "store/allocation_limit.hpp"
#include "store/index_files.hpp"
#include "store/live_store_helpers.hpp"
#include "store/store_test_helpers.hpp"

namespace {

using namespace ops;
using live_test::blob_files_on_disk;
using ops_test::dib_format;
using ops_test::unicode_text;

// Helpers shared by these tests on top of the fixture's store, context and notice queue.
struct PinnedRequestsTest : ops_test::OpsFixture {
    // Both index and memory hold the same tree.
    store::PinnedList tree_on_disk() {
        // A failed load fails the test but returns an empty list, so the comparisons that follow
        // still run.
        auto tree = store::load_pinned_index(dir.path());
        EXPECT_TRUE(tree);
        return tree ? *tree : store::PinnedList{};
    }
    // pinned.toml must hold the memory tree in the form the index keeps, which shows that the
    // write happened.
    void expect_saved() { EXPECT_EQ(tree_on_disk(), live_test::as_in_pinned_index(pinned_in_memory())); }
    // New folders go at the end of their parent's list, so the last child is the one just made; an
    // empty EntryId is returned if none appeared.
    store::EntryId create_folder(std::string name, PinnedFolderRef parent = std::nullopt) {
        run(CreatePinnedFolder{std::move(name), parent});
        const auto tree = pinned_in_memory();
        const auto* children = store::folder_children(tree, parent);
        EXPECT_TRUE(children && !children->empty());
        return children && !children->empty() ? children->back().id() : store::EntryId{};
    }
};

TEST_F(PinnedRequestsTest, PinningAPictureCopiesItIntoNewFilesThatOutliveTheHistoryEntry) {
    const auto folder = create_folder("Pictures");
    ASSERT_EQ(take_wakes(), 1);
    const auto entry = add_history({unicode_text(L"screenshot of the bug\r\nsecond line"), dib_format(200, 150)});
    const auto before = blob_files_on_disk(dir.path());

    // The pinned copy gets a new id, a title from the text's first line, and a newly made
    // thumbnail for the bitmap format at index 1.
    run(PinEntry{folder, entry.id});
    EXPECT_EQ(failures(), std::vector<std::string>{});
    EXPECT_EQ(take_wakes(), 1);
    const auto tree = pinned_in_memory();
    const auto* children = store::folder_children(tree, folder);
    ASSERT_TRUE(children);
    ASSERT_EQ(children->size(), 1u);
    const store::EntryMeta item = *children->front().item();
    EXPECT_NE(item.id, entry.id);
    EXPECT_EQ(item.title, "screenshot of the bug");
    ASSERT_EQ(item.formats.size(), 2u);
    EXPECT_TRUE(item.formats[1].thumb) << "a new thumbnail too";
    std::set<std::string> added;
    live_test::names_of(item, added);
    // Every file of the copy is new, and its name begins with the pinned item's id, so it is not
    // shared with the history entry.
    for (const auto& name : added) {
        EXPECT_FALSE(before.contains(name)) << name;
        EXPECT_TRUE(name.starts_with(item.id.text())) << name;
    }
    expect_saved();

    // Deleting the history entry must leave the pinned item's files in place and readable.
    run(DeleteItem{EntrySource::History, entry.id});
    EXPECT_EQ(failures(), std::vector<std::string>{});
    EXPECT_TRUE(history().empty());
    for (const auto& name : added) EXPECT_TRUE(live_test::blob_exists(dir.path(), name)) << name;
    EXPECT_EQ(load(item.id, true).at(0), unicode_text(L"screenshot of the bug\r\nsecond line"));
}

TEST_F(PinnedRequestsTest, PinningLeavesNoFileBehindWhenItCannotBeSaved) {
    const auto entry = add_history({unicode_text(L"pin me"), dib_format(200, 150)});
    const auto folder = create_folder("Gone");
    // Another request deletes the folder meanwhile.
    ASSERT_TRUE(edit_pinned_tree(context, [&](store::PinnedList& tree) {
                    return store::remove_pinned_node(tree, folder) ? TreeEdit::Changed : TreeEdit::Unchanged;
                }) == std::nullopt);
    (void)failures();
    const auto files = blob_files_on_disk(dir.path());

    run(PinEntry{folder, entry.id});
    EXPECT_EQ(failures(), std::vector<std::string>{"ピン留めに追加できませんでした: フォルダが見つかりません"});
    // With both the entry and the folder missing, the entry's failure is the one reported.
    run(PinEntry{folder, store_test::id(99)});
    EXPECT_EQ(failures(), std::vector<std::string>{"ピン留めに追加できませんでした: 項目が見つかりません"})
        << "the entry is looked at first";
    EXPECT_EQ(blob_files_on_disk(dir.path()), files);

    const auto tree = pinned_in_memory();
    {
        // Pinning to the top level copies blobs before writing pinned.toml; with that write
        // blocked, the copies must be deleted and memory left as it was.
        live_test::BlockedFile blocked(dir / "pinned.toml");
        run(PinEntry{std::nullopt, entry.id});
    }
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("ピン留めに追加できませんでした: ファイルを読み書きできません（")) << reported[0];
    EXPECT_EQ(blob_files_on_disk(dir.path()), files) << "the new blobs are gone again";
    EXPECT_EQ(pinned_in_memory(), tree);
    expect_saved();
}

// Pinning holds the writers' lock from the lookup to pinned.toml: it must
// neither take the lock again nor let a failure escape while holding it,
// or the store halts for the rest of the run.
TEST_F(PinnedRequestsTest, PinningKeepsTheStoreWorkingWhenMemoryRunsOut) {
    // The 256 × 256 24-bit bitmap holds 256 × 768 = 196608 pixel bytes, which is more than the 64
    // * 1024 bytes allowed below, so reading it fails.
    const auto entry = add_history({dib_format(256, 256)});
    const auto files = blob_files_on_disk(dir.path());
    {
        test::AllocationLimit limit(64 * 1024);
        run(PinEntry{std::nullopt, entry.id});
    }
    EXPECT_EQ(failures(), std::vector<std::string>{
                              "ピン留めに追加できませんでした: メモリが足りないため、項目のデータ（CF_DIB）を読み込めません"});
    EXPECT_EQ(blob_files_on_disk(dir.path()), files);

    // The same request succeeds right afterwards, which shows the store was not halted by the
    // failure.
    run(PinEntry{std::nullopt, entry.id});
    EXPECT_EQ(failures(), std::vector<std::string>{});
    EXPECT_EQ(pinned_in_memory().size(), 1u);
}

TEST_F(PinnedRequestsTest, EditsWritePinnedTomlFirstAndChangeNothingWhenItCannotBeWritten) {
    const auto work = create_folder("Work");
    const auto sub = create_folder("Sub", work);
    // Work holds Sub, which holds the item; only the two folder creations count as wake-ups.
    const auto item = add_pinned({unicode_text(L"first line\nmore")}, sub).id;
    ASSERT_EQ(take_wakes(), 2);

    // The item moves to the top level before Work and is then shifted below it, giving [Work,
    // item]. Work is renamed to its trimmed "Projects", and the empty item name takes the first
    // line read from the blob.
    run(MovePinnedNode{std::nullopt, work, item});
    run(ShiftPinnedNode{store::MoveDirection::Down, item});
    run(RenamePinnedFolder{"\u3000Projects ", work});
    run(RenamePinnedItem{"", item});
    EXPECT_EQ(failures(), std::vector<std::string>{});
    // One wake-up per request, successful or not.
    EXPECT_EQ(take_wakes(), 4);
    const auto tree = pinned_in_memory();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].folder()->title, "Projects");
    EXPECT_EQ(tree[1].item()->title, "first line") << "the automatic title, read from the blob";
    expect_saved();

    {
        // Both edits fail at the pinned.toml write; memory and the index must still match the tree
        // from before.
        live_test::BlockedFile blocked(dir / "pinned.toml");
        run(RenamePinnedFolder{"Other", work});
        run(CreatePinnedFolder{"New", std::nullopt});
    }
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported[0].starts_with("名前を変更できませんでした: ファイルを読み書きできません（")) << reported[0];
    EXPECT_TRUE(reported[1].starts_with("フォルダを作成できませんでした: ファイルを読み書きできません（")) << reported[1];
    EXPECT_EQ(pinned_in_memory(), tree);
    expect_saved();

    // Sub lies inside Work, so moving Work into it is refused.
    run(MovePinnedNode{sub, std::nullopt, work});
    EXPECT_EQ(failures(), std::vector<std::string>{"移動できませんでした: フォルダを、そのフォルダ自身やその中へは移せません"});
    // "projects" differs only in case and is allowed; "Projects\t" trims to the existing name and
    // gives the only failure.
    run(CreatePinnedFolder{"projects", std::nullopt});
    run(CreatePinnedFolder{"Projects\t", std::nullopt});
    EXPECT_EQ(failures(),
              std::vector<std::string>{"フォルダを作成できませんでした: 同じ場所に同じ名前のフォルダがあります"});
}

TEST_F(PinnedRequestsTest, AnEmptyTitleKeepsTheOldOneWhenTheTextCannotBeRead) {
    const auto item = add_pinned({unicode_text(L"first line")}).id;
    // A typed title first, so that a kept title can be told apart from an automatic one.
    run(RenamePinnedItem{"Mine", item});
    const auto blob = pinned_in_memory()[0].item()->formats[0].blob;
    // Without its blob the automatic title cannot be read, so the empty rename must fail and keep
    // "Mine".
    std::filesystem::remove(dir / "blobs" / blob);
    (void)failures();

    run(RenamePinnedItem{"", item});
    const auto reported = failures();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("名前を変更できませんでした: ")) << reported[0];
    EXPECT_EQ(pinned_in_memory()[0].item()->title, "Mine");
}

TEST_F(PinnedRequestsTest, AnEditThatChangesNothingWritesNothingButStillRefreshes) {
    const store::PinnedList only{store_test::folder(1, "only")};
    // Each of the three edits returns Unchanged: shifting the only node up, moving it to the end
    // of its own list, and renaming it to a name that trims to the same one. None writes
    // pinned.toml, yet each wakes the UI once.
    ASSERT_TRUE(store::replace_pinned(*store, only));  // in memory only: no pinned.toml yet
    run(ShiftPinnedNode{store::MoveDirection::Up, store_test::id(1)});
    run(MovePinnedNode{std::nullopt, std::nullopt, store_test::id(1)});
    run(RenamePinnedFolder{" only ", store_test::id(1)});
    EXPECT_EQ(failures(), std::vector<std::string>{});
    EXPECT_EQ(take_wakes(), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "pinned.toml"));
}

TEST_F(PinnedRequestsTest, AHaltedStoreRefusesEdits) {
    // fail_while_holding halts the store on another thread, and join makes sure that has finished
    // before the request runs.
    std::thread([&] { live_test::fail_while_holding(*store, store::StoreLock::Data); }).join();
    run(CreatePinnedFolder{"New", std::nullopt});
    EXPECT_EQ(failures(), std::vector<std::string>{
                              "フォルダを作成できませんでした: 前の操作が途中で失敗したため、変更と保存を止めています"});
}

}  // namespace
