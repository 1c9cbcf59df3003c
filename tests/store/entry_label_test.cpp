/*
 * Tests how an entry's one-line label, its icon and its first matching formats are picked from its
 * EntryMeta. meta_with builds that meta from an optional title, an optional preview and format
 * names in offer order.
 */
#include "store/entry_label.hpp"

#include <gtest/gtest.h>

namespace {

using store::EntryIcon;

store::EntryMeta meta_with(std::optional<std::string> title, std::optional<std::string> preview,
                           std::vector<std::string> formats) {
    store::EntryMeta meta;
    meta.title = std::move(title);
    meta.preview = std::move(preview);
    for (auto& name : formats) {
        store::FormatMeta format;
        format.format_name = std::move(name);
        meta.formats.push_back(std::move(format));
    }
    return meta;
}

TEST(EntryLabel, TitleThenPreviewThenTheKindOfData) {
    // The title's first line wins, even when the title is empty; otherwise the preview's first
    // line is used. Only CRLF or LF end a line, so a lone CR stays in the label. With neither
    // title nor preview, a bitmap format outranks a file list wherever it stands, and any other
    // data gets the generic label.
    const struct {
        const char* name;
        store::EntryMeta meta;
        std::string label;
    } cases[] = {
        {"title first line", meta_with("題\r\n二行目", "preview", {"CF_DIB"}), "題"},
        {"an empty title still wins", meta_with("", "preview", {}), ""},
        {"preview without a title", meta_with(std::nullopt, "一行目\n二", {}), "一行目"},
        {"a lone CR stays", meta_with(std::nullopt, "a\rb", {}), "a\rb"},
        {"bitmap before file list", meta_with(std::nullopt, std::nullopt, {"CF_HDROP", "CF_DIB"}), "（画像）"},
        {"file list", meta_with(std::nullopt, std::nullopt, {"CF_HDROP"}), "（ファイル）"},
        {"other data", meta_with(std::nullopt, std::nullopt, {"CF_LOCALE"}), "（データ）"},
    };
    for (const auto& c : cases) EXPECT_EQ(store::entry_label(c.meta), c.label) << c.name;
}

TEST(EntryLabel, IconBySavedAndInMemoryNames) {
    // Saved names and in-memory names count together. CF_DIB gives Image even beside text, a
    // CF_HDROP held only in memory outranks saved text, and CF_TEXT does not count as text.
    const std::vector<std::string_view> none;
    EXPECT_EQ(store::entry_icon(meta_with({}, {}, {"CF_UNICODETEXT", "CF_DIB"}), none), EntryIcon::Image);
    EXPECT_EQ(store::entry_icon(meta_with({}, {}, {"CF_UNICODETEXT"}), std::vector<std::string_view>{"CF_HDROP"}),
              EntryIcon::Files);
    EXPECT_EQ(store::entry_icon(meta_with({}, {}, {}), std::vector<std::string_view>{"CF_UNICODETEXT"}), EntryIcon::Text);
    EXPECT_EQ(store::entry_icon(meta_with({}, {}, {"CF_TEXT"}), none), EntryIcon::Other);
}

TEST(EntryLabel, FirstFormatsByNameAndThumbnail) {
    auto meta = meta_with({}, {}, {"CF_DIB", "CF_UNICODETEXT", "CF_DIB"});
    // Only the second CF_DIB gets a thumbnail, so first_with_thumbnail has to pass over the first
    // format of that name.
    meta.formats[2].thumb = "x.thumb.webp";
    EXPECT_EQ(store::first_format_named(meta, "CF_DIB"), &meta.formats[0]);
    EXPECT_EQ(store::first_format_named(meta, "cf_dib"), nullptr) << "format names are exact";
    EXPECT_EQ(store::first_with_thumbnail(meta), &meta.formats[2]);
    EXPECT_EQ(store::first_with_thumbnail(meta_with({}, {}, {"CF_DIB"})), nullptr);
}

}  // namespace
