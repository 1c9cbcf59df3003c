/*
 * Checks the operations on the pinned tree in memory: searching for folders, items and parents,
 * and the writable forms of these searches. It also covers inserting under a folder, counting,
 * collecting, moving a node by one place, and removing a subtree. Finally it covers folder-name
 * clashes and the rows built for the viewer and for choosing a destination.
 */
#include <gtest/gtest.h>

#include "store/pinned_tree.hpp"
#include "store_test_helpers.hpp"

namespace {

using namespace store;
using store_test::folder;
using store_test::id;
using store_test::item;
using store_test::order_of;

// A (1) holding A1 (2: holding item 3) and A2 (4), item 5, B (6) holding items 7 and 8.
PinnedList sample_tree() {
    PinnedList top;
    top.push_back(folder(1, "A", {folder(2, "A1", {item(3)}), folder(4, "A2")}));
    top.push_back(item(5, "five"));
    top.push_back(folder(6, "B", {item(7), item(8)}));
    return top;
}

// find_pinned_folder searches only the node it is given and what that node holds, so B (6) is not
// found under A.
TEST(PinnedTree, SearchesFindFoldersItemsAndParents) {
    const auto top = sample_tree();
    ASSERT_TRUE(find_pinned_folder(id(2), top[0]));
    EXPECT_EQ(find_pinned_folder(id(2), top[0])->title, "A1");
    EXPECT_FALSE(find_pinned_folder(id(3), top[0])) << "items are not folders";
    EXPECT_FALSE(find_pinned_folder(id(6), top[0]));

    ASSERT_TRUE(find_pinned_item(top, id(3)));
    EXPECT_EQ(find_pinned_item(top, id(5))->title, "five");
    EXPECT_FALSE(find_pinned_item(top, id(4))) << "folders are not items";

    // An empty parent means the top level, while nullopt means the id is nowhere in the tree.
    EXPECT_EQ(find_pinned_parent(top, id(5)), PinnedParent{});
    EXPECT_EQ(find_pinned_parent(top, id(3)), PinnedParent{id(2)});
    EXPECT_EQ(find_pinned_parent(top, id(4)), PinnedParent{id(1)});
    EXPECT_EQ(find_pinned_parent(top, id(99)), std::nullopt);
}

TEST(PinnedTree, WritableSearchesChangeTheTreeInPlace) {
    auto top = sample_tree();
    // The writable searches return pointers into the tree itself, so a change made through them
    // shows in later searches.
    PinnedFolder* a1 = find_pinned_folder_mut(top, id(2));
    ASSERT_TRUE(a1);
    a1->title = "renamed";
    EXPECT_EQ(find_pinned_folder(id(2), top[0])->title, "renamed");
    EXPECT_FALSE(find_pinned_folder_mut(top, id(3))) << "items are not folders";
    EXPECT_FALSE(find_pinned_folder_mut(top, id(99)));

    EntryMeta* seven = find_pinned_item_mut(top, id(7));
    ASSERT_TRUE(seven);
    seven->title = "seven";
    EXPECT_EQ(find_pinned_item(top, id(7))->title, "seven");
    EXPECT_FALSE(find_pinned_item_mut(top, id(6))) << "folders are not items";
}

TEST(PinnedTree, FolderChildrenNamesTopLevelOrAFolder) {
    auto top = sample_tree();
    // No id names the top-level list, and an unknown id or an item's id gives null.
    EXPECT_EQ(folder_children_mut(top, std::nullopt), &top);
    EXPECT_EQ(folder_children_mut(top, id(99)), nullptr);
    EXPECT_EQ(folder_children_mut(top, id(3)), nullptr) << "an item has no children";
    PinnedList* a1 = folder_children_mut(top, id(2));
    ASSERT_TRUE(a1);
    insert_pinned_node(*a1, 0, item(9));
    // Position 0 inserts first and a position past the end appends, giving 9, 3, 10.
    insert_pinned_node(*a1, 99, item(10));
    EXPECT_EQ(order_of(*folder_children(top, id(2))), (std::vector<uint8_t>{9, 3, 10}));
}

TEST(PinnedTree, CountsAndCollectsInTreeOrder) {
    const auto top = sample_tree();
    // Counts are items and then folders, with the node itself included: A holds item 3 and is a
    // folder, as are A1 and A2, giving 1 and 3.
    EXPECT_EQ(count_pinned_nodes(top[0]), (PinnedCounts{1, 3}));
    EXPECT_EQ(count_pinned_nodes(top[1]), (PinnedCounts{1, 0}));
    EXPECT_EQ(count_pinned_nodes(folder(9, "empty")), (PinnedCounts{0, 1}));

    std::vector<EntryMeta> items;
    // Items are collected depth first in tree order; the last id byte is the number that was given
    // to id().
    for (const auto& node : top) collect_pinned_items(node, items);
    std::vector<uint8_t> ids;
    for (const auto& meta : items) ids.push_back(meta.id.bytes[15]);
    EXPECT_EQ(ids, (std::vector<uint8_t>{3, 5, 7, 8}));
}

TEST(PinnedTree, MovesStayAmongSiblings) {
    auto top = sample_tree();
    // A node moves only by swapping with a neighbour under the same parent; 7 is first in B and 8
    // is last, so neither moves and the tree stays unchanged.
    EXPECT_EQ(move_pinned_node_by_one(top, id(7), MoveDirection::Up), MoveResult::NotMoved);
    EXPECT_EQ(move_pinned_node_by_one(top, id(8), MoveDirection::Down), MoveResult::NotMoved);
    EXPECT_EQ(move_pinned_node_by_one(top, id(99), MoveDirection::Up), MoveResult::NotFound);
    EXPECT_EQ(top, sample_tree());

    EXPECT_EQ(move_pinned_node_by_one(top, id(7), MoveDirection::Down), MoveResult::Moved);
    EXPECT_EQ(order_of(top[2].folder()->children), (std::vector<uint8_t>{8, 7}));
    // At the top level, A moving down swaps places with item 5.
    EXPECT_EQ(move_pinned_node_by_one(top, id(1), MoveDirection::Down), MoveResult::Moved);
    EXPECT_EQ(order_of(top), (std::vector<uint8_t>{5, 1, 6}));
}

TEST(PinnedTree, RemovalTakesWholeSubtree) {
    auto top = sample_tree();
    // Removing A takes its whole subtree and returns it, still counting 1 item and 3 folders.
    const auto removed = remove_pinned_node(top, id(1));
    ASSERT_TRUE(removed);
    EXPECT_EQ(count_pinned_nodes(*removed), (PinnedCounts{1, 3}));
    EXPECT_EQ(order_of(top), (std::vector<uint8_t>{5, 6}));
    EXPECT_FALSE(find_pinned_item(top, id(3)));

    EXPECT_TRUE(remove_pinned_node(top, id(8)));
    EXPECT_EQ(order_of(top[1].folder()->children), (std::vector<uint8_t>{7}));

    PinnedList empty;
    EXPECT_FALSE(remove_pinned_node(empty, id(1)));
}

TEST(PinnedTree, FolderNameTakenTrimsTitlesAndLooksAtOneLevel) {
    PinnedList top;
    // This title has an ideographic space in front and a space behind, and both are trimmed before
    // the comparison.
    top.push_back(folder(1, "\u3000Work ", {folder(2, "Deep")}));
    top.push_back(folder(3, "Other"));
    top.push_back(item(4, "Item"));
    // Only the folders of the given list are compared, and the folder with the given id is
    // skipped, so a folder can keep its own name.
    EXPECT_TRUE(folder_name_taken(top, "Work", std::nullopt));
    EXPECT_FALSE(folder_name_taken(top, "Work", id(1))) << "renaming to its own name";
    EXPECT_TRUE(folder_name_taken(top, "Other", id(1)));
    EXPECT_FALSE(folder_name_taken(top, "work", std::nullopt)) << "letter case matters";
    EXPECT_FALSE(folder_name_taken(top, "Deep", std::nullopt)) << "one level deeper";
    EXPECT_FALSE(folder_name_taken(top, "Item", std::nullopt)) << "items are not folders";
}

TEST(PinnedTree, ViewerRowsListFoldersOnly) {
    const auto rows = list_pinned_folders(sample_tree());
    // Rows keep only folders, each with its title, its child rows and a pinned-folder key; items
    // 3, 5, 7 and 8 get no row.
    const std::vector<TreeNode> expected{
        {"A",
         {{"A1", {}, NodeKey::pinned_folder(id(2))}, {"A2", {}, NodeKey::pinned_folder(id(4))}},
         NodeKey::pinned_folder(id(1))},
        {"B", {}, NodeKey::pinned_folder(id(6))},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(NodeKey::pinned_folder(id(1)).kind, NodeKey::Kind::Pinned);
    EXPECT_TRUE(NodeKey::pinned_folder(id(1)).folder);
    EXPECT_TRUE(list_pinned_folders({}).empty());
}

TEST(PinnedTree, DestinationRowsCarryGuidesAndDepth) {
    const auto top = sample_tree();
    const std::string root(kTopLevelDestination);
    EXPECT_EQ(root, "ピン留め（直下）");
    // The first row is the top-level destination at depth 0 with no id. Each folder row has its
    // title, guides, depth and id. Its guides end in 2 when a later sibling follows and in 3 for
    // the last sibling.
    EXPECT_EQ(pinned_destination_rows(top, std::nullopt), (std::vector<DestinationRow>{
                                                               {root, {}, 0, std::nullopt},
                                                               {"A", {2}, 1, id(1)},
                                                               {"A1", {0, 2}, 2, id(2)},
                                                               {"A2", {0, 3}, 2, id(4)},
                                                               {"B", {3}, 1, id(6)},
                                                           }));
    // Leaving out A also leaves out A1 and A2.
    EXPECT_EQ(pinned_destination_rows(top, id(1)), (std::vector<DestinationRow>{
                                                       {root, {}, 0, std::nullopt},
                                                       {"B", {3}, 1, id(6)},
                                                   }));
    // Leaving out the last folder makes the one before it last.
    EXPECT_EQ(pinned_destination_rows(top, id(6))[1], (DestinationRow{"A", {3}, 1, id(1)}));
    // Under a parent that is now last, the earlier guide turns from 0 to 1.
    EXPECT_EQ(pinned_destination_rows(top, id(6))[2], (DestinationRow{"A1", {1, 2}, 2, id(2)}));
}

}  // namespace
