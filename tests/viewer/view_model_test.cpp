// The view model on plain values: rows, their texts, the tree, what one look
// at the store shows, and the list's choice of the row to keep selected.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "store/store_test_helpers.hpp"
#include "viewer/entry_row.hpp"
#include "viewer/in_use.hpp"
#include "viewer/list_selection.hpp"
#include "viewer/row_info.hpp"
#include "viewer/row_lookup.hpp"
#include "viewer/search_rows.hpp"
#include "viewer/store_view.hpp"
#include "viewer/tree_model.hpp"

namespace {

using namespace viewer;
using store_test::folder;
using store_test::id;
using store_test::item;

// A thumb may be a name, an empty string or absent, and the row cases below tell the three apart.
store::FormatMeta saved(std::string name, std::optional<std::string> thumb = std::nullopt) {
    store::FormatMeta f;
    f.format_name = std::move(name);
    f.thumb = std::move(thumb);
    return f;
}

// Builds the entry with id n. `formats` go into its saved metadata, and each `in_memory` name
// becomes held data, so rows can draw on both.
store::HistoryEntry history_entry(uint8_t n, std::optional<std::string> preview, std::vector<store::FormatMeta> formats = {},
                                  std::vector<std::string> in_memory = {}) {
    store::HistoryEntry entry;
    entry.meta.id = id(n);
    entry.meta.preview = std::move(preview);
    entry.meta.formats = std::move(formats);
    std::vector<store::StoredFormat> data;
    // Each held format carries only its name. Its other fields are empty or zero.
    for (auto& name : in_memory) data.push_back({std::move(name), {}, 0});
    entry.data = std::make_shared<const std::vector<store::StoredFormat>>(std::move(data));
    return entry;
}

TEST(EntryRow, LabelsFormatsIconsAndThumbnails) {
    struct Case {
        const char* name;
        std::optional<std::string> title, preview;
        std::vector<store::FormatMeta> formats;
        std::vector<std::string> in_memory;
        std::string label, joined;
        IconKind icon;
        std::optional<std::string> thumbnail;
    };
    // Trace of the last case: the title "t" is the label. Formats join saved ones first (HTML
    // Format, CF_DIB, PNG), then held ones (Rich Text Format). The thumbnail is CF_DIB's empty
    // string, because it is the first format with a thumb, even though PNG's is a real name. The
    // third case shows the preview is cut at LF only, so a lone CR stays in the label.
    const Case cases[] = {
        {"title up to CR LF", "a\r\nb", "preview", {saved("CF_UNICODETEXT")}, {}, "a", "CF_UNICODETEXT", IconKind::Text},
        {"an empty title wins over the preview", "", "preview", {}, {}, "", "", IconKind::Other},
        {"preview's first line, a lone CR kept", std::nullopt, "x\ry\nz", {}, {"CF_UNICODETEXT"}, "x\ry",
         "CF_UNICODETEXT", IconKind::Text},
        {"bitmap and files without texts", std::nullopt, std::nullopt, {saved("CF_HDROP"), saved("CF_DIB", "t.thumb.webp")},
         {}, "（画像）", "CF_HDROP, CF_DIB", IconKind::Image, "t.thumb.webp"},
        {"files only", std::nullopt, std::nullopt, {saved("CF_HDROP")}, {"CF_UNICODETEXT"}, "（ファイル）",
         "CF_HDROP, CF_UNICODETEXT", IconKind::Files},
        {"a bitmap held in memory only labels as data", std::nullopt, std::nullopt, {}, {"CF_DIB"}, "（データ）", "CF_DIB",
         IconKind::Image},
        {"no formats at all", std::nullopt, std::nullopt, {}, {}, "（データ）", "", IconKind::Other},
        {"saved first, then in memory; the first thumbnail, empty or not", "t", std::nullopt,
         {saved("HTML Format"), saved("CF_DIB", ""), saved("PNG", "p.thumb.webp")}, {"Rich Text Format"}, "t",
         "HTML Format, CF_DIB, PNG, Rich Text Format", IconKind::Image, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = history_entry(7, c.preview, c.formats, c.in_memory);
        entry.meta.title = c.title;
        // A fixed modified time checks that it passes through to the row unchanged.
        entry.meta.modified = 1234.5;
        const ListRow row = history_row(entry);
        EXPECT_EQ(row.label, c.label);
        EXPECT_EQ(row.formats, c.joined);
        EXPECT_EQ(row.icon_kind, c.icon);
        EXPECT_EQ(row.thumbnail, c.thumbnail);
        // For a history row the key's second field is false, while folder_row below gives true.
        EXPECT_EQ(row.key(), (RowKey{RowKind::History, false, id(7)}));
        EXPECT_EQ(row.modified, 1234.5);
        // What a search keeps gives the same row.
        EXPECT_EQ(source_row(history_source(entry)), row);
    }
    // A pinned item row built directly equals the one rebuilt from its kept search source, as
    // history rows do.
    const auto pinned = pinned_item_row(store_test::item_meta(9, "pin"));
    EXPECT_EQ(pinned.key(), (RowKey{RowKind::Pinned, false, id(9)}));
    EXPECT_EQ(source_row(pinned_source(store_test::item_meta(9, "pin"))), pinned);
}

TEST(RowLookup, RowsByIndexAndById) {
    std::vector<ListRow> rows(3);
    for (uint8_t i = 0; i < 3; ++i) rows[i].id = id(i + 1);
    rows[1].label = "middle";
    EXPECT_EQ(row_at(rows, 1)->label, "middle");
    // Negative, one past the end and INT_MAX each give no row, so both ends are checked before
    // indexing.
    for (int outside : {-1, 3, std::numeric_limits<int>::max()}) EXPECT_FALSE(row_at(rows, outside)) << outside;
    EXPECT_FALSE(row_at({}, 0));
    EXPECT_EQ(row_index(rows, id(1)), 0);
    EXPECT_EQ(row_index(rows, id(3)), 2);
    EXPECT_EQ(row_index(rows, id(9)), std::nullopt);
}

TEST(RowInfo, FolderRowsCountTheirDirectChildren) {
    const auto top = folder(1, "F", {item(2), item(3), item(4), folder(5, "G", {item(6)})});
    // F has items 2, 3 and 4 and folder G directly, so the counts are 3 and 1. Item 6 inside G is
    // not counted.
    const ListRow row = folder_row(*top.folder());
    EXPECT_EQ(row.key(), (RowKey{RowKind::Pinned, true, id(1)}));
    EXPECT_EQ(row.label, "F");
    // A folder row gets the Other icon and a modified time of 0.
    EXPECT_EQ(row.icon_kind, IconKind::Other);
    EXPECT_EQ(row.modified, 0.0);

    struct Case {
        uint64_t items, folders;
        const char* text;
    };
    // The counts are set by hand on copies to walk every wording: both counts, items only, folders
    // only and empty. The time passed does not show in a folder's text.
    const Case cases[] = {{3, 1, "フォルダ — 項目 3 件、フォルダ 1 個"},
                          {3, 0, "フォルダ — 項目 3 件"},
                          {0, 2, "フォルダ — フォルダ 2 個"},
                          {0, 0, "フォルダ — 空"}};
    for (const auto& c : cases) {
        ListRow r = row;
        r.item_count = c.items;
        r.folder_count = c.folders;
        EXPECT_EQ(row_info_text(r, 1e9), c.text);
    }
    // The copies leave the original row's counts as folder_row set them.
    EXPECT_EQ(row.item_count, 3u);
    EXPECT_EQ(row.folder_count, 1u);
}

TEST(RowInfo, AgesAtEachBoundaryAndFromUnusableTimes) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double now = 1'700'000'000.0;
    struct Case {
        const char* name;
        double now, modified;
        const char* age;
    };
    // Each boundary is tried on both sides: 59.9 s and 60 s, 3599 s and 3600 s, 86399 s and 86400
    // s. Future times, NaN and +inf all read as just now. -inf and -1e300 saturate the age at the
    // uint64 maximum, and 18446744073709551615 / 86400 gives the 213503982334601 days shown.
    const Case cases[] = {
        {"59.9 s", now, now - 59.9, "たった今"},
        {"60 s", now, now - 60, "1分前"},
        {"3599 s", now, now - 3599, "59分前"},
        {"3600 s", now, now - 3600, "1時間前"},
        {"86399 s", now, now - 86399, "23時間前"},
        {"86400 s", now, now - 86400, "1日前"},
        {"in the future", now, now + 5000, "たった今"},
        // history.toml may hold nan and inf: nothing undefined, the largest
        // age for a span beyond the range.
        {"nan", now, kNan, "たった今"},
        {"modified +inf", now, kInf, "たった今"},
        {"modified -inf", now, -kInf, "213503982334601日前"},
        {"far past", now, -1e300, "213503982334601日前"},
        {"clock unreadable", kNan, now, "たった今"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListRow row;
        row.formats = "CF_UNICODETEXT";
        row.modified = c.modified;
        EXPECT_EQ(row_info_text(row, c.now), std::string(c.age) + " — CF_UNICODETEXT");
    }
    // age_seconds(now, modified) is now minus modified. 2^64 − 2048 is the largest double below
    // 2^64 and converts exactly. 2^64 itself is out of range and saturates to the uint64 maximum.
    EXPECT_EQ(age_seconds(0, -18446744073709549568.0), 18446744073709549568ULL) << "the largest double below 2^64";
    EXPECT_EQ(age_seconds(0, -18446744073709551616.0), std::numeric_limits<uint64_t>::max());
    ListRow no_formats;
    EXPECT_EQ(row_info_text(no_formats, now), "") << "an entry without formats has no second line";
}

TEST(NodeKeys, EqualByTheFieldsTheirKindGivesMeaningTo) {
    NodeKey root_with_noise = NodeKey::history_root();
    // Fields a root key does not use are filled with noise, and equality must ignore them.
    root_with_noise.group = 9;
    root_with_noise.id = id(1);
    NodeKey pinned_root_with_noise = NodeKey::pinned_root();
    pinned_root_with_noise.id = id(2);
    EXPECT_EQ(root_with_noise, NodeKey::history_root());
    EXPECT_EQ(pinned_root_with_noise, NodeKey::pinned_root());
    EXPECT_EQ(NodeKey::history_group(3), NodeKey::history_group(3));
    EXPECT_NE(NodeKey::history_group(3), NodeKey::history_group(4));
    EXPECT_EQ(NodeKey::pinned_folder(id(1)), NodeKey::pinned_folder(id(1)));
    EXPECT_NE(NodeKey::pinned_folder(id(1)), NodeKey::pinned_folder(id(2)));
    EXPECT_NE(NodeKey::pinned_folder(id(1)), NodeKey::pinned_root());
    EXPECT_NE(NodeKey::history_group(0), NodeKey::history_root());
    EXPECT_NE(NodeKey::none(), NodeKey::none()) << "no node equals nothing";

    // TreeNode equality reaches into children: a renamed child or an added child makes two nodes
    // differ.
    const TreeNode a{"A", {{"B", {}, NodeKey::pinned_folder(id(2))}}, NodeKey::pinned_folder(id(1))};
    TreeNode renamed_child = a;
    renamed_child.children[0].label = "b";
    TreeNode extra_child = a;
    extra_child.children.push_back({"C", {}, NodeKey::pinned_folder(id(3))});
    EXPECT_EQ(a, TreeNode(a));
    EXPECT_NE(a, renamed_child);
    EXPECT_NE(a, extra_child);
}

// The defaults are 10 visible entries and 5 folders of 10. %1 and %2 take a group's first and last
// positions, so group 0 is named 11〜20.
config::HistoryGroupingConfig grouping(bool enabled, uint32_t visible = 10, uint32_t folders = 5, uint32_t per = 10) {
    config::HistoryGroupingConfig g;
    g.enabled = enabled;
    g.visible_items = visible;
    g.folders = folders;
    g.items_per_folder = per;
    g.folder_name_format = "%1〜%2";
    return g;
}

// A store of `entries` history entries (id n, newest first) and the pinned
// tree: folder 201 "Work" holding item 202 and empty folder 203 "Old";
// item 204; empty folder 205 "Empty".
store::StoreData sample_store(uint8_t entries) {
    store::StoreData data;
    for (uint8_t n = 1; n <= entries; ++n)
        data.history.push_back(history_entry(n, "entry " + std::to_string(n), {}, {"CF_UNICODETEXT"}));
    data.pinned.push_back(folder(201, "Work", {item(202, "in work"), folder(203, "Old")}));
    data.pinned.push_back(item(204, "top item"));
    data.pinned.push_back(folder(205, "Empty"));
    // A revision of 42 lets the view tests see it passed through.
    data.revision = 42;
    return data;
}

std::vector<uint8_t> row_ids(const std::vector<ListRow>& rows) {
    std::vector<uint8_t> out;
    // The ids made by id(n) are compared by their last byte, which holds n in every case here.
    for (const auto& row : rows) out.push_back(row.id.bytes[15]);
    return out;
}

TEST(Tree, RootsGroupFoldersAndPinnedFoldersInPreOrder) {
    const auto data = sample_store(25);
    const auto pins = std::vector<TreeNode>{
        {"Work", {{"Old", {}, NodeKey::pinned_folder(id(203))}}, NodeKey::pinned_folder(id(201))},
        {"Empty", {}, NodeKey::pinned_folder(id(205))}};

    // Without grouping the history root has no children. Only folders appear under the pinned
    // root, so items 202 and 204 are absent.
    const auto plain = build_tree(25, grouping(false), data.pinned);
    EXPECT_EQ(plain, (std::vector<TreeNode>{{"履歴", {}, NodeKey::history_root()}, {"ピン留め", pins, NodeKey::pinned_root()}}));

    // With 25 entries, 10 visible and 10 per folder, group 0 holds entries 11 to 20 and group 1
    // holds 21 to 25. Group 1 is still named for 21 to 30, so only 2 of the 5 folders exist.
    const auto grouped = build_tree(25, grouping(true), data.pinned);
    EXPECT_EQ(grouped[0], (TreeNode{"履歴",
                                    {{"11〜20", {}, NodeKey::history_group(0)}, {"21〜30", {}, NodeKey::history_group(1)}},
                                    NodeKey::history_root()}));
    std::vector<NodeKey> keys;
    flatten_node_keys(grouped, keys);
    const std::vector<NodeKey> pre_order{NodeKey::history_root(),      NodeKey::history_group(0),
                                         NodeKey::history_group(1),    NodeKey::pinned_root(),
                                         NodeKey::pinned_folder(id(201)), NodeKey::pinned_folder(id(203)),
                                         NodeKey::pinned_folder(id(205))};
    // In pre-order, Old (inside Work) comes before Empty, and the history groups come before the
    // pinned root.
    EXPECT_EQ(keys, pre_order);
    EXPECT_TRUE(find_tree_node(grouped, NodeKey::pinned_folder(id(203))));
    EXPECT_FALSE(find_tree_node(grouped, NodeKey::history_group(2)));
    EXPECT_FALSE(find_tree_node(grouped, NodeKey::pinned_folder(id(202)))) << "items are not tree nodes";
    // The root's text puts the history length in parentheses, 0 included.
    EXPECT_EQ(history_root_text("履歴", 0), "履歴 (0)");
    EXPECT_EQ(history_root_text("履歴", 12), "履歴 (12)");
}

TEST(StoreView, WhatEachNodeLists) {
    const auto data = sample_store(25);
    struct Case {
        const char* name;
        config::HistoryGroupingConfig grouping;
        NodeKey selected;
        NodeKey effective;
        std::vector<uint8_t> rows;
    };
    // With grouping on, the root lists only the first 10 entries, the visible ones.
    std::vector<uint8_t> all(25), first_ten(10);
    for (uint8_t n = 0; n < 25; ++n) all[n] = n + 1;
    for (uint8_t n = 0; n < 10; ++n) first_ten[n] = n + 1;
    // A group past the history, a deleted pinned folder or no node falls back to the history root,
    // and `effective` reports that root so the caller can follow it. Group 1 lists entries 21 to
    // 25 because the history ends there.
    const Case cases[] = {
        {"history root without grouping: every entry", grouping(false), NodeKey::history_root(), NodeKey::history_root(),
         all},
        {"history root with grouping: the visible entries", grouping(true), NodeKey::history_root(),
         NodeKey::history_root(), first_ten},
        {"the last group ends with the history", grouping(true), NodeKey::history_group(1), NodeKey::history_group(1),
         {21, 22, 23, 24, 25}},
        {"a group beyond the history falls back to the root", grouping(true), NodeKey::history_group(2),
         NodeKey::history_root(), first_ten},
        {"groups vanish when grouping is turned off", grouping(false), NodeKey::history_group(0),
         NodeKey::history_root(), all},
        {"the pinned root: folders and items in order", grouping(false), NodeKey::pinned_root(), NodeKey::pinned_root(),
         {201, 204, 205}},
        {"a pinned folder", grouping(false), NodeKey::pinned_folder(id(201)), NodeKey::pinned_folder(id(201)),
         {202, 203}},
        {"an empty pinned folder", grouping(false), NodeKey::pinned_folder(id(205)), NodeKey::pinned_folder(id(205)), {}},
        {"a deleted pinned folder falls back to the root", grouping(false), NodeKey::pinned_folder(id(99)),
         NodeKey::history_root(), all},
        {"no node", grouping(false), NodeKey::none(), NodeKey::history_root(), all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = look_at_store(data, {c.grouping, "", c.selected});
        EXPECT_EQ(view.effective, c.effective);
        EXPECT_EQ(row_ids(view.rows), c.rows);
        EXPECT_FALSE(view.search_sources);
        // The history length and revision come from the data whatever node is shown.
        EXPECT_EQ(view.history_length, 25u);
        EXPECT_EQ(view.revision, 42u);
    }

    const auto pinned = look_at_store(data, {grouping(false), "", NodeKey::pinned_root()});
    ASSERT_EQ(pinned.rows.size(), 3u);
    // Work's row counts item 202 and folder 203, its direct children.
    EXPECT_EQ(pinned.rows[0].item_count, 1u);
    EXPECT_EQ(pinned.rows[0].folder_count, 1u);
    EXPECT_EQ(pinned.rows[1].key(), (RowKey{RowKind::Pinned, false, id(204)}));
    EXPECT_EQ(pinned.rows[2].label, "Empty");

    auto small = sample_store(4);
    EXPECT_EQ(look_at_store(small, {grouping(true), "", NodeKey::history_root()}).rows.size(), 4u)
        << "with 10 visible items and 4 entries the root lists 4";
    // An empty store lists nothing with grouping on.
    EXPECT_EQ(look_at_store(store::StoreData{}, {grouping(true), "", NodeKey::history_root()}).rows.size(), 0u);
}

TEST(StoreView, ASearchCoversTheWholeHistoryOrEveryPinnedItem) {
    const auto data = sample_store(25);
    // Any history node with a nonempty text yields all 25 entries as sources, not only group 1's.
    const auto from_group = look_at_store(data, {grouping(true), "entry", NodeKey::history_group(1)});
    ASSERT_TRUE(from_group.search_sources);
    EXPECT_TRUE(from_group.rows.empty()) << "the list keeps its rows until the result arrives";
    EXPECT_EQ(from_group.effective, NodeKey::history_group(1));
    ASSERT_EQ(from_group.search_sources->size(), 25u);
    // The first source carries the entry's metadata and its held format names, and is marked not
    // pinned.
    EXPECT_EQ(from_group.search_sources->front(), (RowSource{data.history[0].meta, {"CF_UNICODETEXT"}, false}));

    // The sources here are 202 inside Work and 204 at the top. Folders are not sources, and pinned
    // sources hold nothing in memory.
    const auto from_folder = look_at_store(data, {grouping(false), "x", NodeKey::pinned_folder(id(203))});
    ASSERT_TRUE(from_folder.search_sources);
    std::vector<uint8_t> ids;
    for (const auto& source : *from_folder.search_sources) {
        EXPECT_TRUE(source.pinned);
        EXPECT_TRUE(source.in_memory_names.empty());
        ids.push_back(source.meta.id.bytes[15]);
    }
    EXPECT_EQ(ids, (std::vector<uint8_t>{202, 204})) << "every pinned item, not only that folder's";
}

TEST(Search, CandidatesTakeTheirTextFromTheBlobFirstThenFromMemory) {
    struct Case {
        const char* name;
        std::vector<store::FormatMeta> saved;
        std::vector<std::string> in_memory;
        search::TextSource text;
    };
    store::FormatMeta text_blob = saved("CF_UNICODETEXT");
    text_blob.blob = "first.bin";
    store::FormatMeta second_blob = text_blob;
    second_blob.blob = "second.bin";
    // A saved CF_UNICODETEXT blob wins even when the same format is held in memory. Of two saved
    // text blobs, the first is taken. Held HTML Format alone counts as no text.
    const Case cases[] = {
        {"saved text: its first blob", {saved("CF_DIB"), text_blob, second_blob}, {"CF_UNICODETEXT"},
         search::BlobText{"first.bin"}},
        {"text held in memory", {saved("CF_DIB")}, {"HTML Format", "CF_UNICODETEXT"}, search::InMemoryText{}},
        {"no text", {saved("CF_DIB")}, {"HTML Format"}, search::NoText{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowSource source{store_test::item_meta(4, "Title"), c.in_memory, false};
        source.meta.formats = c.saved;
        const auto candidate = search_candidate(source);
        EXPECT_EQ(candidate.title, "Title");
        EXPECT_EQ(candidate.id, id(4));
        // Alternatives are compared by index, and the blob name is compared only for BlobText.
        EXPECT_EQ(candidate.text.index(), c.text.index());
        if (const auto* blob = std::get_if<search::BlobText>(&c.text)) {
            EXPECT_EQ(std::get<search::BlobText>(candidate.text).blob, blob->blob);
        }
    }
}

TEST(Search, AnswerRowsKeepTheOrderOfTheCandidates) {
    const auto sources = std::make_shared<const std::vector<RowSource>>(
        std::vector<RowSource>{history_source(history_entry(1, "one")), pinned_source(store_test::item_meta(2, "two")),
                               history_source(history_entry(3, "three"))});
    struct Case {
        const char* name;
        std::vector<EntryId> matches;
        std::vector<EntryId> rows;
    };
    // Rows follow the candidates' order, not the answer's. Ids missing from the candidates drop
    // out, and a repeated id gives one row. For example, {3, 9, 2} gives rows 2 then 3.
    const Case cases[] = {
        {"in the candidates' order, as the worker answers", {id(2), id(3)}, {id(2), id(3)}},
        {"in another order, with an id not among them", {id(3), id(9), id(2)}, {id(2), id(3)}},
        {"an id twice", {id(1), id(1)}, {id(1)}},
        {"every candidate", {id(1), id(2), id(3)}, {id(1), id(2), id(3)}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = search_result_rows(sources, c.matches);
        std::vector<EntryId> ids;
        for (size_t i = 0; i < rows.size(); ++i) ids.push_back(rows.id(i));
        EXPECT_EQ(ids, c.rows);
    }

    // The rows are made when asked for, as from what was kept.
    const auto rows = search_result_rows(sources, std::vector<EntryId>{id(2), id(3)});
    EXPECT_EQ(rows.at(0), source_row((*sources)[1]));
    EXPECT_EQ(rows.key(0), (RowKey{RowKind::Pinned, false, id(2)}));
    EXPECT_EQ(rows.key(1), (RowKey{RowKind::History, false, id(3)}));
    EXPECT_EQ(rows.at(1).label, "three");
    EXPECT_EQ(row_index(rows, id(3)), 1);
    EXPECT_EQ(row_index(rows, id(1)), std::nullopt);
    // A null source list gives no rows whatever ids are matched.
    EXPECT_TRUE(search_result_rows(nullptr, std::vector<EntryId>{id(1)}).empty());
}

// An answer given before every text was read keeps, besides its matches,
// the shown entries and the selected entry while it has not looked at them
// yet; what it looked at and found not to match goes.
TEST(Search, EarlyAnswersKeepWhatTheyCannotTellYet) {
    std::vector<RowSource> kept;
    for (uint8_t n = 1; n <= 6; ++n) kept.push_back(history_source(history_entry(n, "entry")));
    const auto sources = std::make_shared<const std::vector<RowSource>>(std::move(kept));
    using Set = std::unordered_set<EntryId>;
    struct Case {
        const char* name;
        std::vector<EntryId> matches, unread;
        Set shown;
        std::optional<EntryId> selected;
        std::vector<EntryId> rows;
    };
    // Trace of the first case: 5 matches. Rows 2 and 6 are unread and shown, so they stay. Row 4
    // is shown but was read and did not match, so it goes. Row 1 is unread but not shown, so it
    // waits. The result {2, 5, 6} keeps the candidates' order.
    const Case cases[] = {
        {"shown and unread rows stay", {id(5)}, {id(1), id(2), id(6)}, {id(2), id(4), id(6)}, std::nullopt,
         {id(2), id(5), id(6)}},
        {"unread rows not shown wait", {id(5)}, {id(1), id(2)}, {}, std::nullopt, {id(5)}},
        {"the selected entry stays while not looked at", {id(5)}, {id(1), id(3)}, {}, id(3), {id(3), id(5)}},
        {"the selected entry goes once ruled out", {id(5)}, {id(1)}, {id(3)}, id(3), {id(5)}},
        {"the selected entry among the others once", {id(3)}, {id(3)}, {id(3)}, id(3), {id(3)}},
        {"a selected entry that left the store", {id(5)}, {}, {id(9)}, id(9), {id(5)}},
        {"nothing yet", {}, {id(1), id(2)}, {}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = partial_result_rows(sources, c.matches, c.unread, c.shown, c.selected);
        std::vector<EntryId> ids;
        for (size_t i = 0; i < rows.size(); ++i) ids.push_back(rows.id(i));
        EXPECT_EQ(ids, c.rows);
    }

    // The rows shown for one text stand for another's while it reads when
    // one text is within the other.
    struct Texts { const char* shown; const char* now; bool related; };
    const Texts texts[] = {
        {"needle", "needle", true}, {"need", "needle", true}, {"needle", "eedl", true},
        {"needle", "pin", false}, {"ab", "ba", false},
    };
    // Two texts are related when either contains the other. "ab" and "ba" share their letters, but
    // neither contains the other.
    for (const auto& t : texts) EXPECT_EQ(related_search_texts(t.shown, t.now), t.related) << t.shown << " " << t.now;
}

TEST(ListSelection, TheSameEntryElseTheSameIndexElseTheFirstRow) {
    std::vector<ListRow> rows(3);
    for (uint8_t n = 0; n < 3; ++n) rows[n].id = id(n + 10);
    struct Case {
        const char* name;
        OldSelection old;
        bool reset;
        std::optional<size_t> chosen;
        std::optional<size_t> reset_row = 0;
    };
    // The rows hold ids 10, 11 and 12. A kept entry is found by id wherever it moved. A lost one
    // keeps its old index, clamped to the last row (7 becomes 2), unless a reset asks for
    // reset_row, which defaults to 0. An index with no id still counts as a selection.
    const Case cases[] = {
        {"the entry moved from 5 to 0", {5, id(10)}, false, 0},
        {"the entry moved, with reset too", {0, id(12)}, true, 2},
        {"the entry is gone: the same index", {1, id(99)}, false, 1},
        {"the entry is gone: clamped to the last row", {7, id(99)}, false, 2},
        {"the entry is gone, reset: the first row", {1, id(99)}, true, 0},
        {"nothing was selected", {}, false, std::nullopt},
        {"nothing was selected, reset", {}, true, 0},
        {"a selection past the old rows counts as selected", {4, std::nullopt}, false, 2},
        {"the entry is gone, reset to a named row", {1, id(99)}, true, 1, 1},
        {"the entry is gone, reset to no row", {1, id(99)}, true, std::nullopt, std::nullopt},
        {"the entry stays, whatever a reset would pick", {0, id(12)}, true, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row_to_select(c.old, rows, c.reset, c.reset_row), c.chosen);
    }
    EXPECT_EQ(row_to_select({1, id(10)}, {}, true), std::nullopt) << "no rows, no selection";
}

// A search's answer picks its row while the user has not chosen one since
// the search began: the entry chosen before it once known to match, else its
// first match, never a row merely not looked at yet.
TEST(ListSelection, AnAnswerPicksTheEntryChosenBeforeOnceItMatchesElseItsFirstMatch) {
    std::vector<ListRow> made(4);
    for (uint8_t n = 0; n < 4; ++n) made[n].id = id(n + 10);
    const ListRows rows(std::move(made));  // 10 and 12 match; 11 and 13 are not looked at yet
    const std::vector<EntryId> matches{id(10), id(12)};
    struct Case {
        const char* name;
        std::vector<EntryId> matches;
        std::optional<EntryId> chosen;
        std::optional<size_t> pick;
    };
    // A chosen entry that is not looked at yet (11) is never picked, and the first match wins
    // instead. With only 12 matched, the pick is index 2 even though rows 0 and 1 come first.
    const Case cases[] = {
        {"nothing chosen: the first match", matches, std::nullopt, 0},
        {"the chosen entry matches", matches, id(12), 2},
        {"the chosen entry is not looked at yet", matches, id(11), 0},
        {"the chosen entry is not among the rows", matches, id(99), 0},
        {"no match yet: no row, not even the chosen one", {}, id(11), std::nullopt},
        {"the first match below rows not looked at", {id(12)}, std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answer_pick(rows, c.matches, c.chosen), c.pick);
    }
}

TEST(InUse, UsingAgainWhileInUseIsAFault) {
    InUse<std::vector<int>> value;
    {
        auto lease = value.use();
        lease->push_back(1);
        EXPECT_TRUE(value.in_use());
        // A second use while a lease is alive throws logic_error. Once the lease leaves its scope,
        // the value is free again and keeps what was written through it.
        EXPECT_THROW((void)value.use(), std::logic_error);
    }
    EXPECT_FALSE(value.in_use());
    EXPECT_EQ(value.use()->size(), 1u);
}

}  // namespace
