/*
 * Checks commit_new_pinned_item, which places an item whose blob files are already written into
 * the pinned tree, writing pinned.toml before it changes the tree in memory. Any failure before
 * pinned.toml names the item deletes its files. Once the file names them, they stay, even when the
 * memory update then fails.
 */
#include "live_store_helpers.hpp"

#include <thread>

#include "store/pinned_commit.hpp"

namespace {

using namespace live_test;
using Kind = store::StoreOpError::Kind;

class PinnedCommit : public OpenedStore {
protected:
    // Saves the one-folder tree both to pinned.toml and to memory, so that file and memory start
    // out equal.
    void SetUp() override {
        OpenedStore::SetUp();
        ASSERT_TRUE(store::save_pinned_index(data(), tree_));
        ASSERT_TRUE(store::replace_pinned(*store_, tree_));
    }
    // Writes only the blob files of a new text item; nothing refers to them yet.
    store::EntryMeta written() {
        const auto meta = store::write_new_item(data(), store::new_item_with_id({text_format(u"pin me")}));
        EXPECT_TRUE(meta);
        EXPECT_TRUE(blob_exists(data(), meta->formats[0].blob));
        return *meta;
    }

    store::PinnedList tree_{store_test::folder(1, "f")};
};

TEST_F(PinnedCommit, AppendsToTheFolderAndWritesTheFileFirst) {
    const auto item = written();
    auto op = store::begin_op_with_deletes(store_);
    ASSERT_TRUE(op);
    ASSERT_TRUE(store::commit_new_pinned_item(*store_, op->pending, item, store_test::id(1)));
    const store::PinnedList expected{store_test::folder(1, "f", {store::PinnedNode{item}})};
    EXPECT_EQ(*store::snapshot_pinned(*store_), expected);
    // pinned.toml drops the hash and preview, so the file is compared with the tree in that form.
    EXPECT_EQ(*store::load_pinned_index(data()), as_in_pinned_index(expected));
}

TEST_F(PinnedCommit, FilesGoWhenThePinnedIndexDoesNotNameThem) {
    auto op = store::begin_op_with_deletes(store_);
    ASSERT_TRUE(op);
    const auto gone_folder = written();
    // No folder has id 9, so the commit fails and the item's file is deleted.
    EXPECT_EQ(store::commit_new_pinned_item(*store_, op->pending, gone_folder, store_test::id(9)).error().kind,
              Kind::FolderNotFound);
    EXPECT_FALSE(blob_exists(data(), gone_folder.formats[0].blob));

    const auto unsaved = written();
    // Makes the write of pinned.toml fail; the item was to go to the top level, and afterwards
    // neither the file nor memory has changed.
    BlockedFile blocked(data() / "pinned.toml");
    const auto failed = store::commit_new_pinned_item(*store_, op->pending, unsaved, std::nullopt);
    EXPECT_EQ(failed.error().kind, Kind::Store);
    EXPECT_FALSE(blob_exists(data(), unsaved.formats[0].blob));
    EXPECT_EQ(*store::snapshot_pinned(*store_), tree_);
    EXPECT_EQ(*store::load_pinned_index(data()), tree_);
}

TEST_F(PinnedCommit, FilesStayOncePinnedIndexNamesThemEvenWhenMemoryCannotFollow) {
    auto op = store::begin_op_with_deletes(store_);
    ASSERT_TRUE(op);
    const auto item = written();
    auto copy = store::snapshot_pinned(*store_);
    ASSERT_TRUE(copy);
    // Another thread fails while holding the data lock between the copy and
    // the replacement.
    std::thread([&] { fail_while_holding(*store_, store::StoreLock::Data); }).join();
    EXPECT_EQ(store::commit_new_pinned_item_to(*store_, op->pending, std::move(*copy), item, std::nullopt).error().kind,
              Kind::Halted);
    EXPECT_TRUE(blob_exists(data(), item.formats[0].blob));
    const auto on_disk = store::load_pinned_index(data());
    ASSERT_TRUE(on_disk);
    // There are two top-level nodes: the folder, and the item that the commit wrote to the file
    // before its memory update failed.
    ASSERT_EQ(on_disk->size(), 2u);
    EXPECT_EQ((*on_disk)[1], as_in_pinned_index({store::PinnedNode{item}})[0]) << "the next start loads it";

    const auto never_named = written();
    // Once the store is halted, the commit fails before writing pinned.toml, so these files are
    // deleted.
    EXPECT_EQ(store::commit_new_pinned_item(*store_, op->pending, never_named, std::nullopt).error().kind, Kind::Halted);
    EXPECT_FALSE(blob_exists(data(), never_named.formats[0].blob));
}

}  // namespace
