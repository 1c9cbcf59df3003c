/*
 * Checks the conversion between the pinned tree and the flat list of nodes that pinned.toml holds.
 * Each node carries its parent's id, its order among its siblings, its kind and its title.
 * Flattening writes each parent first; building back sorts siblings by order and fills in
 * defaults. Building refuses broken links, unknown kinds, bad blob names and trees deeper than
 * kMaxPinnedDepth.
 */
#include <gtest/gtest.h>

#include "store/pinned_nodes.hpp"
#include "store_test_helpers.hpp"

namespace {

using namespace store;
using store_test::folder;
using store_test::id;
using store_test::order_of;
using store_test::item;

// Builds a node with no time and no formats; an absent parent means the top level.
NodeMeta node(uint8_t n, std::optional<uint8_t> parent, uint32_t order, std::string kind,
              std::optional<std::string> title = std::nullopt) {
    NodeMeta meta;
    meta.id = id(n);
    if (parent) meta.parent_id = id(*parent);
    meta.order = order;
    meta.kind = std::move(kind);
    meta.title = std::move(title);
    return meta;
}

// Folder A holds an untitled folder with item 3 (two formats) and then item 4; item 5 has an empty
// title; folder B is empty.
PinnedList tree_with_a_stored_item() {
    EntryMeta text_item = store_test::item_meta(3, "メモ");
    text_item.modified = 1700000000.25;
    text_item.formats = {{"CF_UNICODETEXT", 13, "a_0.bin", 8, std::nullopt},
                         {"CF_DIB", 8, "a_1.webp", 40000, std::string("a_1.thumb.webp")}};
    PinnedList top;
    top.push_back(folder(1, "A", {folder(2, "", {PinnedNode{text_item}}), item(4)}));
    top.push_back(item(5, ""));
    top.push_back(folder(6, "B"));
    return top;
}

TEST(PinnedNodes, FlattenWritesEachNodeBeforeItsChildren) {
    std::vector<NodeMeta> nodes;
    flatten_pinned_tree(tree_with_a_stored_item(), std::nullopt, nodes);
    ASSERT_EQ(nodes.size(), 6u);
    // Nodes come out depth first, each parent before its children: A, its untitled folder, item 3,
    // item 4, item 5, B.
    EXPECT_EQ(nodes[0], node(1, std::nullopt, 0, "folder", "A"));
    EXPECT_EQ(nodes[1], node(2, 1, 0, "folder", ""));
    EXPECT_EQ(nodes[2].id, id(3));
    EXPECT_EQ(nodes[2].parent_id, id(2));
    EXPECT_EQ(nodes[2].kind, "item");
    EXPECT_EQ(nodes[2].modified, 1700000000.25);
    EXPECT_EQ(nodes[2].formats.size(), 2u);
    // Order is the index among siblings: item 4 is 1 inside A, while item 5 and B are 1 and 2 at
    // the top.
    EXPECT_EQ(nodes[3].order, 1u);
    // A title that was never given stays absent; it does not become empty.
    EXPECT_EQ(nodes[3].title, std::nullopt);
    // An empty title stays empty, and an item with nothing stored gets time 0 and no formats.
    EXPECT_EQ(nodes[4], (NodeMeta{id(5), std::nullopt, 1, "item", "", 0.0, {}}));
    EXPECT_EQ(nodes[5], node(6, std::nullopt, 2, "folder", "B"));
}

TEST(PinnedNodes, FlattenThenBuildGivesTheSameTree) {
    const auto tree = tree_with_a_stored_item();
    std::vector<NodeMeta> nodes;
    flatten_pinned_tree(tree, std::nullopt, nodes);
    // The file's order of nodes does not matter: reverse it.
    std::reverse(nodes.begin(), nodes.end());
    EXPECT_EQ(pinned_tree_from_nodes(nodes), tree);
}

TEST(PinnedNodes, BuildReadsDefaultsAndSortsSiblingsStably) {
    auto no_time = node(10, std::nullopt, 40, "item");
    auto folder_with_time = node(11, std::nullopt, 2, "folder");
    folder_with_time.modified = 5.0;
    folder_with_time.formats = {{"CF_TEXT", 1, "..", 1, std::nullopt}};  // ignored for folders
    const std::vector<NodeMeta> nodes{
        no_time, folder_with_time, node(12, std::nullopt, 7, "item", "t"),
        node(13, 11, 5, "item"), node(14, 11, 5, "item"),
    };
    const auto tree = pinned_tree_from_nodes(nodes);
    ASSERT_TRUE(tree) << display(tree.error());
    // Siblings sort by order, so orders 2, 7 and 40 give 11, 12, 10; items 13 and 14 share order 5
    // and keep their input order.
    EXPECT_EQ(order_of(*tree), (std::vector<uint8_t>{11, 12, 10}));
    EXPECT_EQ(order_of((*tree)[0].folder()->children), (std::vector<uint8_t>{13, 14}));
    EXPECT_EQ((*tree)[0].folder()->title, "");
    const EntryMeta& item10 = *(*tree)[2].item();
    // A bare item node reads back with time 0, hash 0, no preview and no title, and an untitled
    // folder gets an empty title.
    EXPECT_EQ(item10.modified, 0.0);
    EXPECT_EQ(item10.hash, 0u);
    EXPECT_FALSE(item10.preview);
    EXPECT_FALSE(item10.title);
}

TEST(PinnedNodes, BrokenLinksAndBadNodesAreRefused) {
    const StoreError broken = StoreError::broken_pinned_tree();
    auto bad_blob = node(2, std::nullopt, 1, "item");
    bad_blob.formats = {{"CF_TEXT", 1, "ok.bin", 1, std::string("a\\b")}};
    // Every linking fault gives the same broken-tree error, and a bad kind or blob name gives a
    // parse error naming the value; a node that cannot be reached from the top is reported as
    // broken even when its kind is also bad.
    const struct {
        const char* name;
        std::vector<NodeMeta> nodes;
        StoreError error;
    } cases[] = {
        {"parent is an item", {node(1, std::nullopt, 0, "item"), node(2, 1, 0, "item")}, broken},
        {"parent missing", {node(1, 9, 0, "item")}, broken},
        {"own parent", {node(1, 1, 0, "folder")}, broken},
        {"loop", {node(1, 2, 0, "folder"), node(2, 1, 0, "folder")}, broken},
        {"repeated item id", {node(1, std::nullopt, 0, "item"), node(1, std::nullopt, 1, "item")}, broken},
        {"folder reached twice", {node(1, std::nullopt, 0, "folder"), node(1, std::nullopt, 1, "folder")}, broken},
        {"upper-case kind", {node(1, std::nullopt, 0, "Folder")},
         StoreError::parse("pinned.toml", "kind が item・folder のどちらでもない項目があります（Folder）")},
        {"unknown kind", {node(1, std::nullopt, 0, "note")},
         StoreError::parse("pinned.toml", "kind が item・folder のどちらでもない項目があります（note）")},
        {"unreached node is not checked", {node(1, 7, 0, "note")}, broken},
        {"refused thumb name", {node(1, std::nullopt, 0, "folder"), bad_blob},
         StoreError::parse("pinned.toml", "blob のファイル名が正しくありません（a\\b）")},
    };
    for (const auto& c : cases) {
        const auto tree = pinned_tree_from_nodes(c.nodes);
        ASSERT_FALSE(tree) << c.name;
        EXPECT_EQ(tree.error(), c.error) << c.name;
    }
}

// Builds a chain of folders, each the only child of the one before; bytes 8 to 10 of each id hold
// its level, so the ids stay distinct.
std::vector<NodeMeta> chain(size_t levels) {
    std::vector<NodeMeta> nodes;
    for (size_t i = 0; i < levels; ++i) {
        NodeMeta n;
        n.id.bytes[8] = static_cast<uint8_t>(i >> 16);
        n.id.bytes[9] = static_cast<uint8_t>(i >> 8);
        n.id.bytes[10] = static_cast<uint8_t>(i);
        if (i > 0) n.parent_id = nodes.back().id;
        n.kind = "folder";
        nodes.push_back(std::move(n));
    }
    return nodes;
}

TEST(PinnedNodes, DepthIsBoundedWithAClearError) {
    // Exactly kMaxPinnedDepth levels are accepted and measured as that depth; one level more is
    // refused.
    const auto deepest = pinned_tree_from_nodes(chain(kMaxPinnedDepth));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(pinned_tree_depth(*deepest), kMaxPinnedDepth);

    const StoreError too_deep = StoreError::parse("pinned.toml", "フォルダの階層が深すぎます（256 階層まで）");
    EXPECT_EQ(pinned_tree_from_nodes(chain(kMaxPinnedDepth + 1)).error(), too_deep);
    // A hostile file nests far deeper than any stack could follow.
    EXPECT_EQ(pinned_tree_from_nodes(chain(50000)).error(), too_deep);
}

TEST(PinnedNodes, DepthOfTrees) {
    // Depth counts the nodes on the longest path: A, its untitled folder and item 3 make 3, and an
    // empty folder alone makes 1.
    EXPECT_EQ(pinned_tree_depth({}), 0u);
    EXPECT_EQ(pinned_tree_depth(tree_with_a_stored_item()), 3u);
    EXPECT_EQ(pinned_tree_depth({folder(1, "empty")}), 1u);
}

}  // namespace
