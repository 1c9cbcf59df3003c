/*
 * Checks the text readers for history and pinned indexes without touching disk. It covers the
 * accepted forms: empty or comment-only text, tables and value arrays, unknown keys skipped, and
 * defaults for absent fields. It also covers the schema version rule and, for each broken text,
 * the exact Parse error with its line and column. history_with builds one valid entry with room
 * for extra lines in the entry table and the format row, so each case changes one thing in a
 * known-good text.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "store/index_text.hpp"
#include "store_test_helpers.hpp"

namespace {

using namespace store;

// Written in lower case, the form id.text() gives, so it can be compared with read ids directly.
constexpr const char* kId1 = "11111111-2222-4333-8444-555555555555";

// One well-formed entry with the given extra lines in its table and format row.
std::string history_with(std::string_view entry_extra, std::string_view row_extra = "") {
    return fmt::format(
        "schema_version = 1\n\n[[entries]]\nid = \"{}\"\nmodified = 1.5\n{}\n[[entries.formats]]\n"
        "format_name = \"CF_UNICODETEXT\"\nformat_id = 13\nblob = \"b_0.bin\"\nsize = 4\n{}",
        kId1, entry_extra, row_extra);
}

TEST(HistoryText, EmptyOrCommentOnlyIsAnEmptyHistory) {
    EXPECT_EQ(history_entries_from_text(""), std::vector<EntryMeta>{});
    EXPECT_EQ(history_entries_from_text("# nothing yet\n"), std::vector<EntryMeta>{});
    EXPECT_EQ(history_entries_from_text("schema_version = 1\nentries = []\n"), std::vector<EntryMeta>{});
}

TEST(HistoryText, ReadsEveryFieldAndDefaults) {
    // This text mixes forms the reader takes: an unknown top-level nodes key, an integer modified
    // read as a double, a hash with a plus sign, leading zeros and mixed-case hex, a blob without
    // an extension, and unknown keys in the entry and the row.
    const auto entries = history_entries_from_text(
        "nodes = [1, 2]\n"  // unknown keys are skipped at every level
        "[[entries]]\n"
        "id = \"11111111-2222-4333-8444-555555555555\"\ntitle = \"\"\nmodified = 1700000000\n"
        "hash = \"+00000000000000000000000CBf29ce484222325\"\npreview = \"日本語\"\nextra = { a = 1 }\n"
        "[[entries.formats]]\nformat_name = \"CF_DIB\"\nformat_id = 8\nblob = \"NoExtension\"\n"
        "size = 18446744073709551615\nthumb = \"t.thumb.webp\"\nwhatever = true\n"
        "[[entries]]\nid = \"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\"\nmodified = 2.25\nformats = []\n");
    ASSERT_TRUE(entries) << display(entries.error());
    ASSERT_EQ(entries->size(), 2u);
    const EntryMeta& first = (*entries)[0];
    EXPECT_EQ(first.id.text(), kId1);
    EXPECT_EQ(first.title, "") << "an empty title is present";
    EXPECT_EQ(first.modified, 1700000000.0);
    EXPECT_EQ(first.hash, 0xcbf29ce484222325ULL);
    EXPECT_EQ(first.preview, "日本語");
    EXPECT_EQ(first.formats,
              (std::vector<FormatMeta>{{"CF_DIB", 8, "NoExtension", 18446744073709551615ULL, "t.thumb.webp"}}));
    const EntryMeta& second = (*entries)[1];
    // An upper-case id is read and given back in lower case.
    EXPECT_EQ(second.id.text(), "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
    EXPECT_FALSE(second.title);
    // Absent hash reads as 0, absent title and preview stay absent, and formats = [] gives no
    // formats.
    EXPECT_EQ(second.hash, 0u);
    EXPECT_FALSE(second.preview);
    EXPECT_TRUE(second.formats.empty());
}

TEST(HistoryText, SchemaVersionAbsentOrNewer) {
    // Cutting off the first line leaves no schema_version at all, which is still read.
    EXPECT_TRUE(history_entries_from_text(history_with("").substr(std::string_view("schema_version = 1\n").size())));
    std::string newer = history_with("");
    // Index 17 is the 1 just after the 17 characters of "schema_version = ", so this makes the
    // text claim version 2.
    newer[17] = '2';
    EXPECT_EQ(history_entries_from_text(newer).error(), StoreError::newer_schema("history.toml", 2));
}

TEST(HistoryText, ArrayFormsOfEntriesAndRows) {
    // Entries and rows may be arrays of values in field order: id, title, modified, hash, preview,
    // formats for an entry and name, id, blob, size, thumb for a row. Extra values are ignored,
    // the first row stops before thumb, and the hash string ff reads as hex 0xff.
    const auto entries = history_entries_from_text(fmt::format(
        "entries = [[\"{}\", \"t\", 3.0, \"ff\", \"p\", [[\"CF_TEXT\", 1, \"x_0.bin\", 2], "
        "[\"CF_DIB\", 8, \"x_1.webp\", 9, \"x_1.thumb.webp\", \"ignored\"]], \"ignored\"]]\n",
        kId1));
    ASSERT_TRUE(entries) << display(entries.error());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].title, "t");
    EXPECT_EQ((*entries)[0].hash, 0xffu);
    EXPECT_EQ((*entries)[0].formats[0], (FormatMeta{"CF_TEXT", 1, "x_0.bin", 2, std::nullopt}));
    EXPECT_EQ((*entries)[0].formats[1].thumb, "x_1.thumb.webp");
}

// Each broken text with the detail of its Parse error.
TEST(HistoryText, BrokenFilesGiveParseErrorsWithPlace) {
    const struct {
        const char* name;
        std::string text;
        std::string detail;
    } cases[] = {
        {"version negative", "schema_version = -1\n", "1 行目、18 文字目: invalid value: integer `-1`, expected u32"},
        {"version too large", "schema_version = 4294967296\n",
         "1 行目、18 文字目: invalid value: integer `4294967296`, expected u32"},
        {"newer version but a reading fault", "schema_version = 2\n[[entries]]\nmodified = 1.0\nformats = []\n",
         "2 行目、1 文字目: missing field `id`"},
        {"entries read before version", "schema_version = \"x\"\n[[entries]]\nmodified = 1.0\nformats = []\n",
         "2 行目、1 文字目: missing field `id`"},
        {"no formats key", "[[entries]]\nid = \"11111111-2222-4333-8444-555555555555\"\nmodified = 1.0\n",
         "1 行目、1 文字目: missing field `formats`"},
        {"first missing in declaration order", "[[entries]]\ntitle = \"t\"\n", "1 行目、1 文字目: missing field `id`"},
        {"id before title in byte order", "[[entries]]\ntitle = 1\nid = 2\n",
         "3 行目、6 文字目: invalid type: integer `2`, expected a UUID string"},
        {"id not a UUID", "[[entries]]\nid = \"1234\"\n",
         "2 行目、6 文字目: invalid value: string \"1234\", expected a UUID string"},
        {"modified as text", history_with("").replace(history_with("").find("1.5"), 3, "\"now\""),
         "5 行目、12 文字目: invalid type: string \"now\", expected f64"},
        {"hash empty", history_with("hash = \"\""), "6 行目、8 文字目: cannot parse integer from empty string"},
        {"hash negative", history_with("hash = \"-1\""), "6 行目、8 文字目: invalid digit found in string"},
        {"hash of 17 digits", history_with("hash = \"10000000000000000\""),
         "6 行目、8 文字目: number too large to fit in target type"},
        {"hash as integer", history_with("hash = 5"), "6 行目、8 文字目: invalid type: integer `5`, expected a string"},
        {"format id too large", history_with("").replace(history_with("").find("13"), 2, "4294967296"),
         "9 行目、13 文字目: invalid value: integer `4294967296`, expected u32"},
        {"row missing size", history_with("").substr(0, history_with("").find("size")),
         "7 行目、1 文字目: missing field `size`"},
        {"entry not a table", "entries = [1]\n", "1 行目、12 文字目: invalid type: integer `1`, expected struct EntryMeta"},
        {"entries not an array", "entries = 1\n", "1 行目、11 文字目: invalid type: integer `1`, expected a sequence"},
        {"entry array of 2", fmt::format("entries = [[\"{}\", \"t\"]]\n", kId1),
         "1 行目、12 文字目: invalid length 2, expected struct EntryMeta with 6 elements"},
        {"entry array of 4", fmt::format("entries = [[\"{}\", \"t\", 1.0, \"0\"]]\n", kId1),
         "1 行目、12 文字目: invalid length 5, expected struct EntryMeta with 6 elements"},
        {"row array of 3", fmt::format("entries = [[\"{}\", \"t\", 1.0, \"0\", \"p\", [[\"CF_TEXT\", 1, \"b\"]]]]\n", kId1),
         "1 行目、74 文字目: invalid length 3, expected struct FormatMeta with 5 elements"},
        {"duplicate key", "schema_version = 1\nschema_version = 1\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = history_entries_from_text(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, StoreError::Kind::Parse);
        EXPECT_EQ(result.error().file, "history.toml");
        if (!c.detail.empty()) {
            EXPECT_EQ(result.error().detail, c.detail);
        } else {
            EXPECT_TRUE(result.error().detail.starts_with("2 行目、")) << result.error().detail;
        }
    }
}

// Each refused blob or thumb name appears in the message: a parent reference, a drive-relative
// name, an empty thumb (where an empty title is allowed) and a reserved device name.
TEST(HistoryText, RefusedBlobNamesName) {
    const struct {
        std::string text;
        std::string name;
    } cases[] = {
        {history_with("").replace(history_with("").find("b_0.bin"), 7, ".."), ".."},
        {history_with("").replace(history_with("").find("b_0.bin"), 7, "C:x"), "C:x"},
        {history_with("", "thumb = \"\"\n"), ""},
        {history_with("", "thumb = \"COM1.bin\"\n"), "COM1.bin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(history_entries_from_text(c.text).error(),
                  StoreError::parse("history.toml", "blob のファイル名が正しくありません（" + c.name + "）"));
    }
}

TEST(PinnedText, ReadsNodesIntoATree) {
    EXPECT_EQ(pinned_tree_from_text(""), PinnedList{});
    EXPECT_EQ(pinned_tree_from_text("schema_version = 1\nnodes = []\n"), PinnedList{});
    // Nodes are flat rows joined by parent_id and put in order within each parent. The top item
    // with order 1 comes before the folder with order 3, and the child row listed before its
    // folder still lands inside it. entries = [1] is an unknown key here and skipped.
    const auto tree = pinned_tree_from_text(
        "entries = [1]\n"
        "[[nodes]]\nid = \"22222222-2222-4222-8222-222222222222\"\nparent_id = \"11111111-1111-4111-8111-111111111111\"\n"
        "order = 0\nkind = \"item\"\nmodified = 5\nunknown = 1\n"
        "[[nodes.formats]]\nformat_name = \"CF_TEXT\"\nformat_id = 1\nblob = \"a.bin\"\nsize = 1\n"
        "[[nodes]]\nid = \"11111111-1111-4111-8111-111111111111\"\norder = 3\nkind = \"folder\"\n"
        "[[nodes]]\n"
        "id = \"33333333-3333-4333-8333-333333333333\"\norder = 1\nkind = \"item\"\ntitle = \"top\"\n");
    ASSERT_TRUE(tree) << display(tree.error());
    ASSERT_EQ(tree->size(), 2u);
    EXPECT_EQ((*tree)[0].item()->title, "top");
    // An item without modified reads as 0.0, and just below, a folder without a title reads with
    // an empty one.
    EXPECT_EQ((*tree)[0].item()->modified, 0.0);
    const PinnedFolder* folder = (*tree)[1].folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->title, "");
    ASSERT_EQ(folder->children.size(), 1u);
    EXPECT_EQ(folder->children[0].item()->modified, 5.0);
    EXPECT_EQ(folder->children[0].item()->formats.size(), 1u);
}

TEST(PinnedText, NodeArrayFormNeedsSixValues) {
    // Nodes can mix an inline table and an array of values in the order id, parent_id, order,
    // kind, title, modified; six values are enough and leave formats empty, while five are refused
    // with the length error below.
    const auto tree = pinned_tree_from_text(
        "nodes = [{ id = \"11111111-1111-4111-8111-111111111111\", order = 0, kind = \"folder\", title = \"F\" },\n"
        "  [\"22222222-2222-4222-8222-222222222222\", \"11111111-1111-4111-8111-111111111111\", 0, \"item\", \"t\", 1.5]]\n");
    ASSERT_TRUE(tree) << display(tree.error());
    const EntryMeta* child = (*tree)[0].folder()->children.at(0).item();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->title, "t");
    EXPECT_EQ(child->modified, 1.5);
    EXPECT_TRUE(child->formats.empty());
}

TEST(PinnedText, BrokenFilesGiveTheirErrors) {
    const std::string node = "[[nodes]]\nid = \"11111111-1111-4111-8111-111111111111\"\n";
    // Besides parser details: kind is matched case-sensitively, a newer version with a missing
    // kind reports the missing kind, a folder naming itself as parent gives the broken-tree error,
    // and a backslash in a blob name is refused.
    const struct {
        const char* name;
        std::string text;
        StoreError error;
    } cases[] = {
        {"no order", node + "kind = \"item\"\n", StoreError::parse("pinned.toml", "1 行目、1 文字目: missing field `order`")},
        {"order negative", node + "order = -1\nkind = \"item\"\n",
         StoreError::parse("pinned.toml", "3 行目、9 文字目: invalid value: integer `-1`, expected u32")},
        {"order too large", node + "order = 4294967296\nkind = \"item\"\n",
         StoreError::parse("pinned.toml", "3 行目、9 文字目: invalid value: integer `4294967296`, expected u32")},
        {"node not a table", "nodes = [\"x\"]\n",
         StoreError::parse("pinned.toml", "1 行目、10 文字目: invalid type: string \"x\", expected struct NodeMeta")},
        {"short node array", "nodes = [[\"11111111-1111-4111-8111-111111111111\", \"11111111-1111-4111-8111-111111111111\", 0, \"item\", \"t\"]]\n",
         StoreError::parse("pinned.toml", "1 行目、10 文字目: invalid length 5, expected struct NodeMeta with 7 elements")},
        {"newer", "schema_version = 2\n" + node + "order = 0\nkind = \"item\"\n",
         StoreError::newer_schema("pinned.toml", 2)},
        {"newer but missing kind", "schema_version = 2\n" + node + "order = 0\n",
         StoreError::parse("pinned.toml", "2 行目、1 文字目: missing field `kind`")},
        {"kind in capitals", node + "order = 0\nkind = \"Folder\"\n",
         StoreError::parse("pinned.toml", "kind が item・folder のどちらでもない項目があります（Folder）")},
        {"parent is itself", node + "order = 0\nkind = \"folder\"\nparent_id = \"11111111-1111-4111-8111-111111111111\"\n",
         StoreError::broken_pinned_tree()},
        {"blob with backslash",
         node + "order = 0\nkind = \"item\"\n[[nodes.formats]]\nformat_name = \"x\"\nformat_id = 1\nblob = \"a\\\\b\"\nsize = 1\n",
         StoreError::parse("pinned.toml", "blob のファイル名が正しくありません（a\\b）")},
    };
    for (const auto& c : cases) {
        const auto result = pinned_tree_from_text(c.text);
        ASSERT_FALSE(result) << c.name;
        // Compared through display, so the whole message, file name included, must match.
        EXPECT_EQ(display(result.error()), display(c.error)) << c.name;
    }
}

}  // namespace
