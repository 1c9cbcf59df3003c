/*
 * Integration tests for the data check on a real data folder. scan_data only reports findings, and
 * repair_data acts only on what both the approved report and a fresh scan hold. The DataCheck
 * fixture writes both index files, the blobs and some decoys, then opens a store over them. Each
 * scan runs inside an operation from begin_op_with_deletes, whose pending list is passed to it.
 * The tests compare whole folder contents, the store's revision and the RepairReport counts. They
 * cover a history file changed after the scan, blocked index writes, a store closing during a
 * repair or a scan, and a halted store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "live_store_helpers.hpp"
#include "store/data_check_repair.hpp"
#include "store/data_check_rules.hpp"
#include "store/data_check_scan.hpp"
#include "support/wait.hpp"

namespace {

using store::BlobEnding;
using store::DataCheckReport;
using store::EntryMeta;
using store::FormatMeta;
using store::MissingDataItem;
using store::RepairReport;
using store::StoreOpError;
using store::TempFile;
using store::UnreferencedFile;
using store_test::id;

// The stored file name for format `index` of item n, built the same way the store builds it.
std::string blob(uint8_t n, size_t index, BlobEnding ending = BlobEnding::Bin) {
    return store::blob_file_name(id(n), index, ending);
}

// ASCII upper-casing, used to store or approve names in another letter case. The unsigned char
// cast keeps std::toupper defined for bytes above 127.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every present blob is written as the four bytes "data", so the recorded size of 4 matches it.
FormatMeta row(std::string name, std::optional<std::string> thumb = std::nullopt) {
    return {"CF_UNICODETEXT", 13, std::move(name), 4, std::move(thumb)};
}

EntryMeta entry(uint8_t n, std::vector<FormatMeta> formats, std::optional<std::string> title = std::nullopt) {
    EntryMeta meta = store_test::item_meta(n, std::move(title));
    meta.modified = 1000.0 + n;
    meta.formats = std::move(formats);
    return meta;
}

// Gives nullopt on success and the error's kind otherwise, so a single EXPECT_EQ covers both
// outcomes.
template <typename T>
std::optional<StoreOpError::Kind> error_kind(const std::expected<T, StoreOpError>& result) {
    if (result) return std::nullopt;
    return result.error().kind;
}

// Lists each entry's last id byte (the n it was made from), keeping order and repeats.
std::vector<uint8_t> ids_of(const std::vector<EntryMeta>& entries) {
    std::vector<uint8_t> out;
    for (const auto& e : entries) out.push_back(e.id.bytes[15]);
    return out;
}

// Every file and folder under the data folder with its contents.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        // Paths relative to the data folder in generic form, so the map keys do not depend on
        // where the temporary folder lives.
        const auto name = e.path().lexically_relative(root).generic_string();
        // Folders are marked rather than read, so a folder that appears or vanishes still changes
        // the map. std::map makes the comparison independent of listing order.
        out[name] = e.is_directory() ? "<folder>" : test::read_file(e.path());
    }
    return out;
}

// A data folder with one of each finding and the decoys that must not be
// reported:
//   history  1: blob present, thumbnail missing (not missing data), a ".tmp"
//               beside the blob (a temporary all the same);
//            2: second blob missing (missing data);
//            3: its blob stored under an upper-case name (referenced);
//            4: twice, blob missing (a repeated id is never missing data).
//   pinned   folder 10 holding item 11 (second blob missing; its third blob is
//            history 1's), and item 12 (present).
//   blobs    two unreferenced files (20, 21), readme.txt, a sub-folder.
//   data     history.toml.tmp (temporary), config.toml.tmp (unexpected).
class DataCheck : public ::testing::Test {
protected:
    // The index files are saved before any blob exists and the store is opened last, so the store
    // starts from exactly these files.
    void SetUp() override {
        const std::vector<EntryMeta> history = {
            entry(1, {row(blob(1, 0)), row(blob(1, 1, BlobEnding::Webp), blob(1, 1, BlobEnding::Thumb))}),
            entry(2, {row(blob(2, 0)), row(blob(2, 1))}, "履歴\n二行目"),
            entry(3, {row(blob(3, 0))}),
            entry(4, {row(blob(4, 0))}),
            entry(4, {row(blob(4, 0))}),
        };
        // Item 11 has three rows, and its third names history 1's blob. Removing item 11 must
        // therefore leave that shared file in place.
        const store::PinnedList pinned = {
            store_test::folder(10, "F", {{entry(11, {row(blob(11, 0)), row(blob(11, 1)), row(blob(1, 0))}, "ピン\r\nx")}}),
            {entry(12, {row(blob(12, 0))})},
        };
        // The expected findings name neither the sub folder nor the blob written into it.
        ASSERT_TRUE(std::filesystem::create_directories(data() / "blobs" / "sub"));
        ASSERT_TRUE(store::save_history_index(data(), history));
        ASSERT_TRUE(store::save_pinned_index(data(), pinned));

        // Only these referenced files are written. History 1's thumbnail, 2_1, 4_0 and 11_1 are
        // the gaps the scan must judge.
        for (const auto& name : {blob(1, 0), blob(1, 1, BlobEnding::Webp), blob(2, 0), blob(11, 0), blob(12, 0)})
            put_blob(name, "data");
        // Entry 3's blob exists only under an upper-case name, yet it must still count as
        // referenced.
        put_blob(upper(blob(3, 0)), "data");
        // The content lengths give the reported sizes: "tmp!!" is 5, "orphan" 6, "orphan2" 7 and
        // "old" 3.
        put_blob(blob(1, 0) + ".tmp", "tmp!!");
        put_blob(blob(20, 0), "orphan");
        put_blob(blob(21, 0, BlobEnding::Webp), "orphan2");
        put_blob("readme.txt", "hello");
        put_blob("sub/" + blob(22, 0), "inside a folder");
        test::write_file(data() / "history.toml.tmp", "old");
        test::write_file(data() / "config.toml.tmp", "cfg");

        // The shared pointer is kept because repair_data and begin_op_with_deletes take it, while
        // scan_data takes the store itself.
        auto opened = store::open_store(data(), live_test::settings(0));
        ASSERT_TRUE(opened);
        store_ = *opened;
    }

    const std::filesystem::path& data() const { return dir_.path(); }
    void put_blob(const std::string& name, std::string_view bytes) {
        test::write_file(live_test::blob_path(data(), name), bytes);
    }
    bool has_blob(const std::string& name) const { return live_test::blob_exists(data(), name); }

    // The operation lives until the scan returns, so the whole scan runs inside one operation. A
    // store that refuses the operation gives back that error.
    std::expected<DataCheckReport, StoreOpError> scan() {
        auto op = store::begin_op_with_deletes(store_);
        if (!op) return std::unexpected(op.error());
        return store::scan_data(*store_, *op->pending);
    }

    // A failed scan is reported with its displayed error and yields an empty report, so the test
    // goes on and fails on its own checks.
    DataCheckReport scan_ok() {
        auto report = scan();
        EXPECT_TRUE(report) << (report ? "" : store::display(report.error()));
        return report ? *report : DataCheckReport{};
    }

    // Reads the revision under the data lock. A scan must leave it unchanged, and a repair that
    // changes the lists raises it by one.
    uint64_t revision() { return (*store_->lock_data())->revision; }

    test::TempDir dir_;
    std::shared_ptr<store::Store> store_;
};

// Sorted by name so the comparison does not rest on the order in which the folder is listed.
std::vector<UnreferencedFile> sorted(std::vector<UnreferencedFile> files) {
    std::ranges::sort(files, {}, &UnreferencedFile::name);
    return files;
}

// Findings in blobs carry a "blobs\" prefix with a backslash, while those in the data folder are
// bare names. config.toml.tmp counts as unexpected although it ends in .tmp.
const std::vector<std::string> kUnexpected = {"blobs\\readme.txt", "config.toml.tmp"};

TEST_F(DataCheck, ScanReportsExactlyTheFindingsAndChangesNothing) {
    // Snapshots taken before the scan; the test ends by checking that the scan wrote nothing.
    const auto files_before = folder_contents(data());
    const auto revision_before = revision();

    const DataCheckReport r = scan_ok();

    // 6 and 7 are the lengths of "orphan" and "orphan2".
    EXPECT_EQ(sorted(r.unreferenced_files),
              (std::vector<UnreferencedFile>{{blob(20, 0), 6}, {blob(21, 0, BlobEnding::Webp), 7}}));
    // The labels are the titles' first lines, with the CR before the LF dropped for item 11. Entry
    // 4 lacks its blob but repeats in history, entry 1 lacks only a thumbnail, and item 11's third
    // blob is history 1's. None of these adds a finding.
    EXPECT_EQ(r.missing_data, (std::vector<MissingDataItem>{{"履歴", id(2), false}, {"ピン", id(11), true}}));
    // Sizes 5 and 3 come from "tmp!!" and "old". The flag is false for the temporary in blobs and
    // true for the one in the data folder.
    EXPECT_EQ(r.temp_files,
              (std::vector<TempFile>{{blob(1, 0) + ".tmp", 5, false}, {"history.toml.tmp", 3, true}}));
    EXPECT_EQ(r.unexpected_files, kUnexpected);

    // Both copies of entry 4 are kept, and the file lists agree with memory entry for entry.
    EXPECT_EQ(ids_of(r.memory_history), (std::vector<uint8_t>{1, 2, 3, 4, 4}));
    EXPECT_EQ(r.file_history, r.memory_history);
    // The pinned lists hold items only, flattened out of the tree; folder 10 itself does not
    // appear.
    EXPECT_EQ(ids_of(r.memory_pinned_items), (std::vector<uint8_t>{11, 12}));
    EXPECT_EQ(r.file_pinned_items, r.memory_pinned_items);
    EXPECT_TRUE(r.pending_index_deletes.empty());
    EXPECT_TRUE(r.files_match_memory);

    // Neither the folder nor the revision changed, so the scan deleted and rewrote nothing.
    EXPECT_EQ(folder_contents(data()), files_before);
    EXPECT_EQ(revision(), revision_before);
}

TEST(DataCheckEmpty, HasNoFindings) {
    test::TempDir empty;
    auto opened = store::open_store(empty.path(), live_test::settings(0));
    ASSERT_TRUE(opened);
    auto op = store::begin_op_with_deletes(*opened);
    ASSERT_TRUE(op);
    const auto r = store::scan_data(**opened, *op->pending);
    ASSERT_TRUE(r);
    // An empty folder opens with no lists. The scan finds nothing and still reports that the files
    // match memory.
    EXPECT_EQ(*r, DataCheckReport{.files_match_memory = true});
}

TEST_F(DataCheck, PartialApprovalRemovesOnlyWhatBothReportsHold) {
    // The approval is a copy of the fresh scan with three of its finding lists rewritten.
    const DataCheckReport scanned = scan_ok();
    DataCheckReport approved = scanned;
    // The names are compared without letter case; a file gone since the scan
    // is left alone.
    approved.unreferenced_files = {{upper(blob(20, 0)), 0}, {blob(30, 0), 1}};
    // The temporary in `blobs` is approved for the wrong location.
    approved.temp_files = {{"history.toml.tmp", 3, true}, {blob(1, 0) + ".tmp", 5, true}};
    // The history entry is approved as a pinned item.
    approved.missing_data = {{"ピン", id(11), true}, {"履歴", id(2), true}};
    const auto revision_before = revision();

    // repair_data scans again and acts only on findings held by both that scan and the approval.
    const auto repaired = store::repair_data(store_, approved);

    ASSERT_TRUE(repaired) << store::display(repaired.error());
    // Deleted are file 20 (6 bytes, counted from the fresh scan although approved with size 0) and
    // history.toml.tmp (3 bytes). Only item 11 is removed, because history 2 was approved as
    // pinned. Of item 11's files, 11_1 is missing and 1_0 is shared, which leaves one to approve
    // and delete.
    EXPECT_EQ(*repaired, (RepairReport{.files_deleted = 2,
                                       .bytes_deleted = 6 + 3,
                                       .items_removed = 1,
                                       .files_approved = 2,
                                       .items_approved = 1,
                                       .entry_files_approved = 1,
                                       .entry_files_deleted = 1}))
        << "what both reports hold is what the repair set out to do; of the removed item's files, the one "
           "it shares and the one missing are not its to delete";
    // Taking item 11 off the pinned list raises the revision by exactly one.
    EXPECT_EQ(revision(), revision_before + 1);
    // The removed item's own file went; the file it shares with history 1 stayed.
    EXPECT_FALSE(has_blob(blob(11, 0)));
    EXPECT_TRUE(has_blob(blob(1, 0)));
    // Unexpected files are not deleted.
    EXPECT_TRUE(has_blob("readme.txt"));
    auto file_tree = store::load_pinned_index(data());
    ASSERT_TRUE(file_tree);
    EXPECT_EQ(ids_of(store::collect_all_pinned_items(*file_tree)), (std::vector<uint8_t>{12}));
    // The rewritten pinned.toml matches the store's in-memory pinned tree.
    EXPECT_EQ(*file_tree, *store::snapshot_pinned(*store_));

    // A second scan shows what the partial approval left: file 21, history 2 as missing data, and
    // the temporary in blobs.
    const DataCheckReport after = scan_ok();
    EXPECT_EQ(after.unreferenced_files, (std::vector<UnreferencedFile>{{blob(21, 0, BlobEnding::Webp), 7}}));
    EXPECT_EQ(after.missing_data, (std::vector<MissingDataItem>{{"履歴", id(2), false}}));
    EXPECT_EQ(after.temp_files, (std::vector<TempFile>{{blob(1, 0) + ".tmp", 5, false}}));
    EXPECT_EQ(after.unexpected_files, kUnexpected);
    // History is untouched, because no history entry was approved for its own list.
    EXPECT_EQ(after.memory_history, scanned.memory_history);
    EXPECT_TRUE(after.files_match_memory);
}

TEST_F(DataCheck, FullApprovalLeavesOnlyTheUnexpectedFiles) {
    // Approving the fresh scan itself approves every finding.
    const auto repaired = store::repair_data(store_, scan_ok());

    ASSERT_TRUE(repaired) << store::display(repaired.error());
    // The files are 20, 21, the temporary in blobs and history.toml.tmp: 6 + 7 + 5 + 3 = 21 bytes.
    // The items are history 2 and pinned 11. Each adds one present file of its own (2_0 and 11_0),
    // since 2_1 and 11_1 are missing and 1_0 is shared.
    EXPECT_EQ(*repaired, (RepairReport{.files_deleted = 4,
                                       .bytes_deleted = 6 + 7 + 5 + 3,
                                       .items_removed = 2,
                                       .files_approved = 4,
                                       .items_approved = 2,
                                       .entry_files_approved = 2,
                                       .entry_files_deleted = 2}));
    // Entry 2's present blob went with the entry.
    EXPECT_FALSE(has_blob(blob(2, 0)));
    EXPECT_FALSE(has_blob(blob(11, 0)));
    // Files still referenced stay, the upper-case one included.
    for (const auto& kept : {blob(1, 0), blob(1, 1, BlobEnding::Webp), upper(blob(3, 0)), blob(12, 0)})
        EXPECT_TRUE(has_blob(kept)) << kept;
    // The unexpected config.toml.tmp survives a full repair.
    EXPECT_TRUE(std::filesystem::exists(data() / "config.toml.tmp"));
    const auto file_history = store::load_history_index(data());
    ASSERT_TRUE(file_history);
    // History 2 is gone from history.toml. Both copies of 4 remain, because a repeated id is never
    // missing data.
    EXPECT_EQ(ids_of(*file_history), (std::vector<uint8_t>{1, 3, 4, 4}));

    const DataCheckReport after = scan_ok();
    // Afterwards the report holds only the unexpected files and the lists, which agree with the
    // files.
    EXPECT_EQ(after, (DataCheckReport{.unexpected_files = kUnexpected,
                                      .memory_history = *file_history,
                                      .memory_pinned_items = after.file_pinned_items,
                                      .file_history = *file_history,
                                      .file_pinned_items = after.file_pinned_items,
                                      .files_match_memory = true}));
    EXPECT_EQ(ids_of(after.file_pinned_items), (std::vector<uint8_t>{12}));
}

TEST_F(DataCheck, HistoryFileChangedSinceStartRefusesAndTouchesNothing) {
    const DataCheckReport approved = scan_ok();
    auto file_history = store::load_history_index(data());
    ASSERT_TRUE(file_history);
    // The added entry 40 refers to file 20, which the approval lists as unreferenced. history.toml
    // now differs from what the store loaded.
    file_history->push_back(entry(40, {row(blob(20, 0))}));
    ASSERT_TRUE(store::save_history_index(data(), *file_history));
    const auto files_before = folder_contents(data());
    const auto memory_before = live_test::memory_history(*store_);

    const auto repaired = store::repair_data(store_, approved);

    // The repair refuses, leaving the folder, the memory history and the pinned tree (still two
    // top-level members) as they were.
    EXPECT_EQ(error_kind(repaired), StoreOpError::Kind::FilesChangedWhileRunning);
    EXPECT_EQ(folder_contents(data()), files_before);
    EXPECT_EQ(live_test::memory_history(*store_), memory_before);
    EXPECT_EQ(store::snapshot_pinned(*store_)->size(), 2u);
}

TEST_F(DataCheck, IndexWriteFailuresKeepItemsAndFiles) {
    const DataCheckReport approved = scan_ok();
    // Both index files are blocked by the helper. The repair still returns a report, with one
    // failure per item it could not remove.
    live_test::BlockedFile history_file(data() / "history.toml");
    live_test::BlockedFile pinned_file(data() / "pinned.toml");

    const auto repaired = store::repair_data(store_, approved);

    ASSERT_TRUE(repaired) << store::display(repaired.error());
    // The pinned item stays where it was, with its files.
    ASSERT_EQ(repaired->failures.size(), 1u);
    // The pinned item's failure text, matched by its start; the item is named by its label.
    EXPECT_TRUE(repaired->failures[0].starts_with(
        "pinned.toml を書けないため、ピン留めの「ピン」を消していません: ファイルを読み書きできません（"))
        << repaired->failures[0];
    EXPECT_EQ(ids_of(store::collect_all_pinned_items(*store::snapshot_pinned(*store_))),
              (std::vector<uint8_t>{11, 12}));
    EXPECT_TRUE(has_blob(blob(11, 0)));
    // The history entry leaves memory and waits to leave the file; its file stays.
    EXPECT_EQ(repaired->items_removed, 1u);
    ASSERT_TRUE(repaired->history_write_error);
    EXPECT_TRUE(repaired->history_write_error->starts_with("ファイルを読み書きできません（"));
    EXPECT_EQ(ids_of(live_test::memory_history(*store_)), (std::vector<uint8_t>{1, 3, 4, 4}));
    EXPECT_EQ(live_test::pending_count(*store_), 1u);
    EXPECT_TRUE(has_blob(blob(2, 0)));
    // The four unreferenced and temporary files are deleted regardless of the index failures.
    // stopped stays false because the store did not close.
    EXPECT_EQ(repaired->files_deleted, 4u);
    EXPECT_FALSE(repaired->stopped);
}

TEST_F(DataCheck, ClosingStopsTheRepairBeforeItDeletesAnything) {
    const auto files_before = folder_contents(data());
    // Declared outside `within` and joined after it. close waits for the operation held in op,
    // which ends only when the lambda returns.
    std::thread closer;
    live_test::within(test::kDeadline, [&] {
        auto op = store::begin_op_with_deletes(store_);
        ASSERT_TRUE(op);
        // `fresh` serves below as both the approved and the current report, so every finding is
        // approved.
        const auto fresh = store::scan_data(*store_, *op->pending);
        ASSERT_TRUE(fresh);
        // Closing waits for this operation; the repair sees the closed gate.
        closer = std::thread([s = store_] { (void)store::close(*s); });
        while (store::check_open(*store_)) std::this_thread::yield();

        // With the gate closed, a new scan inside the same operation gives Closed.
        EXPECT_EQ(error_kind(store::scan_data(*store_, *op->pending)), StoreOpError::Kind::Closed);
        // Given the pending list of the still-held operation, the repair counts what it set out to
        // do. It then sees the closed store and stops before deleting or removing anything.
        const auto repaired = store::repair_after_scan(*store_, op->pending, *fresh, *fresh);
        ASSERT_TRUE(repaired);
        // Set out to delete 4 files and take 2 items off the lists; did none.
        EXPECT_EQ(*repaired, (RepairReport{.stopped = true, .files_approved = 4, .items_approved = 2}));
    });
    closer.join();
    // Closing rewrote history.toml (through history.toml.tmp) from memory,
    // which still holds everything; nothing else changed.
    const auto without_history_index = [](std::map<std::string, std::string> files) {
        files.erase("history.toml");
        files.erase("history.toml.tmp");
        return files;
    };
    EXPECT_EQ(without_history_index(folder_contents(data())), without_history_index(files_before));
    // Memory still holds entry 2.
    EXPECT_EQ(ids_of(live_test::memory_history(*store_)), (std::vector<uint8_t>{1, 2, 3, 4, 4}));
    // Once the store is closed, repair_data refuses even an empty approval.
    EXPECT_EQ(error_kind(store::repair_data(store_, DataCheckReport{})), StoreOpError::Kind::Closed);
}

// The end comes while the repair deletes the files of an entry it has just
// taken off the list, one of 2,000 formats whose last file is missing: what
// it says it set out to delete, deleted and left is what the folder holds.
TEST(DataCheckCutShort, TheFilesOfAnEntryTakenOffTheListAreCountedAsTheDiskHasThem) {
    // One entry with 2,000 formats gives the repair enough files to delete that the close lands
    // while they are going.
    constexpr size_t kFormats = 2000;
    test::TempDir dir;
    std::vector<FormatMeta> formats;
    for (size_t n = 0; n < kFormats; ++n) formats.push_back(row(blob(7, n)));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path() / "blobs"));
    ASSERT_TRUE(store::save_history_index(dir.path(), {entry(7, formats)}));
    // n + 1 < kFormats writes formats 0 to 1998. Format 1999's file is never written, which makes
    // the entry missing data.
    for (size_t n = 0; n + 1 < kFormats; ++n) test::write_file(live_test::blob_path(dir.path(), blob(7, n)), "data");
    auto opened = store::open_store(dir.path(), live_test::settings(0));
    ASSERT_TRUE(opened);
    const std::shared_ptr<store::Store> store_ = *opened;
    // The scan's operation ends with the lambda, before the repair thread begins its own.
    const auto approved = [&] {
        auto op = store::begin_op_with_deletes(store_);
        EXPECT_TRUE(op);
        return store::scan_data(*store_, *op->pending);
    }();
    ASSERT_TRUE(approved);
    ASSERT_EQ(approved->missing_data.size(), 1u);

    // Written by the repair thread and read only after join. `ended` lets the waiting loop stop if
    // the repair returns first.
    std::optional<std::expected<RepairReport, StoreOpError>> repaired;
    std::atomic<bool> ended = false;
    std::thread repair([&] {
        repaired = store::repair_data(store_, *approved);
        ended = true;
    });
    // The end comes once the entry's files begin to go (a repair that ends
    // without deleting them fails below rather than hanging here).
    const auto first = live_test::blob_path(dir.path(), blob(7, 0));
    const auto give_up = std::chrono::steady_clock::now() + test::kDeadline;
    // Waits until format 0's file is gone (the deletions have begun), the repair has ended, or the
    // deadline passes.
    while (std::filesystem::exists(first) && !ended && std::chrono::steady_clock::now() < give_up)
        std::this_thread::yield();
    // Closes the gate now and waits for the repair's operation to finish.
    store_->close_gate_and_wait(std::chrono::steady_clock::now());
    repair.join();

    ASSERT_TRUE(repaired && *repaired);
    const RepairReport& report = **repaired;
    size_t left = 0;
    // Only the entry's own files are in blobs, so `left` counts those the repair did not reach.
    for (const auto& file : std::filesystem::directory_iterator(dir.path() / "blobs")) left += file.is_regular_file();
    EXPECT_GT(left, 0u) << "cut short";
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.items_removed, 1u);
    EXPECT_EQ(report.entry_files_approved, kFormats - 1) << "the missing file is not there to delete";
    // Deleted plus left makes the 1,999 files that existed, so the report agrees with the disk.
    EXPECT_EQ(report.entry_files_deleted, kFormats - 1 - left);
    // Files left behind by the stop are not reported as failures.
    EXPECT_TRUE(report.failures.empty());
}

// A shut-down waits for the scan; the scan looks for it before every entry
// of the folder, not only after listing all of it.
TEST_F(DataCheck, AStoreBeginningToCloseEndsTheBlobScanAtTheNextEntry) {
    // 300 blobs with distinct names (the index n differs for each), far more entries than the scan
    // is allowed to reach.
    for (int n = 0; n < 300; ++n) put_blob(blob(static_cast<uint8_t>(n % 200 + 30), static_cast<size_t>(n)), "x");
    std::thread closer;
    live_test::within(std::chrono::seconds(10), [&] {
        auto op = store::begin_op_with_deletes(store_);
        ASSERT_TRUE(op);
        int asked = 0;
        // The scan's open check. On the third ask it starts a close and waits for the gate to
        // shut, so that ask returns Closed.
        const auto still_open = [&]() -> std::expected<void, StoreOpError> {
            if (++asked == 3) {
                closer = std::thread([s = store_] { (void)store::close(*s); });
                while (store::check_open(*store_)) std::this_thread::yield();
            }
            return store::check_open(*store_);
        };
        DataCheckReport report;
        // With an empty reference set, every blob handled becomes a finding, so the findings count
        // the entries the scan handled.
        const auto scanned = store::scan_blob_folder(data(), {}, report, still_open);
        EXPECT_EQ(error_kind(scanned), StoreOpError::Kind::Closed);
        // Exactly three asks: the scan stopped at the first Closed answer.
        EXPECT_EQ(asked, 3);
        // Two open answers allow at most two entries, and so at most two findings.
        EXPECT_LE(report.unreferenced_files.size() + report.temp_files.size() + report.unexpected_files.size(), 2u);
    });
    closer.join();
}

TEST(DataCheckHalted, GivesNoReport) {
    // Each lock is tried on a fresh store of its own.
    for (const auto lock : {store::StoreLock::Data, store::StoreLock::Deletes}) {
        test::TempDir other;
        auto opened = store::open_store(other.path(), live_test::settings(0));
        ASSERT_TRUE(opened);
        // After fail_while_holding on that lock, repair_data gives Halted instead of a report.
        live_test::fail_while_holding(**opened, lock);
        EXPECT_EQ(error_kind(store::repair_data(*opened, DataCheckReport{})), StoreOpError::Kind::Halted);
    }
}

}  // namespace
