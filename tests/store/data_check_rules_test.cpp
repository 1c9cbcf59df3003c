/*
 * Unit tests for the pure rules behind the data check: how an entry is labelled in a report, how a
 * name in the blobs folder is classified, when the index files agree with memory, which records
 * the missing-data walk visits, how the pinned tree is flattened, which blob names count as
 * referenced, how a repair approval matches findings, and how sizes are summed. Each test builds
 * EntryMeta or DataCheckReport values by hand, calls one rule and touches no disk. The table tests
 * run each row under SCOPED_TRACE, so a failure names its case.
 */
#include "store/data_check_rules.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "store/blob_names.hpp"
#include "store_test_helpers.hpp"

namespace {

using store::BlobFolderName;
using store::DataCheckReport;
using store::EntryMeta;
using store_test::id;

// The ceiling that total_size is expected to stop at rather than wrap past.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Builds item n's meta and adds one CF_UNICODETEXT row per blob name given, in order: format id
// 13, recorded size 1 and no thumbnail. With no names the entry has no formats.
EntryMeta entry(uint8_t n, std::vector<std::string> blobs = {}) {
    EntryMeta meta = store_test::item_meta(n);
    for (auto& blob : blobs) meta.formats.push_back({"CF_UNICODETEXT", 13, std::move(blob), 1, std::nullopt});
    return meta;
}

// Only the format name varies, because the label rule reads names alone; the blob name and sizes
// are fixed.
store::FormatMeta format_named(std::string name) { return {std::move(name), 0, "x.bin", 0, std::nullopt}; }

TEST(EntryReportLabel, TitleThenPreviewThenFormatNames) {
    // Eighty ASCII characters, which the label cuts to fifty.
    const std::string eighty(80, 'p');
    // Each あ is three bytes in UTF-8, so sixty of them are 180 bytes. The expected label keeps
    // fifty characters (150 bytes), which shows that the cut counts characters, not bytes.
    std::string sixty_kana;
    for (int i = 0; i < 60; ++i) sixty_kana += "あ";
    std::string fifty_kana;
    for (int i = 0; i < 50; ++i) fifty_kana += "あ";
    // When the fallback is used, the label lists the format names in row order, joined by ", "
    // inside full-width parentheses.
    const std::vector<store::FormatMeta> text_and_locale = {format_named("CF_UNICODETEXT"), format_named("CF_LOCALE")};

    struct Case {
        const char* name;
        std::optional<std::string> title, preview;
        std::vector<store::FormatMeta> formats;
        std::string label;
    };
    // The title's first line wins over the preview. The preview is used only when the title is
    // absent (nullopt), not when it is empty. An empty first line falls back to the format names,
    // and so does a title that starts with "\n". Only a CR directly before an LF is dropped.
    const Case cases[] = {
        {"first line of the title, CR before LF dropped", "Hello\r\nWorld", "preview", {}, "Hello"},
        {"preview when there is no title", std::nullopt, eighty, {}, std::string(50, 'p')},
        {"fifty characters, not bytes", sixty_kana, std::nullopt, {}, fifty_kana},
        {"an empty title hides the preview", "", "preview", text_and_locale, "（CF_UNICODETEXT, CF_LOCALE）"},
        {"a title starting with a line break", "\nrest", std::nullopt, text_and_locale,
         "（CF_UNICODETEXT, CF_LOCALE）"},
        {"nothing at all", std::nullopt, std::nullopt, {}, "（）"},
        {"a lone CR is part of the line", "a\rb", std::nullopt, {}, "a\rb"},
    };
    // A fresh EntryMeta for each case, so that only the title, preview and formats differ between
    // rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryMeta meta;
        meta.title = c.title;
        meta.preview = c.preview;
        meta.formats = c.formats;
        EXPECT_EQ(store::entry_report_label(meta), c.label);
    }
}

TEST(ClassifyBlobFolderName, TemporaryBlobOrUnexpected) {
    // The same id in lower and in upper case; the rule is expected to accept either.
    const std::string u = "0123abcd-0000-4000-8000-00000000002a";
    const std::string upper = "0123ABCD-0000-4000-8000-00000000002A";
    struct Case {
        std::string name;
        BlobFolderName kind;
    };
    // A name is a blob when it is the id, an underscore, an index, then .bin, .webp or .thumb.webp
    // in any case. Exactly one more .tmp makes it a temporary. A second .tmp, a name without the
    // id shape or an empty index makes it unexpected.
    const Case cases[] = {
        {u + "_0.bin", BlobFolderName::Blob},
        {upper + "_0.BIN", BlobFolderName::Blob},
        {u + "_1.thumb.webp", BlobFolderName::Blob},
        {u + "_0.bin.tmp", BlobFolderName::Temporary},
        {upper + "_0.BIN.TMP", BlobFolderName::Temporary},
        {u + "_1.thumb.webp.tmp", BlobFolderName::Temporary},
        {u + "_0.bin.tmp.tmp", BlobFolderName::Unexpected},
        {"foo.tmp", BlobFolderName::Unexpected},
        {".tmp", BlobFolderName::Unexpected},
        {"readme.txt", BlobFolderName::Unexpected},
        {u + "_.bin", BlobFolderName::Unexpected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store::classify_blob_folder_name(c.name), c.kind);
    }
}

TEST(FilesMatchMemory, OnlyIdsTheFilesHoldMustBeKnown) {
    struct Case {
        const char* name;
        std::vector<uint8_t> memory_history, pending, file_history, memory_pinned, file_pinned;
        bool match;
    };
    // Every id in file_history must be in memory_history or pending_index_deletes. Every id in
    // file_pinned_items must be in memory_pinned_items alone. Ids held only in memory never break
    // the match, so the check runs one way, from the files to memory.
    const Case cases[] = {
        {"all empty", {}, {}, {}, {}, {}, true},
        {"memory knows more than the files", {1, 2}, {}, {1}, {3, 4}, {4}, true},
        {"history.toml holds an unknown entry", {1}, {}, {1, 9}, {}, {}, false},
        {"the unknown entry is pending", {1}, {9}, {1, 9}, {}, {}, true},
        {"pinned.toml holds an unknown item", {}, {}, {}, {3}, {3, 9}, false},
        {"a pinned item known only to the history", {9}, {}, {}, {}, {9}, false},
        {"a pending entry does not excuse pinned.toml", {}, {9}, {}, {}, {9}, false},
    };
    // Turns a list of numbers into item metas with no formats; ids are all that this rule
    // compares.
    const auto entries = [](const std::vector<uint8_t>& ns) {
        std::vector<EntryMeta> out;
        for (uint8_t n : ns) out.push_back(entry(n));
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataCheckReport r;
        r.memory_history = entries(c.memory_history);
        r.pending_index_deletes = entries(c.pending);
        r.file_history = entries(c.file_history);
        r.memory_pinned_items = entries(c.memory_pinned);
        r.file_pinned_items = entries(c.file_pinned);
        // The rule takes the whole report and, judged by these rows, depends only on its five
        // lists.
        EXPECT_EQ(store::files_match_memory(r), c.match);
    }
}

TEST(MissingDataWalk, SkipsIdsRepeatedInTheirOwnListHistoryFirst) {
    DataCheckReport r;
    r.memory_history = {entry(1), entry(2), entry(1), entry(5)};
    r.memory_pinned_items = {entry(5), entry(3), entry(4), entry(3)};
    // Walks memory_history, then memory_pinned_items, and drops every occurrence of an id that
    // appears more than once within the same list. History {1,2,1,5} loses both 1s and gives 2, 5;
    // pinned {5,3,4,3} loses both 3s and gives 5, 4.
    const auto records = store::filter_ids_in_set(r);
    std::vector<std::pair<uint8_t, bool>> seen;
    // Each id's last byte is read back as the number passed to store_test::id. `pinned` tells
    // which list the record came from.
    for (const auto& rec : records) seen.emplace_back(rec.meta->id.bytes[15], rec.pinned);
    // 5 occurs once in each list: not a repeat.
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, bool>>{{2, false}, {5, false}, {5, true}, {4, true}}));
}

TEST(CollectAllPinnedItems, FolderSubtreeBeforeItsNextSibling) {
    using store_test::folder;
    using store_test::item;
    // Item 1; folder 10 holding item 2, folder 11 (with item 3) and item 4; item 5; empty folder
    // 12.
    const store::PinnedList tree = {item(1), folder(10, "A", {item(2), folder(11, "B", {item(3)}), item(4)}), item(5),
                                    folder(12, "empty")};
    std::vector<uint8_t> order;
    for (const auto& meta : store::collect_all_pinned_items(tree)) order.push_back(meta.id.bytes[15]);
    // Depth-first in tree order: a folder's items, nested ones included, come before the folder's
    // next sibling. Folders themselves, and the empty folder, add no entries.
    EXPECT_EQ(order, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST(BuildReferenceSets, LowerCasedBlobAndThumbNamesOfAllFiveLists) {
    DataCheckReport r;
    r.memory_history = {entry(1, {"A.BIN"})};
    r.memory_pinned_items = {entry(2, {"b.bin"})};
    r.pending_index_deletes = {entry(3, {"c.bin"})};
    r.file_history = {entry(4, {"d.bin"})};
    r.file_pinned_items = {entry(5, {"e.webp"})};
    // A thumbnail name on the pinned file entry's row; it is lowercased into the set beside its
    // blob name.
    r.file_pinned_items[0].formats[0].thumb = "E.Thumb.Webp";
    // Findings are not references.
    r.unreferenced_files = {{"f.bin", 1}};
    // The whole set is compared, so it must hold exactly the blob and thumbnail names of the five
    // lists, lowercased, and nothing from the findings.
    EXPECT_EQ(store::build_reference_sets(r),
              (store::BlobNameSet{"a.bin", "b.bin", "c.bin", "d.bin", "e.webp", "e.thumb.webp"}));
}

TEST(RepairApproval, KeysIgnoreCaseButKeepLocationAndKind) {
    DataCheckReport approved;
    approved.unreferenced_files = {{"ABC_0.BIN", 10}};
    approved.temp_files = {{"history.toml.tmp", 1, true}, {"x_0.bin.tmp", 1, false}};
    approved.missing_data = {{"label", id(1), false}, {"label", id(2), true}};
    approved.unexpected_files = {"blobs\\readme.txt"};
    // Built once from the approved report, then asked about single findings.
    const store::RepairApproval approval(approved);

    // Unreferenced files match by name with letter case ignored; the size (10 approved, 99 asked)
    // plays no part.
    EXPECT_TRUE(approval.approves(store::UnreferencedFile{"abc_0.bin", 99}));
    // readme.txt is not among the approved unreferenced files, and its entry among the unexpected
    // files does not approve it here.
    EXPECT_FALSE(approval.approves(store::UnreferencedFile{"readme.txt", 1}));
    // Temporary files match by name with case ignored, plus the location flag; the size is not
    // compared.
    EXPECT_TRUE(approval.approves(store::TempFile{"HISTORY.TOML.TMP", 5, true}));
    // The same name with the other location flag is refused.
    EXPECT_FALSE(approval.approves(store::TempFile{"history.toml.tmp", 5, false}));
    // x_0.bin.tmp was approved with the flag false, so asking with true is refused.
    EXPECT_FALSE(approval.approves(store::TempFile{"x_0.bin.tmp", 5, true}));
    // Missing data matches on the id and the pinned flag; the label is not compared.
    EXPECT_TRUE(approval.approves(store::MissingDataItem{"other label", id(1), false}));
    EXPECT_FALSE(approval.approves(store::MissingDataItem{"label", id(1), true}));
    EXPECT_FALSE(approval.approves(store::MissingDataItem{"label", id(2), false}));
}

TEST(Sums, SaturateAtTheLargestValue) {
    // Two values of 2^63 add up past what a uint64_t holds. total_size stops at kMax instead of
    // wrapping to 0, and the 7 that follows leaves it there.
    const std::vector<store::UnreferencedFile> files = {{"a", uint64_t{1} << 63}, {"b", uint64_t{1} << 63}, {"c", 7}};
    EXPECT_EQ(store::total_size(files), kMax);
    // Temporary files are summed whatever their location flag: 3 + 4 = 7.
    const std::vector<store::TempFile> temps = {{"a", 3, true}, {"b", 4, false}};
    EXPECT_EQ(store::total_size(temps), 7u);
}

}  // namespace
