/*
 * Compares the exact text written for a sample history and a sample pinned tree with golden files
 * kept in the source tree, and reads that text back to the same data. The samples cover every
 * field, absent optionals, present but empty strings, escapes, the largest integers and nested
 * folders. Further tests pin the empty forms, the writing of present but empty strings, and the
 * refusal of trees nested deeper than kMaxPinnedDepth.
 */
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "store/index_text.hpp"

namespace {

using namespace store;

// Dereferences the parse result unchecked, so every literal passed here must be a well-formed id.
EntryId id_of(const char* text) { return *EntryId::parse(text); }

// Entries with every field, an entry without optional fields and without
// formats, and one whose title and preview are present but empty.
std::vector<EntryMeta> sample_history() {
    const char* a = "0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0";
    const char* b = "7a6b5c4d-3e2f-4a1b-9c8d-7e6f5a4b3c2d";
    const char* c = "c0ffee00-1234-4abc-8def-0123456789ab";
    return {
        {id_of(a), "会議メモ", 1700000000.25, 0x00ab0123456789cdULL, "こんにちは\r\n\"世界\" 'quoted'\t\\",
         {{"CF_UNICODETEXT", 13, std::string(a) + "_0.bin", 24, std::nullopt},
          {"CF_LOCALE", 16, std::string(a) + "_1.bin", 4, std::nullopt},
          {"CF_DIB", 8, std::string(a) + "_2.webp", 80040, std::string(a) + "_2.thumb.webp"}}},
        {id_of(b), std::nullopt, 0.0, 1, std::nullopt, {}},
        {id_of(c), "", 1.5, 0xffffffffffffffffULL, "",
         {{"HTML Format", 49321, std::string(c) + "_0.bin", 18446744073709551615ULL, std::nullopt}}},
    };
}

// A folder holding an empty-titled folder, which holds an item with two formats, plus an untitled
// item; then one top-level item. The item lambda fixes hash at 0 and preview as absent.
PinnedList sample_pinned() {
    const auto item = [](const char* id, std::optional<std::string> title, double modified,
                         std::vector<FormatMeta> formats) {
        return PinnedNode{EntryMeta{id_of(id), std::move(title), modified, 0, std::nullopt, std::move(formats)}};
    };
    const char* folder_a = "aaaaaaaa-0000-4000-8000-000000000001";
    const char* folder_b = "bbbbbbbb-0000-4000-8000-000000000002";
    const char* text_item = "11111111-0000-4000-8000-000000000003";
    PinnedList inner;
    inner.push_back(item(text_item, "定型文「挨拶」", 1712345678.5,
                         {{"CF_UNICODETEXT", 13, std::string(text_item) + "_0.bin", 30, std::nullopt},
                          {"CF_DIB", 8, std::string(text_item) + "_1.webp", 60040,
                           std::string(text_item) + "_1.thumb.webp"}}));
    PinnedList top;
    top.push_back(PinnedNode{PinnedFolder{id_of(folder_a), "仕事", {
        PinnedNode{PinnedFolder{id_of(folder_b), "", std::move(inner)}},
        item("22222222-0000-4000-8000-000000000004", std::nullopt, 3.0, {}),
    }}});
    top.push_back(item("33333333-0000-4000-8000-000000000005", "top", 0.0,
                       {{"CF_TEXT", 1, "33333333-0000-4000-8000-000000000005_0.bin", 5, std::nullopt}}));
    return top;
}

// Golden files are read relative to the source directory, so the expected form is edited there.
std::string golden(const char* name) { return test::read_file(test::source_dir() / "tests/store/golden" / name); }

TEST(IndexGolden, HistoryIsWrittenInItsExactForm) {
    const auto text = history_index_text(sample_history());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, golden("history.toml"));
    // The golden text must also read back to the same data, so the form is both exact and
    // lossless.
    EXPECT_EQ(history_entries_from_text(*text), sample_history());
}

TEST(IndexGolden, PinnedIsWrittenInItsExactForm) {
    const auto text = pinned_index_text(sample_pinned());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, golden("pinned.toml"));
    EXPECT_EQ(pinned_tree_from_text(*text), sample_pinned());
}

TEST(IndexGolden, EmptyIndexesHaveTheirOneLineForm) {
    EXPECT_EQ(history_index_text({}), "schema_version = 1\nentries = []\n");
    EXPECT_EQ(pinned_index_text({}), "schema_version = 1\nnodes = []\n");
}

TEST(IndexGolden, PresentButEmptyTextsAreWrittenEmpty) {
    // Title, preview and thumb are present but empty; each must still be written as an empty
    // quoted string.
    EntryMeta entry{id_of("0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0"), "", 2.0, 0, "", {{"CF_DIB", 8, "x.webp", 1, ""}}};
    const auto text = history_index_text({entry});
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\ntitle = \"\"\n"), std::string::npos);
    EXPECT_NE(text->find("\npreview = \"\"\n"), std::string::npos);
    EXPECT_NE(text->find("\nthumb = \"\"\n"), std::string::npos);
}

TEST(IndexGolden, TooDeepTreeIsNotWritten) {
    PinnedList tree;
    PinnedList* level = &tree;
    // Runs depth from 0 to kMaxPinnedDepth inclusive, one nested folder more than allowed; bytes
    // 14 and 15 of each id hold the depth, so depth 258 gives 0x01 and 0x02 and no two ids match.
    for (size_t depth = 0; depth <= kMaxPinnedDepth; ++depth) {
        EntryId id;
        id.bytes[14] = static_cast<uint8_t>(depth >> 8);
        id.bytes[15] = static_cast<uint8_t>(depth);
        level->push_back(PinnedNode{PinnedFolder{id, "f", {}}});
        // Step into the folder just added so the next one nests inside it.
        level = &level->back().folder()->children;
    }
    EXPECT_EQ(pinned_index_text(tree).error(),
              StoreError::serialize("フォルダの階層が深すぎます（256 階層まで）"));
    // One level less is written and read back whole.
    PinnedList* last = &tree;
    // After this walk last->back() is the folder at depth kMaxPinnedDepth - 1; clearing its
    // children drops the deepest folder, leaving one nested folder fewer than the refused tree.
    for (size_t depth = 1; depth < kMaxPinnedDepth; ++depth) last = &last->back().folder()->children;
    last->back().folder()->children.clear();
    const auto text = pinned_index_text(tree);
    ASSERT_TRUE(text);
    EXPECT_EQ(pinned_tree_from_text(*text), tree);
}

}  // namespace
