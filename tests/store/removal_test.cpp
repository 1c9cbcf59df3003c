/*
 * Tests how removing history entries is ordered and which blob files it deletes, all against a
 * live store opened in a temporary folder. The history index file is written before any blob is
 * deleted. A removal whose index write fails stays pending, with its files, until a later writing
 * operation retries it. A blob is deleted only when nothing still in use names it, with names
 * compared without regard to letter case. The fixture's `add` and `history_file` helpers feed
 * every test here.
 */
#include "live_store_helpers.hpp"

namespace {

using namespace live_test;
using store::EntryMeta;
using store::FormatMeta;

class Removal : public OpenedStore {
protected:
    std::filesystem::path history_file() const { return dir_ / "history.toml"; }

    // Captures one text entry. On failure it records a non-fatal failure and returns an empty
    // EntryMeta, so the later checks fail instead of dereferencing an empty result.
    EntryMeta add(std::u16string_view text) {
        auto meta = capture(store_, {text_format(text)});
        EXPECT_TRUE(meta);
        return meta ? *meta : EntryMeta{};
    }
};

TEST_F(Removal, IndexFirstThenUnusedBlobs) {
    // Entries are captured in the order a, b, c, so the history lists them newest first as c, b,
    // a.
    const auto a = add(u"a"), b = add(u"b"), c = add(u"c");
    ASSERT_TRUE(store::save_history_index(data(), memory_history(*store_)));

    ASSERT_EQ(delete_entry(store_, b.id), true);
    const auto listed = store::load_history_index(data());
    ASSERT_TRUE(listed);
    // After removing b, the index reread from disk keeps the newest-first order: c then a.
    EXPECT_EQ(ids(*listed), (std::vector{c.id, a.id}));
    EXPECT_FALSE(blob_exists(data(), b.formats[0].blob));
    EXPECT_TRUE(blob_exists(data(), a.formats[0].blob));
    // The second delete finds no such id and reports false rather than an error.
    EXPECT_EQ(delete_entry(store_, b.id), false) << "gone already";
}

TEST_F(Removal, ReadOnlyIndexKeepsEntriesPendingWithTheirFilesUntilARetrySucceeds) {
    const auto a = add(u"a"), b = add(u"b"), c = add(u"c");
    ASSERT_TRUE(store::save_history_index(data(), memory_history(*store_)));
    const std::string before = test::read_file(history_file());
    // While `blocked` lives, writing history.toml fails with an Io error, as the checks below
    // confirm.
    BlockedFile blocked(history_file());

    const auto failed = delete_entry(store_, b.id);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, store::StoreOpError::Kind::HistoryWriteFailedRemoved);
    EXPECT_EQ(failed.error().error->kind, store::StoreError::Kind::Io);
    EXPECT_EQ(ids(memory_history(*store_)), (std::vector{c.id, a.id})) << "gone from memory";
    // The entry has already left memory, but because the file still names it, it waits in the
    // pending list and its blob stays.
    EXPECT_EQ(pending_count(*store_), 1u);
    EXPECT_TRUE(blob_exists(data(), b.formats[0].blob)) << "history.toml still lists it";
    EXPECT_EQ(test::read_file(history_file()), before);

    // Every writing operation retries first; while the file stays read-only
    // nothing changes.
    ASSERT_EQ(delete_entry(store_, a.id).error().kind, store::StoreOpError::Kind::HistoryWriteFailedRemoved);
    // The retry fails as well, so `a` joins `b` in the pending list and neither blob is deleted.
    EXPECT_EQ(pending_count(*store_), 2u);
    EXPECT_TRUE(blob_exists(data(), a.formats[0].blob));
    EXPECT_TRUE(blob_exists(data(), b.formats[0].blob));

    blocked.release();
    // With the file writable again, opening a writing operation first retries the two pending
    // removals. It writes an index holding only c and then deletes the blobs of a and b.
    ASSERT_TRUE(store::begin_op_with_deletes(store_));
    EXPECT_EQ(pending_count(*store_), 0u);
    EXPECT_FALSE(blob_exists(data(), a.formats[0].blob));
    EXPECT_FALSE(blob_exists(data(), b.formats[0].blob));
    EXPECT_TRUE(blob_exists(data(), c.formats[0].blob));
    EXPECT_EQ(ids(*store::load_history_index(data())), std::vector{c.id});
}

TEST_F(Removal, NamesStillUsedAnywhereAreKeptInAnyLetterCase) {
    const auto gone = add(u"gone");
    const auto listed = add(u"still listed");
    const auto pinned = add(u"pinned");
    // One removed entry names the files of a pending entry, of a pinned item
    // and of its own, the first two in upper case.
    EntryMeta removed = gone;
    // ASCII upper-casing, with each char cast to unsigned char before std::toupper as that
    // function requires.
    auto upper = [](std::string s) {
        for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    // The first added format names the pending entry's blob in upper case. The second names a
    // missing file in its first name field and the pinned item's blob, upper-cased, in its
    // optional last field.
    removed.formats.push_back({"A", 1, upper(listed.formats[0].blob), 6, std::nullopt});
    removed.formats.push_back({"B", 2, "missing_0.bin", 0, upper(pinned.formats[0].blob)});
    {
        // Keeps only `pinned` in history, moves its meta into the pinned list and then empties
        // history. From here on, the only places that name files are the pending list and
        // pinned.toml.
        auto data_lock = store_->lock_data();
        std::erase_if((*data_lock)->history, [&](const auto& e) { return e.meta.id != pinned.id; });
        (*data_lock)->pinned.push_back({(*data_lock)->history.front().meta});
        (*data_lock)->history.clear();
    }
    auto pending = store_->lock_pending_deletes();
    ASSERT_TRUE(pending);
    (*pending)->push_back(listed);
    std::vector<store::HistoryEntry> list{{removed}};
    // The empty snapshot vector is the history that gets written. Every file that `removed` names
    // is then checked against the pending entries and the pinned items.
    ASSERT_TRUE(store::finish_entry_removal(*store_, *pending, std::move(list), std::vector<EntryMeta>{}));
    EXPECT_FALSE(blob_exists(data(), gone.formats[0].blob));
    EXPECT_TRUE(blob_exists(data(), listed.formats[0].blob)) << "a pending entry is still in the file";
    EXPECT_TRUE(blob_exists(data(), pinned.formats[0].blob)) << "pinned.toml uses it";
    EXPECT_EQ((*pending)->size(), 1u) << "a successful removal does not clear the pending list";
}

TEST_F(Removal, WithoutSnapshotOnlyTheRemovedIdsLeaveTheFile) {
    const auto a = add(u"a"), b = add(u"b");
    // The file lists an entry that an earlier run wrote, and not `b`.
    EntryMeta earlier = store_test::item_meta(9);
    ASSERT_TRUE(store::save_history_index(data(), {a, earlier}));
    auto pending = store_->lock_pending_deletes();
    std::vector<store::HistoryEntry> list;
    list.push_back(*store::remove_history_entry(**store_->lock_data(), a.id));
    // With no snapshot, the file is reread and only the removed ids are dropped from it. The
    // record for `earlier` therefore survives even though memory does not hold it.
    ASSERT_TRUE(store::finish_entry_removal(*store_, *pending, std::move(list), std::nullopt));
    EXPECT_EQ(ids(*store::load_history_index(data())), std::vector{earlier.id});
    EXPECT_FALSE(blob_exists(data(), a.formats[0].blob));

    // Nothing removed: no file is touched at all.
    std::filesystem::remove(history_file());
    ASSERT_TRUE(store::finish_entry_removal(*store_, *pending, {}, std::vector<EntryMeta>{}));
    EXPECT_FALSE(std::filesystem::exists(history_file()));
    EXPECT_TRUE(blob_exists(data(), b.formats[0].blob));
}

TEST_F(Removal, HaltedStoreDeletesNothing) {
    const auto a = add(u"a");
    auto pending = store_->lock_pending_deletes();
    // Halting the data lock keeps the removal from building the set of names still in use, so it
    // deletes nothing and still reports success.
    fail_while_holding(*store_, store::StoreLock::Data);
    std::vector<store::HistoryEntry> list{{a}};
    ASSERT_TRUE(store::finish_entry_removal(*store_, *pending, std::move(list), std::vector<EntryMeta>{}));
    EXPECT_TRUE(blob_exists(data(), a.formats[0].blob)) << "without a reference set nothing is deleted";
}

TEST_F(Removal, EmptyReferenceSetDeletesEveryNamedFileAndGoesOnAfterFailures) {
    test::write_file(blob_path(data(), "a_0.bin"), "a");
    test::write_file(blob_path(data(), "c_0.bin"), "c");
    EntryMeta entry = store_test::item_meta(1);
    // "A_0.BIN" differs from the file on disk only in case. ".." is a name the delete refuses.
    // "missing.thumb.webp" does not exist.
    entry.formats = {{"X", 1, "A_0.BIN", 1, "missing.thumb.webp"}, {"Y", 2, "..", 0, std::nullopt},
                     {"Z", 3, "c_0.bin", 1, std::nullopt}};
    // An empty name set means nothing is in use, so every named file is a candidate. The refused
    // ".." and the missing thumbnail do not stop the later names from being deleted.
    store::delete_unreferenced_blobs(data(), {entry}, store::BlobNameSet{});
    EXPECT_FALSE(blob_exists(data(), "a_0.bin")) << "deleted under its recorded spelling";
    EXPECT_FALSE(blob_exists(data(), "c_0.bin")) << "the refused name did not stop the loop";

    test::write_file(blob_path(data(), "a_0.bin"), "a");
    // With no name set at all, the call deletes nothing: the rewritten a_0.bin stays.
    store::delete_unreferenced_blobs(data(), {entry}, std::nullopt);
    EXPECT_TRUE(blob_exists(data(), "a_0.bin"));
}

}  // namespace
