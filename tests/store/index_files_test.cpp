/*
 * Checks the history.toml and pinned.toml files on disk, each test in a fresh TempDir. It covers
 * absent files, read and parse errors, saving and loading back, the start-up read that keeps text
 * and entry offsets only for the writer's own form, saving from prebuilt pieces, removing ids, and
 * keeping the old file when a save fails. The entry helper derives every field from one number, so
 * saved and loaded lists can be compared whole.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "support/temp_dir.hpp"
#include "store/index_files.hpp"
#include "store_test_helpers.hpp"
#include "win/unique.hpp"

namespace {

using namespace store;

// Loads create nothing: a missing file is an empty list or tree, and the directory is still empty
// afterwards.
TEST(IndexFiles, MissingFilesLoadEmptyAndAreNotCreated) {
    test::TempDir dir;
    EXPECT_EQ(load_history_index(dir.path()).value(), std::vector<EntryMeta>{});
    EXPECT_EQ(load_pinned_index(dir.path()).value(), PinnedList{});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(IndexFiles, UnreadableFilesGiveTheirErrors) {
    test::TempDir dir;
    // The trailing 0xFF byte is not valid UTF-8, so loading fails while reading the text, before
    // any TOML parsing, and the message carries the decoder's detail in parentheses after the file
    // name.
    test::write_file(dir / "history.toml", "schema_version = 1\n\xFF");
    EXPECT_EQ(display(load_history_index(dir.path()).error()),
              "history.toml を読み書きできません（stream did not contain valid UTF-8）");
    test::write_file(dir / "pinned.toml", "nodes = [\n");
    const auto pinned = load_pinned_index(dir.path());
    ASSERT_FALSE(pinned);
    EXPECT_EQ(pinned.error().kind, StoreError::Kind::Parse);
    EXPECT_TRUE(display(pinned.error()).starts_with("pinned.toml の書式が正しくありません（2 行目、1 文字目: "))
        << display(pinned.error());
}

// Builds a full entry from one number: modified, hash, preview and a single CF_UNICODETEXT format
// all follow from n, so entry(2, ...) has hash 0x1002 and preview "preview 2".
EntryMeta entry(uint8_t n, std::string title) {
    EntryMeta e = store_test::item_meta(n, std::move(title));
    e.modified = 1700000000.0 + n;
    e.hash = 0x1000 + n;
    e.preview = "preview " + std::to_string(n);
    e.formats = {{"CF_UNICODETEXT", 13, e.id.text() + "_0.bin", 10, std::nullopt}};
    return e;
}

TEST(IndexFiles, HistorySavesAndLoadsBack) {
    test::TempDir dir;
    // Ids in order 3, 2, 1 and an empty title check that entries come back in written order and
    // that a present but empty title survives.
    const std::vector<EntryMeta> entries{entry(3, "三"), entry(2, "two"), entry(1, "")};
    ASSERT_TRUE(save_history_index(dir.path(), entries));
    EXPECT_EQ(load_history_index(dir.path()).value(), entries);
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml.tmp"));

    // Saving an empty list still writes the file, in its short empty form, rather than removing
    // it.
    ASSERT_TRUE(save_history_index(dir.path(), {}));
    EXPECT_EQ(test::read_file(dir / "history.toml"), "schema_version = 1\nentries = []\n");
}

// Start-up's reading gives the text and where each entry begins only for a
// file in the program's own form, from which the capture's pieces are made.
TEST(IndexFiles, StartUpReadsTheTextOfAFileInItsOwnForm) {
    test::TempDir dir;
    // One shared empty format list: shared_ptr equality compares the pointer, so the check below
    // shows that every entry points at this same object.
    const auto in_memory = std::make_shared<const std::vector<StoredFormat>>();
    auto missing = read_history_file(dir.path(), in_memory);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->history.empty());
    EXPECT_FALSE(missing->text);

    const std::vector<EntryMeta> entries{entry(3, "三"), entry(2, "two"), entry(1, "")};
    ASSERT_TRUE(save_history_index(dir.path(), entries));
    const auto written = test::read_file(dir / "history.toml");
    auto own = read_history_file(dir.path(), in_memory);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->history.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(own->history[i].meta, entries[i]);
        EXPECT_EQ(own->history[i].data, in_memory) << "one empty list serves every entry";
    }
    ASSERT_TRUE(own->text);
    EXPECT_EQ(*own->text, written);
    ASSERT_EQ(own->entry_starts.size(), 3u);
    // entry_starts are byte offsets into the text; the second one lands on the newline before that
    // entry's header, and 15 bytes cover the newline, [[entries]], the next newline and id.
    EXPECT_EQ(written.substr(own->entry_starts[1], 15), "\n[[entries]]\nid");

    // A leading comment makes the file differ from the writer's own form: entries are still read,
    // but no text or offsets come back.
    test::write_file(dir / "history.toml", "# edited by hand\n" + written);
    auto other = read_history_file(dir.path(), in_memory);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->history.size(), 3u);
    EXPECT_FALSE(other->text);
    EXPECT_TRUE(other->entry_starts.empty());

    test::write_file(dir / "history.toml", "schema_version = 1\n\n[[entries]]\nid = \"x\"\n");
    // An entry that has an id but lacks modified and formats is a Parse error on this path too.
    EXPECT_EQ(read_history_file(dir.path(), in_memory).error().kind, StoreError::Kind::Parse);
}

// The pieces are written a stretch at a time: a history far longer than one
// stretch arrives whole, as its text.
TEST(IndexFiles, PiecesAreWrittenWhole) {
    test::TempDir dir;
    std::vector<EntryMeta> entries;
    for (int n = 0; n < 3000; ++n) {
        entries.push_back(entry(static_cast<uint8_t>(n), "項目 " + std::to_string(n)));
        // n is narrowed to uint8_t, so entry(44, ...) and entry(300, ...) start from the same
        // number; byte 14 of the id is then set to 0 and 1 respectively, keeping them apart.
        entries.back().id.bytes[14] = static_cast<uint8_t>(n >> 8);
    }
    HistoryIndexPieces pieces;
    pieces.rebuild(entries, 1);
    std::string text;
    // text joins the rebuilt pieces into one string, which is what the file must hold after the
    // piece-wise save.
    pieces.text(text);
    ASSERT_GT(text.size(), 512u * 1024);
    ASSERT_TRUE(save_history_index_pieces(dir.path(), pieces));
    EXPECT_EQ(test::read_file(dir / "history.toml"), text);
    EXPECT_EQ(load_history_index(dir.path()).value(), entries);
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml.tmp"));
}

TEST(IndexFiles, RemovingIdsRewritesOnlyWhenSomethingGoes) {
    test::TempDir dir;
    EXPECT_TRUE(remove_from_history_index(dir.path(), {store_test::id(1)}));
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml")) << "no file, nothing written";

    // A hand-written file with a repeated id: every occurrence goes.
    const std::vector<EntryMeta> entries{entry(1, "a"), entry(2, "b"), entry(1, "a again"), entry(3, "c")};
    ASSERT_TRUE(save_history_index(dir.path(), entries));
    const std::string hand_written = "# kept as written\n" + test::read_file(dir / "history.toml");
    test::write_file(dir / "history.toml", hand_written);

    // An id not in the file leaves it byte for byte, hand-written comment included.
    EXPECT_TRUE(remove_from_history_index(dir.path(), {store_test::id(9)}));
    EXPECT_EQ(test::read_file(dir / "history.toml"), hand_written) << "nothing dropped, file untouched";

    // Removing ids 1 and 3 drops both copies of id 1 as well as id 3, leaving only entry 2.
    ASSERT_TRUE(remove_from_history_index(dir.path(), {store_test::id(1), store_test::id(3)}));
    EXPECT_EQ(load_history_index(dir.path()).value(), std::vector<EntryMeta>{entry(2, "b")});

    test::write_file(dir / "history.toml", "broken = [");
    // On a parse failure the error is returned and the broken file is left exactly as it was.
    const auto failed = remove_from_history_index(dir.path(), {store_test::id(2)});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, StoreError::Kind::Parse);
    EXPECT_EQ(test::read_file(dir / "history.toml"), "broken = [");
}

TEST(IndexFiles, FailedSaveKeepsThePreviousFile) {
    test::TempDir dir;
    test::write_file(dir / "pinned.toml", "schema_version = 1\nnodes = []\n");
    const auto target = dir / "pinned.toml";
    // Holding the file open with FILE_SHARE_READ only keeps any other handle from writing or
    // deleting it, so the save cannot replace pinned.toml and must fail with an Io error.
    win::UniqueFile holder(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    PinnedList tree;
    tree.push_back(store_test::folder(1, "新しいフォルダ"));
    const auto saved = save_pinned_index(dir.path(), tree);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, StoreError::Kind::Io);
    // Once the handle is closed, the previous empty list still loads: the failed save left the old
    // file as it was.
    holder.reset();
    EXPECT_EQ(load_pinned_index(dir.path()).value(), PinnedList{});

    ASSERT_TRUE(save_pinned_index(dir.path(), tree));
    EXPECT_EQ(load_pinned_index(dir.path()).value(), tree);
}

}  // namespace
