// What the viewer's menus learn of a row or a node, from the store's data.
#include "app/menu_facts.hpp"

#include <gtest/gtest.h>

#include "store/store_test_helpers.hpp"

namespace {

using store_test::folder;
using store_test::id;
using store_test::item;
using viewer::RowKey;
using viewer::RowKind;

// A format description with only its name set, as listed in an entry's saved formats.
store::FormatMeta saved(std::string name) {
    store::FormatMeta f;
    f.format_name = std::move(name);
    return f;
}

// Pinned: F (1) holding items 2, 3, 4 and folder G (5, holding item 6);
// item 7 at the top level. History: entry 8 with text kept in memory and a
// saved bitmap; entry 9 with text alone.
store::StoreData sample() {
    store::StoreData data;
    data.pinned.push_back(folder(1, "F", {item(2, "題"), item(3), item(4), folder(5, "G", {item(6)})}));
    data.pinned.push_back(item(7));
    // pinned[1] is item 7. Its text and HTML formats make it count as text with more.
    std::get<store::EntryMeta>(data.pinned[1].value).formats = {saved("CF_UNICODETEXT"), saved("HTML Format")};
    store::HistoryEntry picture;
    picture.meta.id = id(8);
    picture.meta.formats = {saved("CF_DIB")};
    // Entry 8 lists only a saved bitmap, while its data in memory holds a text format. The
    // history-8 case expects text, image and text-and-more together, so both lists are consulted.
    picture.data = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{store_test::format("CF_UNICODETEXT", {})});
    store::HistoryEntry text;
    text.meta.id = id(9);
    text.meta.formats = {saved("CF_UNICODETEXT")};
    data.history = {picture, text};
    return data;
}

TEST(RowMenuInfo, PlaceAmongSiblingsAndKindsOfData) {
    const store::StoreData data = sample();
    struct Case {
        const char* name;
        RowKey row;
        bool searching;
        // In these cases up and down take 0, 1 or 2, where 2 appears while searching and for
        // history rows. location is 0 at the top level, 1 inside folder 1, and 2 for history.
        uint8_t up, down, location;
        std::optional<store::EntryId> location_id;
        bool text, image, text_and_more;
        size_t targets;  // the top level, F, G; a folder leaves itself and its subtree out
    };
    // Item 2 is first of F's four children (2, 3, 4, G), so up is 0 and down is 1. Folder 5 is
    // last, so up is 1 and down is 0. Its targets are 2, because G itself is left out, leaving the
    // top level and F.
    const Case cases[] = {
        {"first of three in a folder", {RowKind::Pinned, false, id(2)}, false, 0, 1, 1, id(1), false, false, false, 3},
        {"the same while searching", {RowKind::Pinned, false, id(2)}, true, 2, 0, 1, id(1), false, false, false, 3},
        {"a folder, last among its siblings", {RowKind::Pinned, true, id(5)}, false, 1, 0, 1, id(1), false, false,
         false, 2},
        {"top-level item, text and more", {RowKind::Pinned, false, id(7)}, false, 1, 0, 0, std::nullopt, true, false,
         true, 3},
        {"history: memory and saved formats both count", {RowKind::History, false, id(8)}, false, 2, 0, 2,
         std::nullopt, true, true, true, 3},
        {"history text only", {RowKind::History, false, id(9)}, false, 2, 0, 2, std::nullopt, true, false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = app::row_menu_info(data, c.row, c.searching);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->can_move_up, c.up);
        // When up is 2, down is left unchecked.
        if (c.up != 2) {
            EXPECT_EQ(info->can_move_down, c.down);
        }
        EXPECT_EQ(info->location, c.location);
        // location_id is compared only where the case names one.
        if (c.location_id) {
            EXPECT_EQ(info->location_id, *c.location_id);
        }
        EXPECT_EQ(info->is_text, c.text);
        EXPECT_EQ(info->is_image, c.image);
        EXPECT_EQ(info->has_text_and_more, c.text_and_more);
        EXPECT_EQ(info->targets.size(), c.targets);
        EXPECT_EQ(info->is_folder_row, c.row.folder);
        EXPECT_EQ(info->is_history_row, c.row.kind == RowKind::History);
    }

    // Rows that are gone, or that cannot be: no menu facts.
    EXPECT_FALSE(app::row_menu_info(data, {RowKind::Pinned, false, id(42)}, false));
    // A folder flag on an item, or history as the kind for a pinned id, finds no row.
    EXPECT_FALSE(app::row_menu_info(data, {RowKind::Pinned, true, id(2)}, false)) << "an item is no folder";
    EXPECT_FALSE(app::row_menu_info(data, {RowKind::History, false, id(7)}, false)) << "pinned, not history";
    EXPECT_FALSE(app::row_menu_info(data, {RowKind::None, false, id(8)}, false));
}

// The two roots need no store data (nullptr is passed); a history group gives no facts at all.
TEST(NodeMenuInfo, FoldersCountEverythingBelowThem) {
    namespace nm = viewer::node_menu_info;
    const store::StoreData data = sample();
    EXPECT_TRUE(std::holds_alternative<nm::HistoryRoot>(*app::node_menu_info(viewer::NodeKey::history_root(), nullptr)));
    EXPECT_TRUE(std::holds_alternative<nm::PinnedRoot>(*app::node_menu_info(viewer::NodeKey::pinned_root(), nullptr)));
    EXPECT_FALSE(app::node_menu_info(viewer::NodeKey::history_group(0), &data));

    const auto f = app::node_menu_info(viewer::NodeKey::pinned_folder(id(1)), &data);
    ASSERT_TRUE(f);
    const auto& info = std::get<nm::PinnedFolder>(*f);
    EXPECT_EQ(info.name, "F");
    EXPECT_EQ(info.id, id(1));
    // F counts items 2, 3, 4 and G's item 6, which makes 4, and one folder, G: the count goes down
    // into subfolders.
    EXPECT_EQ(info.items, 4u);
    EXPECT_EQ(info.folders, 1u);
    EXPECT_FALSE(app::node_menu_info(viewer::NodeKey::pinned_folder(id(7)), &data)) << "an item";
    // With no readable store, a folder gets no facts.
    EXPECT_FALSE(app::node_menu_info(viewer::NodeKey::pinned_folder(id(1)), nullptr)) << "the store cannot be read";
}

// Two levels of optional: the outer one is empty when the id is not a pinned item, and the inner
// one is empty for an item without a title.
TEST(PinnedItemTitle, StoredAbsentOrNoSuchItem) {
    const store::StoreData data = sample();
    EXPECT_EQ(app::pinned_item_title(data, id(2)), std::optional<std::optional<std::string>>("題"));
    EXPECT_EQ(app::pinned_item_title(data, id(3)), std::optional<std::optional<std::string>>(std::in_place))
        << "found, without a title";
    EXPECT_EQ(app::pinned_item_title(data, id(5)), std::nullopt) << "a folder";
    EXPECT_EQ(app::pinned_item_title(data, id(8)), std::nullopt) << "a history entry";
}

}  // namespace
