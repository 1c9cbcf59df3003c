/*
 * Opens and closes live stores in temporary folders. Opening creates the folders, trims an
 * over-long history, finishes that removal in the same start and forms the capture's index pieces
 * from the file it read. A failed start leaves the files as they were. The LiveStore tests check
 * get_entry and how close waits for guards, saves by a deadline, retries pending deletes and
 * refuses when halted. `earlier_run` writes the history.toml and blob files that most of these
 * tests start from.
 */
#include "live_store_helpers.hpp"

#include <atomic>
#include <thread>

#include "store/index_files.hpp"

namespace {

using namespace live_test;
using namespace std::chrono_literals;
using Kind = store::StoreOpError::Kind;

std::string text_of(const store::LoadedEntry& e) {
    // Reads the first format's bytes as text; at() throws if the entry has no formats.
    return std::string(e.formats.at(0).data.begin(), e.formats.at(0).data.end());
}

// Entries as an earlier run left them: records in history.toml, blob files.
std::vector<store::EntryMeta> earlier_run(const std::filesystem::path& data, int count) {
    // Entry i gets id item_meta(i) and one blob named after its id, holding the single letter 'a'
    // + i. Entry 0 comes first in the file, and a trim keeps the entries from index 0 upward.
    std::filesystem::create_directories(data / "blobs");
    std::vector<store::EntryMeta> entries;
    for (int i = 0; i < count; ++i) {
        auto meta = store_test::item_meta(static_cast<uint8_t>(i));
        meta.formats.push_back({"CF_TEXT", 1, meta.id.text() + "_0.bin", 1, std::nullopt});
        test::write_file(blob_path(data, meta.formats[0].blob), std::string(1, static_cast<char>('a' + i)));
        entries.push_back(std::move(meta));
    }
    EXPECT_TRUE(store::save_history_index(data, entries));
    return entries;
}

TEST(StoreOpen, CreatesTheDataFolderAndBlobs) {
    test::TempDir dir;
    const auto data = dir / "a" / "b";
    const auto opened = store::open_store(data, settings(30));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(std::filesystem::is_directory(data / "blobs"));
    EXPECT_TRUE(memory_history(**opened).empty());
    // Opening an empty folder creates the directories but writes no history.toml until something
    // needs saving.
    EXPECT_FALSE(std::filesystem::exists(data / "history.toml")) << "loading creates no index";
    EXPECT_EQ((*(*opened)->lock_data())->revision, 0u);
}

TEST(StoreOpen, CutsALongHistoryAndFinishesTheRemovalInTheSameStart) {
    test::TempDir dir;
    const auto entries = earlier_run(dir.path(), 5);
    // A pinned item that uses the oldest entry's file, in upper case.
    auto pinned = store_test::item_meta(40);
    // The pinned item names entry 4's blob, lower-cased and then upper-cased, so it differs from
    // the history record only in case.
    pinned.formats.push_back({"CF_TEXT", 1, store::ascii_lowercase_name(entries[4].formats[0].blob), 1, std::nullopt});
    for (auto& ch : pinned.formats[0].blob) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(store::save_pinned_index(dir.path(), {store::PinnedNode{pinned}}));

    // A limit of 2 keeps entries 0 and 1 and cuts entries 2 to 4. Blobs 2 and 3 are deleted, and
    // blob 4 survives because pinned.toml names it, regardless of case.
    const auto opened = store::open_store(dir.path(), settings(2));
    ASSERT_TRUE(opened);
    EXPECT_EQ(ids(memory_history(**opened)), (std::vector{entries[0].id, entries[1].id}));
    EXPECT_EQ(ids(*store::load_history_index(dir.path())), (std::vector{entries[0].id, entries[1].id}));
    EXPECT_TRUE(blob_exists(dir.path(), entries[1].formats[0].blob));
    EXPECT_FALSE(blob_exists(dir.path(), entries[2].formats[0].blob));
    EXPECT_FALSE(blob_exists(dir.path(), entries[3].formats[0].blob));
    EXPECT_TRUE(blob_exists(dir.path(), entries[4].formats[0].blob)) << "pinned.toml uses it";
    // Removals made during start-up do not count as a change to memory.
    EXPECT_EQ((*(*opened)->lock_data())->revision, 0u) << "the start-up pass is no change";
}

// The start makes history.toml's pieces for the capture from the text it
// read, for the history it keeps; a history kept in memory only, or a file
// in another form, gets none.
TEST(StoreOpen, MakesTheIndexPiecesFromTheFileItRead) {
    // history_index_pieces needs the writers' lock, so that lock is taken before the data lock.
    // The pieces count only when they match the current revision.
    const auto pieces_text = [](store::Store& store) -> std::optional<std::string> {
        auto pending = store.lock_pending_deletes();
        auto& pieces = store.history_index_pieces(*pending);
        if (!pieces.current((*store.lock_data())->revision)) return std::nullopt;
        std::string text;
        pieces.text(text);
        return text;
    };
    test::TempDir dir;
    earlier_run(dir.path(), 4);
    const auto written = test::read_file(dir / "history.toml");
    {
        const auto opened = store::open_store(dir.path(), settings(30));
        ASSERT_TRUE(opened);
        // Nothing was trimmed, so the pieces rebuild the file's exact bytes.
        EXPECT_EQ(pieces_text(**opened), written);
    }
    {
        const auto opened = store::open_store(dir.path(), settings(2));
        ASSERT_TRUE(opened);
        // The trim rewrote history.toml, and the pieces match the rewritten file, not the one that
        // was read.
        EXPECT_EQ(pieces_text(**opened), test::read_file(dir / "history.toml")) << "the history the trim kept";
        EXPECT_NE(test::read_file(dir / "history.toml"), written);
    }
    {
        // The second argument false keeps the history in memory only, so no pieces are formed.
        const auto opened = store::open_store(dir.path(), settings(30, false));
        ASSERT_TRUE(opened);
        EXPECT_EQ(pieces_text(**opened), std::nullopt) << "kept in memory only";
    }
    // The leading comment makes the file differ from the form the store writes, so no pieces are
    // formed from it. Two entries remain because the open with a limit of 2 cut the file.
    test::write_file(dir / "history.toml", "# edited by hand\n" + test::read_file(dir / "history.toml"));
    const auto opened = store::open_store(dir.path(), settings(30));
    ASSERT_TRUE(opened);
    EXPECT_EQ(memory_history(**opened).size(), 2u);
    EXPECT_EQ(pieces_text(**opened), std::nullopt) << "formed by the first capture that writes the file";
}

TEST(StoreOpen, MemoryOnlyHistoryStillTakesCutEntriesOutOfTheFile) {
    test::TempDir dir;
    const auto entries = earlier_run(dir.path(), 3);
    // Even with a memory-only history, the cut removes entries 1 and 2 from history.toml and
    // deletes their blobs.
    const auto opened = store::open_store(dir.path(), settings(1, false));
    ASSERT_TRUE(opened);
    EXPECT_EQ(ids(*store::load_history_index(dir.path())), std::vector{entries[0].id});
    EXPECT_FALSE(blob_exists(dir.path(), entries[2].formats[0].blob));
}

TEST(StoreOpen, AFailedStartLeavesEveryFileAsItWas) {
    {
        SCOPED_TRACE("pinned.toml unreadable, while the history would be cut");
        test::TempDir dir;
        earlier_run(dir.path(), 4);
        test::write_file(dir / "pinned.toml", "zzz = = =\n");
        const std::string history = test::read_file(dir / "history.toml");
        const auto blobs = blob_files_on_disk(dir.path());
        // A limit of 1 would cut the history, but the broken pinned.toml fails the start first, so
        // no index or blob changes.
        const auto opened = store::open_store(dir.path(), settings(1));
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind, store::StoreError::Kind::Parse);
        EXPECT_EQ(opened.error().file, "pinned.toml");
        EXPECT_EQ(test::read_file(dir / "history.toml"), history);
        EXPECT_EQ(blob_files_on_disk(dir.path()), blobs);
    }
    {
        SCOPED_TRACE("history.toml unreadable, blobs made by this start");
        test::TempDir dir;
        test::write_file(dir / "history.toml", "zzz = = =\n");
        const auto opened = store::open_store(dir.path(), settings(1));
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().file, "history.toml");
        // The blobs folder was created by this start, and it is removed again when the start
        // fails.
        EXPECT_FALSE(std::filesystem::exists(dir / "blobs")) << "the folder this start made is gone again";
        EXPECT_EQ(test::read_file(dir / "history.toml"), "zzz = = =\n");
    }
    {
        SCOPED_TRACE("blobs cannot be made");
        test::TempDir dir;
        // A plain file named "blobs" keeps the folder from being created, which is reported as an
        // Io error.
        test::write_file(dir / "blobs", "a file where the folder should be");
        const auto opened = store::open_store(dir.path(), settings(1));
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind, store::StoreError::Kind::Io);
    }
}

using LiveStore = OpenedStore;

TEST_F(LiveStore, GetEntry) {
    const auto entry = capture(store_, {store_test::format("CF_TEXT", store_test::bytes("abc"), 1)});
    ASSERT_TRUE(entry);
    // The pinned copy keeps the same blob names under a new id, 50.
    auto pinned = *entry;
    pinned.id = store_test::id(50);
    ASSERT_TRUE(store::replace_pinned(*store_, {store::PinnedNode{pinned}}));
    {
        auto data = store_->lock_data();
        // An entry with no formats, added directly to memory, so get_entry reports NoFormats for
        // it.
        store::HistoryEntry empty{store_test::item_meta(60)};
        (*data)->history.push_back(empty);
    }

    auto guard = store::begin_op(store_);
    ASSERT_TRUE(guard);
    const auto history = store::get_entry(*store_, *guard, entry->id, false);
    ASSERT_TRUE(history);
    EXPECT_EQ(text_of(*history), "abc");
    const auto from_pinned = store::get_entry(*store_, *guard, pinned.id, true);
    ASSERT_TRUE(from_pinned);
    EXPECT_EQ(from_pinned->id, pinned.id);

    // The last argument chooses the list that is searched, so each id is found only in its own
    // list.
    EXPECT_EQ(store::get_entry(*store_, *guard, pinned.id, false).error().kind, Kind::ItemNotFound);
    EXPECT_EQ(store::get_entry(*store_, *guard, entry->id, true).error().kind, Kind::ItemNotFound);
    EXPECT_EQ(store::get_entry(*store_, *guard, store_test::id(60), false).error().kind, Kind::NoFormats);

    // Without its blob, the entry's format cannot be loaded and is reported as missing_data for
    // that format.
    std::filesystem::remove(blob_path(data(), entry->formats[0].blob));
    EXPECT_EQ(store::get_entry(*store_, *guard, entry->id, false).error(),
              store::StoreOpError::store(store::StoreError::missing_data("CF_TEXT")));

    test::TempDir other_dir;
    const auto other = store::open_store(other_dir.path(), settings(0));
    ASSERT_TRUE(other);
    // Refused before any lock: even a halted store says ForeignGuard.
    fail_while_holding(**other, store::StoreLock::Deletes);
    EXPECT_EQ(store::get_entry(**other, *guard, entry->id, false).error().kind, Kind::ForeignGuard);
    EXPECT_EQ(store::begin_op_with_deletes(*other).error().kind, Kind::Halted);
}

TEST_F(LiveStore, CloseWaitsForEveryGuardWithoutLimitThenSaves) {
    const auto entry = capture(store_, {text_format(u"kept")});
    ASSERT_TRUE(entry);
    auto guard = store::begin_op(store_);
    ASSERT_TRUE(guard);
    std::atomic<bool> done{false};
    std::expected<void, store::StoreOpError> result;
    std::thread closer([&] {
        result = store::close(*store_);
        done = true;
    });
    while (store::check_open(*store_)) std::this_thread::yield();
    EXPECT_EQ(store::begin_op(store_).error().kind, Kind::Closed) << "at once, while close still waits";
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done);
    // Nothing is saved while the guard is live.
    EXPECT_FALSE(std::filesystem::exists(data() / "history.toml"));
    store::end_op(std::move(*guard));
    within(test::kDeadline, [&] { closer.join(); });
    ASSERT_TRUE(result);
    EXPECT_EQ(ids(*store::load_history_index(data())), std::vector{entry->id});
}

// The end of the program never waits past its deadline, and saves all the
// same: an operation that only reads is let be.
TEST_F(LiveStore, CloseByADeadlineSavesPastAnOperationStillInFlight) {
    const auto entry = capture(store_, {text_format(u"x")});
    ASSERT_TRUE(entry);
    auto guard = store::begin_op(store_);
    const auto started = std::chrono::steady_clock::now();
    // A deadline close waits 150 ms for the guard, then saves anyway and succeeds while the guard
    // is still live.
    ASSERT_TRUE(store::close(*store_, started + 150ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_EQ(ids(*store::load_history_index(data())), std::vector{entry->id});
    EXPECT_EQ(store::begin_op(store_).error().kind, Kind::Closed);
    store::end_op(std::move(*guard));
}

// A writer that changed the history and then never lets the writers' lock
// go (stuck outside the store) does not keep the history from being saved
// as it stands in memory, nor the close from ending.
TEST_F(LiveStore, CloseByADeadlineSavesBesideAWriterThatKeepsTheWritersLock) {
    const auto a = capture(store_, {text_format(u"a")}), b = capture(store_, {text_format(u"b")});
    ASSERT_TRUE(a && b);
    std::atomic<bool> changed{false}, release{false};
    std::thread writer([&] {
        // The writer holds a writing operation open until `release`, after removing `a` from
        // memory.
        auto op = store::begin_op_with_deletes(store_);
        ASSERT_TRUE(op);
        {
            auto d = store_->lock_data();
            ASSERT_TRUE(d);
            ASSERT_TRUE(store::remove_history_entry(**d, a->id));
        }
        changed = true;
        while (!release) std::this_thread::sleep_for(5ms);
    });
    while (!changed) std::this_thread::yield();
    const auto started = std::chrono::steady_clock::now();
    // The close gives up waiting for the writer at its deadline and saves the history as it stands
    // in memory, which is only `b`.
    const auto closed = store::close(*store_, started + 150ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    release = true;
    writer.join();
    ASSERT_TRUE(closed);
    EXPECT_EQ(ids(*store::load_history_index(data())), std::vector{b->id});
}

TEST_F(LiveStore, CloseWithPendingDeletes) {
    const auto a = capture(store_, {text_format(u"a")}), b = capture(store_, {text_format(u"b")});
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(store::save_history_index(data(), memory_history(*store_)));
    {
        BlockedFile blocked(data() / "history.toml");
        // The failed index write leaves `a` pending with its blob still on disk.
        ASSERT_FALSE(delete_entry(store_, a->id));
    }
    // The retry reads the file first and fails; the save from memory does not.
    test::write_file(data() / "history.toml", "zzz = = =\n");
    ASSERT_TRUE(store::close(*store_));
    EXPECT_EQ(pending_count(*store_), 0u);
    EXPECT_FALSE(blob_exists(data(), a->formats[0].blob));
    EXPECT_EQ(ids(*store::load_history_index(data())), std::vector{b->id});
}

TEST_F(LiveStore, AnOperationAbandonedByAFailureEndsAndHaltsTheWriters) {
    ASSERT_TRUE(capture(store_, {text_format(u"x")}));
    // The exception unwinds through `op`, which ends the operation and halts the writers' lock.
    std::thread([&] {
        try {
            auto op = store::begin_op_with_deletes(store_);
            ASSERT_TRUE(op);
            throw std::runtime_error("the operation fails midway");
        } catch (const std::runtime_error&) {
        }
    }).join();
    EXPECT_EQ(store::begin_op_with_deletes(store_).error().kind, Kind::Halted);
    auto guard = store::begin_op(store_);
    ASSERT_TRUE(guard) << "the plain gate still opens";
    // get_entry needs more than the plain gate, so on this store it reports Halted.
    EXPECT_EQ(store::get_entry(*store_, *guard, memory_history(*store_).at(0).id, false).error().kind, Kind::Halted);
    store::end_op(std::move(*guard));
    // Nothing is left in flight, so closing does not wait; it saves nothing.
    within(test::kDeadline, [&] { EXPECT_EQ(store::close(*store_).error().kind, Kind::Halted); });
    EXPECT_FALSE(std::filesystem::exists(data() / "history.toml"));
}

TEST(StoreClose, MemoryOnlyHistoryIsNotSavedAndReportsWhatStaysPending) {
    test::TempDir dir;
    const auto entries = earlier_run(dir.path(), 3);
    // A limit of 0 means no limit, and false keeps the history in memory only.
    const auto opened = store::open_store(dir.path(), settings(0, false));
    ASSERT_TRUE(opened);
    const auto& s = *opened;
    const auto added = capture(s, {text_format(u"only in memory")});
    ASSERT_TRUE(added);
    const std::string before = test::read_file(dir / "history.toml");
    BlockedFile blocked(dir / "history.toml");
    ASSERT_FALSE(delete_entry(s, entries[0].id));
    ASSERT_FALSE(delete_entry(s, entries[1].id));

    const auto result = store::close(*s);
    ASSERT_FALSE(result);
    // A memory-only history is never saved, so close retries the two pending removals against the
    // blocked file and reports both as still pending.
    EXPECT_EQ(result.error(), store::StoreOpError::index_deletes_pending(2));
    EXPECT_EQ(test::read_file(dir / "history.toml"), before);
    EXPECT_TRUE(blob_exists(dir.path(), entries[0].formats[0].blob));
}

TEST(StoreClose, HaltedStoreSavesNothing) {
    test::TempDir dir;
    const auto opened = store::open_store(dir.path(), settings(0));
    ASSERT_TRUE(opened);
    ASSERT_TRUE(capture(*opened, {text_format(u"x")}));
    // Halting the data lock makes close refuse with Halted, so the captured entry is never
    // written.
    fail_while_holding(**opened, store::StoreLock::Data);
    EXPECT_EQ(store::close(**opened).error().kind, Kind::Halted);
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml"));
}

}  // namespace
