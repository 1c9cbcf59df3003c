/*
 * Tests the pinned-tree edits that work on an in-memory list alone: move, shift, folder create and
 * rename, item rename and the automatic title. Each table case starts from a fresh sample_tree,
 * applies one edit, and checks both the returned EditResult and the tree's shape string. Nodes are
 * built from one-byte numbers by store_test::id, and shape reads that number back. When a case
 * does not return Changed, the tree must also equal the sample exactly, so a refused edit that
 * touched a title would still be caught.
 */
#include "ops/pinned_edits.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "store/store_test_helpers.hpp"
#include "tools/unicode_text.hpp"

namespace {

using namespace ops;
using store::MoveDirection;
using store_test::folder;
using store_test::id;
using store_test::item;
using Kind = store::StoreOpError::Kind;

// Top level: F1 "Docs" [I2 "Work", F3 "Sub" [I4], F10 "Work" [], I5], I6, F7 " Work ", I8.
store::PinnedList sample_tree() {
    return {folder(1, "Docs", {item(2, "Work"), folder(3, "Sub", {item(4)}), folder(10, "Work"), item(5)}), item(6),
            folder(7, " Work "), item(8)};
}

// The tree as "F1(I2 F3(I4) F10() I5) I6 F7() I8".
std::string shape(const store::PinnedList& list) {
    std::string out;
    for (const auto& node : list) {
        if (!out.empty()) out += ' ';
        // The last id byte is the number given to id(), and the sample's nodes differ in it, so
        // F10 prints as "F10" and not as a character.
        const auto n = std::to_string(node.id().bytes[15]);
        // Recursion gives a folder's children in brackets, so an empty folder shows as "F10()" and
        // an item has no brackets.
        out += node.is_folder() ? "F" + n + "(" + shape(node.folder()->children) + ")" : "I" + n;
    }
    return out;
}

// The shape of the untouched sample, expected from every Unchanged or refused case.
const std::string kSample = "F1(I2 F3(I4) F10() I5) I6 F7() I8";

// One table row: the edit run on a fresh sample, the EditResult it must return, and the shape
// afterwards.
struct Case {
    const char* name;
    std::function<EditResult(store::PinnedList&)> edit;
    EditResult result;
    std::string tree;  // after the edit; the sample when unchanged or refused
};

void run_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = sample_tree();
        const auto result = c.edit(tree);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(shape(tree), c.tree);
        // shape ignores titles, so a refused or Unchanged edit is also compared in full; a Changed
        // rename is checked only by its own follow-up assertions.
        if (result != TreeEdit::Changed) {
            EXPECT_EQ(tree, sample_tree()) << "nothing changed, titles included";
        }
    }
}

// Wraps a Kind as the error side of an EditResult, so a refusal can be compared with EXPECT_EQ.
std::unexpected<store::StoreOpError> error(Kind kind) { return std::unexpected(store::StoreOpError::of(kind)); }

// A nullopt destination means the top level and a nullopt anchor means the end of that list;
// otherwise the node goes just before the anchor.
EditResult move(store::PinnedList& tree, std::optional<uint8_t> destination, std::optional<uint8_t> anchor,
                uint8_t node) {
    return move_pinned_node(tree, destination ? std::optional(id(*destination)) : std::nullopt,
                            anchor ? std::optional(id(*anchor)) : std::nullopt, id(node));
}

// "X right after Y" puts I6 before its predecessor F1, which swaps them, while F1 before I6
// already sits there and stays Unchanged. "before itself, but named into another folder" is
// refused because anchor I6 is not inside F7, so the anchor check comes before the no-op check.
// F10 "Work" cannot reach the top level beside F7 " Work ", because titles are compared trimmed,
// but item I2 "Work" can.
TEST(PinnedEdits, Move) {
    using std::nullopt;
    const auto changed = TreeEdit::Changed;
    const auto unchanged = TreeEdit::Unchanged;
    run_cases({
        {"an item into a folder, last", [](auto& t) { return move(t, 1, nullopt, 6); }, changed,
         "F1(I2 F3(I4) F10() I5 I6) F7() I8"},
        {"a folder with its inside to the top level before an anchor", [](auto& t) { return move(t, nullopt, 8, 3); },
         changed, "F1(I2 F10() I5) I6 F7() F3(I4) I8"},
        {"within one list, later", [](auto& t) { return move(t, 1, 5, 2); }, changed,
         "F1(F3(I4) F10() I2 I5) I6 F7() I8"},
        {"X right after Y goes before Y: a swap", [](auto& t) { return move(t, nullopt, 1, 6); }, changed,
         "I6 F1(I2 F3(I4) F10() I5) F7() I8"},
        {"X right before Y stays", [](auto& t) { return move(t, nullopt, 6, 1); }, unchanged, kSample},
        {"before itself", [](auto& t) { return move(t, nullopt, 6, 6); }, unchanged, kSample},
        {"the last node to the end of its own list", [](auto& t) { return move(t, nullopt, nullopt, 8); }, unchanged,
         kSample},
        {"before itself, but named into another folder", [](auto& t) { return move(t, 7, 6, 6); },
         error(Kind::FolderNotFound), kSample},
        {"a folder into itself", [](auto& t) { return move(t, 1, nullopt, 1); }, error(Kind::MoveIntoSelf), kSample},
        {"a folder into its own sub-folder", [](auto& t) { return move(t, 3, nullopt, 1); }, error(Kind::MoveIntoSelf),
         kSample},
        {"into a folder that is not there", [](auto& t) { return move(t, 99, nullopt, 6); },
         error(Kind::FolderNotFound), kSample},
        {"into an item", [](auto& t) { return move(t, 8, nullopt, 6); }, error(Kind::FolderNotFound), kSample},
        {"an anchor outside the destination", [](auto& t) { return move(t, 1, 8, 6); }, error(Kind::FolderNotFound),
         kSample},
        {"a node that is not there", [](auto& t) { return move(t, 1, nullopt, 99); }, error(Kind::ItemNotFound),
         kSample},
        {"a folder beside a folder of its trimmed name", [](auto& t) { return move(t, nullopt, nullopt, 10); },
         error(Kind::DuplicateFolderName), kSample},
        {"an item's title is no folder name", [](auto& t) { return move(t, nullopt, nullopt, 2); }, changed,
         "F1(F3(I4) F10() I5) I6 F7() I8 I2"},
    });
}

// A shift swaps the node with its neighbour in its own list; the first going up, the last going
// down and an only child going either way are Unchanged.
TEST(PinnedEdits, Shift) {
    const auto shift = [](MoveDirection d, uint8_t n) {
        return [=](store::PinnedList& t) { return shift_pinned_node(t, d, id(n)); };
    };
    run_cases({
        {"up", shift(MoveDirection::Up, 6), TreeEdit::Changed, "I6 F1(I2 F3(I4) F10() I5) F7() I8"},
        {"down inside a folder", shift(MoveDirection::Down, 2), TreeEdit::Changed, "F1(F3(I4) I2 F10() I5) I6 F7() I8"},
        {"the first up", shift(MoveDirection::Up, 2), TreeEdit::Unchanged, kSample},
        {"the last down", shift(MoveDirection::Down, 8), TreeEdit::Unchanged, kSample},
        {"an only child", shift(MoveDirection::Down, 4), TreeEdit::Unchanged, kSample},
        {"not there", shift(MoveDirection::Up, 99), error(Kind::ItemNotFound), kSample},
    });
}

// The new folder gets id 50 and goes at the end of its parent's list. Names are trimmed of ASCII
// and ideographic (U+3000) space before the empty and duplicate checks. The comparison keeps
// letter case, so "work" may sit beside "Work", and only the same parent's folders count.
TEST(PinnedEdits, CreateFolderNameRules) {
    const auto create = [](std::string name, std::optional<uint8_t> parent) {
        return [=](store::PinnedList& t) {
            return create_pinned_folder(t, name, parent ? std::optional(id(*parent)) : std::nullopt, id(50));
        };
    };
    run_cases({
        {"spaces only", create(" \t\u3000", std::nullopt), error(Kind::EmptyFolderName), kSample},
        {"a sibling's trimmed title, typed with spaces around", create("\u3000Work\n", std::nullopt),
         error(Kind::DuplicateFolderName), kSample},
        {"letter case differs", create("work", std::nullopt), TreeEdit::Changed, kSample + " F50()"},
        {"only siblings count", create("Docs", 3), TreeEdit::Changed, "F1(I2 F3(I4 F50()) F10() I5) I6 F7() I8"},
        {"a parent that is not there", create("New", 99), error(Kind::FolderNotFound), kSample},
    });
    // A name with leading ASCII spaces and a trailing ideographic space checks that the stored
    // title is the trimmed one.
    auto tree = sample_tree();
    ASSERT_EQ(create_pinned_folder(tree, "  新しいフォルダ\u3000", std::nullopt, id(50)), TreeEdit::Changed);
    EXPECT_EQ(tree.back().folder()->title, "新しいフォルダ") << "the trimmed name is stored";
}

TEST(PinnedEdits, RenameFolder) {
    const auto rename = [](uint8_t n, std::string name) {
        return [=](store::PinnedList& t) { return rename_pinned_folder(t, name, id(n)); };
    };
    run_cases({
        {"its own name with spaces added", rename(7, "Work\u3000"), TreeEdit::Unchanged, kSample},
        {"a sibling folder's name", rename(3, "Work"), error(Kind::DuplicateFolderName), kSample},
        {"a name used outside its siblings", rename(3, "Docs"), TreeEdit::Changed, kSample},
        {"empty", rename(3, " "), error(Kind::EmptyFolderName), kSample},
        {"an item's id", rename(2, "X"), error(Kind::ItemNotFound), kSample},
        {"not there", rename(99, "X"), error(Kind::ItemNotFound), kSample},
    });
    auto tree = sample_tree();
    // tree[2] is F7; the trimmed new name is what gets stored.
    ASSERT_EQ(rename_pinned_folder(tree, " Play ", id(7)), TreeEdit::Changed);
    EXPECT_EQ(tree[2].folder()->title, "Play");
}

// The automatic-title callback returns no title for I4 and "first line" for every other item, so a
// blank name takes it only where one exists.
TEST(PinnedEdits, RenameItem) {
    const AutomaticTitle automatic =
        [](const store::EntryMeta& item) -> std::expected<std::optional<std::string>, store::StoreOpError> {
        if (item.id == id(4)) return std::nullopt;  // a picture
        return "first line";
    };
    // The title is optional, so an item without one compares with std::nullopt.
    const auto title_of = [](const store::PinnedList& tree, uint8_t n) { return store::find_pinned_item(tree, id(n))->title; };
    const struct {
        const char* name;
        uint8_t item;
        std::string typed;
        EditResult result;
        std::optional<std::string> title;
    } cases[] = {
        {"typed, trimmed", 2, "\u3000新しい名前 ", TreeEdit::Changed, "新しい名前"},
        {"the same title", 2, "Work", TreeEdit::Unchanged, "Work"},
        {"empty gives the automatic title", 2, "  ", TreeEdit::Changed, "first line"},
        {"empty on a picture without a title", 4, "", TreeEdit::Unchanged, std::nullopt},
        {"a folder's id", 3, "X", error(Kind::ItemNotFound), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = sample_tree();
        EXPECT_EQ(rename_pinned_item(tree, c.typed, id(c.item), automatic), c.result);
        // The title is checked only for cases that are expected to succeed; an error result holds
        // no value.
        if (c.result) {
            EXPECT_EQ(title_of(tree, c.item), c.title);
        }
    }

    // A text that cannot be read keeps the title and reports why.
    const AutomaticTitle unreadable =
        [](const store::EntryMeta&) -> std::expected<std::optional<std::string>, store::StoreOpError> {
        return std::unexpected(store::StoreOpError::of(Kind::Halted));
    };
    auto tree = sample_tree();
    EXPECT_EQ(rename_pinned_item(tree, " ", id(2), unreadable), error(Kind::Halted));
    EXPECT_EQ(title_of(tree, 2), "Work");
}

// The title is the first line up to CR LF, cut to 60 units (70 'x' give 60). An empty first line
// or an empty text gives no title, and leading spaces are kept.
TEST(PinnedEdits, AutomaticTitleFromTheStartOfTheText) {
    const std::string seventy(70, 'x');
    const struct {
        std::string text;
        std::optional<std::string> title;
    } cases[] = {
        {"first line\r\nsecond", "first line"},
        {"\r\nafter an empty line", std::nullopt},
        {seventy, std::string(60, 'x')},
        {"", std::nullopt},
        {"  indented", "  indented"},
    };
    for (const auto& c : cases) EXPECT_EQ(title_from_text_start(text::string_to_unicodetext(c.text)), c.title);
    // Only the first 400 units are read: a first line that long is cut there.
    auto long_line = text::string_to_unicodetext(std::string(500, 'y'));
    long_line.resize(800);
    EXPECT_EQ(title_from_text_start(long_line), std::string(60, 'y'));
}

}  // namespace
