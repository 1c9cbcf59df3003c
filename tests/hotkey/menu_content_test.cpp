/*
 * Checks how store entries become pop-up menu content: the label taken from an entry's title,
 * preview or kind of data, the numbered access-key prefix, the icon picked from format names, and
 * how collect_menu_content copies history and pinned entries into one flat entry list. Folders and
 * the pinned tree point into that list by index. Cases are built with meta_with and the menu_test
 * fixtures, whose "h<n>" and "p<n>" labels tell history and pinned entries apart. The last test
 * checks that the entry count stays within kMaxMenuEntries however large the history or the
 * settings are.
 */
#include "hotkey/menu_content.hpp"

#include <gtest/gtest.h>

#include "hotkey/menu_fixture.hpp"

namespace {

using namespace hotkey;
using menu_test::saved;

// Builds metadata from a title, a preview and saved formats only; its id stays default, so a test
// that compares ids must set one afterwards.
store::EntryMeta meta_with(std::optional<std::string> title, std::optional<std::string> preview,
                           std::vector<store::FormatMeta> formats = {}) {
    store::EntryMeta meta;
    meta.title = std::move(title);
    meta.preview = std::move(preview);
    meta.formats = std::move(formats);
    return meta;
}

TEST(EntryMenuLabel, FirstLineOfTitlePreviewOrKind) {
    // Fifty hiragana at three UTF-8 bytes each, then five ASCII letters; the expected label is the
    // first 150 bytes, which is the fifty characters without "abcde".
    const std::string fifty_five = "あいうえおかきくけこ" "あいうえおかきくけこ" "あいうえおかきくけこ"
                                   "あいうえおかきくけこ" "あいうえおかきくけこ" "abcde";
    struct Case {
        const char* name;
        store::EntryMeta meta;
        std::string label;
    };
    // A set title wins even when it is empty. Otherwise the preview is cut at the first "\n", and
    // a "\r" just before it goes too, while a lone "\r" stays. With neither, the label names the
    // kind of data, and a picture wins when CF_DIB sits beside CF_HDROP.
    const Case cases[] = {
        {"title first", meta_with("T", "P"), "T"},
        {"empty title still wins", meta_with("", "P"), ""},
        {"preview", meta_with(std::nullopt, "line 1\r\nline 2"), "line 1"},
        {"preview starting with a line break", meta_with(std::nullopt, "\r\nsecond"), ""},
        {"lone carriage return stays", meta_with(std::nullopt, "end\r"), "end\r"},
        {"line feed alone", meta_with(std::nullopt, "a\nb"), "a"},
        {"picture", meta_with(std::nullopt, std::nullopt, {saved("CF_HDROP"), saved("CF_DIB")}), "（画像）"},
        {"files", meta_with(std::nullopt, std::nullopt, {saved("CF_HDROP")}), "（ファイル）"},
        {"other data", meta_with(std::nullopt, std::nullopt, {saved("HTML Format")}), "（データ）"},
        {"fifty characters", meta_with(fifty_five, std::nullopt), fifty_five.substr(0, 150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry_menu_label(c.meta), c.label);
    }
}

// Only the first ten positions get an access key, the tenth as "&0"; from eleven on there is no
// prefix.
TEST(MenuLabelParts, Numbers) {
    EXPECT_EQ(number_prefix(1), "&1 ");
    EXPECT_EQ(number_prefix(9), "&9 ");
    EXPECT_EQ(number_prefix(10), "&0 ");
    EXPECT_EQ(number_prefix(11), "");
}

// When an in-memory format list is given, its names decide the icon instead of the saved ones: the
// saved text entry becomes Files once CF_HDROP is in memory.
TEST(MenuIcon, ByFormatNamesSavedAndInMemory) {
    const auto meta = meta_with(std::nullopt, std::nullopt, {saved("CF_UNICODETEXT")});
    EXPECT_EQ(menu_icon(meta, nullptr), MenuIcon::Text);
    const std::vector<store::StoredFormat> memory = {{"CF_HDROP", {}, 15}};
    EXPECT_EQ(menu_icon(meta, &memory), MenuIcon::Files);
    EXPECT_EQ(menu_icon(meta_with(std::nullopt, std::nullopt, {saved("CF_HDROP"), saved("CF_DIB")}), nullptr),
              MenuIcon::Image);
    EXPECT_EQ(menu_icon(meta_with(std::nullopt, std::nullopt), nullptr), MenuIcon::Other);
}

TEST(CollectMenuContent, CopiesEntriesWithTheirSourcesIconsAndThumbnails) {
    auto data = menu_test::history(2);
    // Entry 1 gets fresh metadata, so its id is set again. With no title or preview it is labelled
    // as a picture although it also holds text, and its thumbnail comes from the CF_DIB format,
    // not from the "c" of format X.
    data.history[1].meta = meta_with(std::nullopt, std::nullopt,
                                     {saved("CF_UNICODETEXT"), saved("CF_DIB", "b.thumb.webp"), saved("X", "c")});
    data.history[1].meta.id = menu_test::id(1);
    // Entry 0 keeps its "h0" preview label, but its in-memory CF_DIB turns its icon to Image.
    data.history[0].data = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{{"CF_DIB", {1, 2}, 8}});
    data.pinned = {menu_test::pinned_item(1)};
    config::Config settings;

    const auto content = collect_menu_content(data, settings, MenuKind::Full);
    ASSERT_EQ(content.entries.size(), 3u);
    EXPECT_EQ(content.entries[0],
              (MenuEntry{"h0", std::nullopt, menu_test::id(0), kSourceHistory, MenuIcon::Image}));
    EXPECT_EQ(content.entries[1],
              (MenuEntry{"（画像）", "b.thumb.webp", menu_test::id(1), kSourceHistory, MenuIcon::Image}));
    EXPECT_EQ(content.entries[2],
              (MenuEntry{"p1", std::nullopt, menu_test::id(0x10000001), kSourcePinned, MenuIcon::Text}));
    // Pinned entries follow the history ones in entries, so the tree's reference to p1 is index 2;
    // visible counts only the two history entries.
    EXPECT_EQ(content.pinned, (std::vector<MenuNode>{MenuNode{MenuItemRef{2}}}));
    EXPECT_EQ(content.visible, 2u);
    EXPECT_EQ(content.kind, MenuKind::Full);
}

TEST(CollectMenuContent, TakesTheHistoryByKindAndSettings) {
    const auto data = [] {
        auto d = menu_test::history(35);
        d.pinned = {menu_test::pinned_item(1)};
        return d;
    }();
    struct Case {
        const char* name;
        MenuKind kind;
        bool grouping;
        uint32_t max_items;
        size_t entries;
        uint64_t visible;
        size_t folders;
        size_t pinned;
    };
    // Without grouping, history is taken up to menu_max_items and the pinned item is appended
    // unless the kind is HistoryOnly; PinnedOnly takes no history even with grouping on. With
    // grouping, max_items plays no part: 10 plain entries plus two folders of 10 take 30 of the
    // 35, plus one pinned, and visible counts only the 10 plain ones.
    const Case cases[] = {
        {"twenty of 35", MenuKind::Full, false, 20, 21, 20, 0, 1},
        {"more wanted than there are", MenuKind::Full, false, 100, 36, 35, 0, 1},
        {"none wanted", MenuKind::Full, false, 0, 1, 0, 0, 1},
        {"history only", MenuKind::HistoryOnly, false, 20, 20, 20, 0, 0},
        {"pinned only", MenuKind::PinnedOnly, true, 20, 1, 0, 0, 1},
        // 10 plain and two folders of 10: the five entries past them have no place.
        {"grouped", MenuKind::Full, true, 3, 31, 10, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config::Config settings;
        settings.hotkey.menu_max_items = c.max_items;
        // Grouping here is enabled, then 10 plain entries, then 2 folders of 10 each, as the
        // grouped case's comment counts them.
        settings.history.grouping = {c.grouping, 10, 2, 10, "%1-%2"};
        const auto content = collect_menu_content(data, settings, c.kind);
        EXPECT_EQ(content.entries.size(), c.entries);
        EXPECT_EQ(content.visible, c.visible);
        EXPECT_EQ(content.group_folders.size(), c.folders);
        EXPECT_EQ(content.pinned.size(), c.pinned);
    }
}

TEST(CollectMenuContent, EveryIdFitsSixteenBitsWithALargeHistory) {
    auto data = menu_test::history(70000);
    data.pinned = {menu_test::pinned_item(1), menu_test::pinned_folder(1, "f", {menu_test::pinned_item(2)})};
    config::Config settings;

    // Grouping 10 + 3 × 100: the pinned items follow the 310 entries shown.
    settings.history.grouping = {true, 10, 3, 100, "%1-%2"};
    auto content = collect_menu_content(data, settings, MenuKind::Full);
    // 310 history entries, then p1 and the p2 inside the pinned folder, in tree order.
    ASSERT_EQ(content.entries.size(), 312u);
    EXPECT_EQ(content.entries[310].label, "p1");
    EXPECT_EQ(content.entries[311].label, "p2");

    // Settings that would show more than an id can name: the menu stops at the
    // last id, and a pinned item past it is left out.
    settings.history.grouping = {true, 1000, 1000, 1000, "%1-%2"};
    // 1000 + 1000 × 1000 is far past kMaxMenuEntries, so the list stops at that count, the last
    // folder's end is clipped to it, and p1 gets no id while the folder node stays with no
    // children.
    content = collect_menu_content(data, settings, MenuKind::Full);
    EXPECT_EQ(content.entries.size(), kMaxMenuEntries);
    EXPECT_EQ(content.group_folders.back().end, kMaxMenuEntries);
    EXPECT_EQ(content.pinned.size(), 1u);  // the folder, now empty
    EXPECT_EQ(std::get<MenuFolder>(content.pinned[0].value).children.size(), 0u);

    settings.history.grouping.enabled = false;
    // With grouping off, a cap of four billion is still held to kMaxMenuEntries.
    settings.hotkey.menu_max_items = 4000000000u;
    content = collect_menu_content(data, settings, MenuKind::Full);
    EXPECT_EQ(content.entries.size(), kMaxMenuEntries);
}

}  // namespace
