// What the preview shows for an entry: the choice of source, the texts with
// their cut notices, and the picture's place and re-request rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "images/box_image.hpp"
#include "store/store_test_helpers.hpp"
#include "tools/unicode_text.hpp"
#include "support/entry_ids.hpp"
#include "image_loader/image_fixture.hpp"
#include "viewer/preview_content.hpp"

namespace {

using store_test::format;
using store_test::utf16;
using viewer::PreviewPicture;
using viewer::PreviewText;

// A CF_HDROP block: the DROPFILES header, the wide paths each ended by a NUL,
// and the closing NUL.
std::vector<uint8_t> hdrop(const std::vector<std::u16string>& paths) {
    // DROPFILES is 20 bytes. pFiles at offset 0 gives where the paths begin, here right after the
    // header. A nonzero fWide at offset 16 marks the paths as UTF-16. The other fields stay zero.
    std::vector<uint8_t> bytes(20, 0);
    bytes[0] = 20;  // pFiles
    bytes[16] = 1;  // fWide
    for (const auto& path : paths) {
        auto wide = utf16(path);
        bytes.insert(bytes.end(), wide.begin(), wide.end());
        // Each path ends in a two-byte NUL. The extra pair after the loop is the empty string that
        // closes the list.
        bytes.insert(bytes.end(), {0, 0});
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// A stored format whose data lives in the named blob. size is the record's full size, which cut
// notices count from, not the length that was read.
store::FormatMeta saved(std::string name, std::string blob, uint64_t size = 10) {
    return {std::move(name), 0, std::move(blob), size, std::nullopt};
}

// The blob files a test has; every read is recorded with its limit.
struct Blobs {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> reads;
    // Each read is logged as "name limit" before the lookup, so reads of missing blobs are
    // recorded too. A found blob is cut to the limit, as a prefix read would be.
    viewer::ReadBlobStart reader() {
        return [this](std::string_view name, uint64_t limit) -> std::optional<std::vector<uint8_t>> {
            reads.push_back(std::string(name) + " " + std::to_string(limit));
            const auto found = files.find(std::string(name));
            if (found == files.end()) return std::nullopt;
            auto bytes = found->second;
            if (bytes.size() > limit) bytes.resize(limit);
            return bytes;
        };
    }
};

// What the choice came to, as one line: "text ...", "placeholder",
// "memory picture" or "blob picture NAME".
std::string outcome(const viewer::PreviewContent& content) {
    // Shown text and placeholders are both PreviewText and differ only in the placeholder flag.
    // Anything else must be a PreviewPicture, or std::get throws and the test fails.
    if (const auto* text = std::get_if<PreviewText>(&content))
        return text->placeholder ? "placeholder " + text->text : "text " + text->text;
    const auto& source = std::get<PreviewPicture>(content).source;
    if (std::holds_alternative<images::InMemory>(source)) return "memory picture";
    if (const auto* blob = std::get_if<images::BlobFile>(&source)) return "blob picture " + blob->name;
    return "thumbnail picture";
}

// The cases fix the order: text, then picture, then file list, with in-memory data before saved
// data of the same kind. A saved text is read with a limit of 131072 bytes (65536 UTF-16 units)
// and a saved file list with 65536. Saved pictures and unshown formats are not read here. An
// unreadable text blob falls through to the next kind.
TEST(PreviewChoice, TextBeforePictureBeforeFilesAndMemoryBeforeBlobs) {
    const auto dib = viewer_test::dib_of(2, 2);
    const auto files = hdrop({u"C:\\a.txt", u"C:\\b.txt"});
    struct Case {
        const char* name;
        std::vector<store::StoredFormat> memory;
        std::vector<store::FormatMeta> formats;
        std::string expected;
        std::vector<std::string> reads;
    };
    const Case cases[] = {
        {"in-memory text first", {format("CF_DIB", dib), format("CF_UNICODETEXT", utf16(u"メモ"))},
         {saved("CF_UNICODETEXT", "t.bin")}, "text メモ", {}},
        {"only memory: picture before files", {format("CF_HDROP", files), format("CF_DIB", dib)}, {}, "memory picture", {}},
        {"only memory: files", {format("CF_HDROP", files)}, {}, "text C:\\a.txt\r\nC:\\b.txt", {}},
        {"nothing to show", {format("CF_LOCALE", {1, 2, 3, 4})}, {}, "placeholder （プレビューなし）", {}},
        {"saved text before a saved picture", {}, {saved("CF_DIB", "p.webp"), saved("CF_UNICODETEXT", "t.bin")},
         "text 保存", {"t.bin 131072"}},
        {"a missing text blob lets the picture show", {}, {saved("CF_UNICODETEXT", "gone.bin"), saved("CF_DIB", "p.webp")},
         "blob picture p.webp", {"gone.bin 131072"}},
        {"saved text before an in-memory picture", {format("CF_DIB", dib)}, {saved("CF_UNICODETEXT", "t.bin")},
         "text 保存", {"t.bin 131072"}},
        {"an in-memory picture before a saved one", {format("CF_DIB", dib)}, {saved("CF_DIB", "p.webp")},
         "memory picture", {}},
        {"a saved picture before in-memory files", {format("CF_HDROP", files)}, {saved("CF_DIB", "p.webp")},
         "blob picture p.webp", {}},
        {"saved files", {}, {saved("CF_HDROP", "f.bin")}, "text C:\\a.txt\r\nC:\\b.txt", {"f.bin 65536"}},
        {"saved files unreadable", {}, {saved("CF_HDROP", "gone.bin")}, "placeholder （プレビューなし）",
         {"gone.bin 65536"}},
        {"saved files empty", {}, {saved("CF_HDROP", "empty.bin")}, "placeholder （プレビューなし）", {"empty.bin 65536"}},
        {"saved data of no kind shown", {}, {saved("CF_LOCALE", "l.bin")}, "placeholder （プレビューなし）", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Blobs blobs;
        // t.bin and f.bin hold readable data, empty.bin is empty, and gone.bin is absent, so the
        // reader returns nothing for it.
        blobs.files["t.bin"] = utf16(u"保存");
        blobs.files["f.bin"] = files;
        blobs.files["empty.bin"] = {};
        viewer::PreviewEntry entry;
        entry.meta.id = viewer_test::id(1);
        entry.meta.formats = c.formats;
        entry.in_memory = std::make_shared<const std::vector<store::StoredFormat>>(c.memory);
        EXPECT_EQ(outcome(viewer::choose_preview(entry, blobs.reader())), c.expected);
        EXPECT_EQ(blobs.reads, c.reads);
    }
}

// Only 131072 of the 200000 bytes are read, which is 65536 units. The notice's total comes from
// the record's 300000 bytes: 150000 units less the terminating NUL gives 149999.
TEST(PreviewChoice, APinnedItemHasNoMemoryAndTheFullSizeComesFromTheRecord) {
    Blobs blobs;
    blobs.files["t.bin"] = std::vector<uint8_t>(200000, 'a');  // 'a' 'a' = U+6161
    viewer::PreviewEntry item;
    item.meta.formats = {saved("CF_UNICODETEXT", "t.bin", 300000)};
    const auto content = viewer::choose_preview(item, blobs.reader());
    const auto& text = std::get<PreviewText>(content).text;
    EXPECT_TRUE(text.ends_with("（先頭の 65536 文字だけを表示しています。全体は約 149999 文字）")) << text.substr(text.size() - 120);
}

// Lone CR, lone LF and LF followed by CR each become CRLF, while CRLF stays one break. The text
// stops at the first NUL. An unpaired high surrogate becomes U+FFFD, whose UTF-8 bytes are EF BF
// BD.
TEST(TextPreview, LineBreaksBecomeCrLfAndTheTextEndsAtNul) {
    struct Case {
        std::u16string text;
        std::string shown;
    };
    const Case cases[] = {
        {u"a\rb\rc", "a\r\nb\r\nc"},
        {u"a\nb\r\nc\n\rd", "a\r\nb\r\nc\r\n\r\nd"},
        {u"\r\r\n", "\r\n\r\n"},
        {std::u16string(u"before\0after", 12), "before"},
        {u"\xD800x", "\xEF\xBF\xBDx"},
    };
    for (const auto& c : cases) {
        const auto bytes = utf16(c.text);
        // The full size is exactly the bytes given, so none of these texts counts as cut.
        EXPECT_EQ(viewer::text_preview(bytes, bytes.size()), c.shown);
    }
}

// A text counts as cut only when the full size holds more than the 65536 units read plus one
// terminator. 131074 bytes is 65537 units with the NUL, so it is whole. 131076 bytes is 65538
// units, reported as 65538 − 1 = 65537.
TEST(TextPreview, TheCutNoticeCountsTheWholeText) {
    const std::vector<uint8_t> read(131072, 'b');  // 65536 units of U+6262
    const std::string first = text::unicodetext_to_string(read);
    const std::string notice = "\r\n\r\n（先頭の 65536 文字だけを表示しています。全体は約 149999 文字）";
    EXPECT_EQ(viewer::text_preview(read, 300000), first + notice);
    EXPECT_EQ(viewer::text_preview(read, 131072), first) << "exactly the limit is not cut";
    // The full size counts the terminator: 65,536 units and their NUL are
    // all shown.
    EXPECT_EQ(viewer::text_preview(read, 131073), first);
    EXPECT_EQ(viewer::text_preview(read, 131074), first) << "a text of exactly 65,536 units is whole";
    EXPECT_EQ(viewer::text_preview(read, 131076), first + "\r\n\r\n（先頭の 65536 文字だけを表示しています。全体は約 65537 文字）");
}

// Pieces end after a whole line where one lies within the piece; without
// one, never between the halves of a surrogate pair or of a "\r\n".
TEST(TextPreview, LongTextsAreGivenInPiecesThatEndAtALineOrAWholeCharacter) {
    // A surrogate pair as two UTF-16 units, which no piece may split.
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    // The piece may reach from + units. With 9 units, ab CRLF cd CRLF efgh ends at 8, after the
    // second break. With 4 units, abc CRLF def backs off to 3 rather than end between CR and LF.
    // From the end, the end itself is returned.
    struct Case {
        const char* name;
        std::wstring text;
        size_t from, units, end;
    };
    const Case cases[] = {
        {"the rest fits", L"abcdef", 2, 4, 6},
        {"after the last line break within", L"ab\r\ncd\r\nefgh", 0, 9, 8},
        {"a line break only past the piece", L"abcdefgh\r\nij", 0, 4, 4},
        {"not inside a surrogate pair", L"abc" + pair + L"def", 0, 4, 3},
        {"not inside a CR LF", L"abc\r\ndef", 0, 4, 3},
        {"from the middle", L"ab\r\ncdefgh\r\nij", 4, 8, 12},
        {"from the end", L"abc", 3, 4, 3},
        {"a piece of one unit still moves on", L"abcdef", 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewer::preview_piece_end(c.text, c.from, c.units), c.end);
    }

    // Piece after piece, the whole text, each piece within its size.
    std::wstring text;
    // Every seventh line is 44 units including a surrogate pair, and the others are 6, so 64-unit
    // pieces meet both line breaks and pairs near their ends.
    for (int i = 0; i < 300; ++i) text += (i % 7 == 0 ? std::wstring(40, L'x') + pair : L"line") + L"\r\n";
    std::wstring joined;
    for (size_t at = 0; at < text.size();) {
        const size_t end = viewer::preview_piece_end(text, at, 64);
        // Each piece must advance and stay within 64 units, and the joined pieces must rebuild the
        // text, so no unit is lost or repeated.
        ASSERT_GT(end, at);
        ASSERT_LE(end - at, 64u);
        joined += text.substr(at, end - at);
        at = end;
    }
    EXPECT_EQ(joined, text);
}

// Short lines go in larger pieces; a piece that would hold a long line is
// cut as a paragraph is.
TEST(TextPreview, PiecesOfShortLinesAreLarger) {
    struct Case {
        const char* name;
        std::wstring text;
        size_t from, end;
    };
    const std::wstring line = L"abcdefgh\r\n";  // 10 units
    const Case cases[] = {
        {"short lines: the last line break within the larger piece", line + line + line + line + line + line + line, 0, 60},
        {"from a line's start", line + line + line + line + line + line + line, 10, 70},
        {"a long line within", line + std::wstring(30, L'x') + L"\r\n" + line + line, 0, 10},
        {"a long line first", std::wstring(30, L'x') + L"\r\n" + line, 0, 16},
        {"a long line at the end", line + line + std::wstring(50, L'x'), 0, 20},
        {"the rest fits", line + L"ab", 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a base piece of 16 units and a larger one of 64, seven 10-unit lines from 0 end at
        // 60, the last break within 64. A 32-unit line inside the piece stops it before that line,
        // at 10. A text that starts with a long line is cut at 16, as a plain piece would be. 50
        // x's at the end stop the piece at 20.
        EXPECT_EQ(viewer::preview_lines_piece_end(c.text, c.from, 16, 64), c.end);
    }
}

// A piece ends where a paragraph that the box lays out on taking it would
// be measured only in part; each paragraph is measured on its own.
TEST(TextPreview, APieceEndsWhereTheBoxWouldNoLongerMeasureAParagraph) {
    // This box measures six units of a paragraph.
    const viewer::MeasuredPrefix six = [](std::wstring_view paragraph) {
        return std::min<size_t>(paragraph.size(), 6);
    };
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    // laid_from is where the box began laying out the paragraph under the piece, from and end
    // bound the piece, and cut is the expected result. abcdefghij laid out from 2 is measured to
    // 8, so the cut is 8 even though the piece ran to 10. A paragraph that starts at 4 inside the
    // piece is measured to 10. A cut that would split a pair moves back to 5. A measured point not
    // past from (6 against 7) keeps the piece's end.
    struct Case {
        const char* name;
        std::wstring text;
        size_t laid_from, from, end, cut;
    };
    const Case cases[] = {
        {"measured whole", L"abcdefgh", 2, 4, 8, 8},
        {"the paragraph laid out again from before the piece", L"abcdefghij", 2, 4, 10, 8},
        {"the piece's first paragraph", L"abcdefghij", 0, 0, 10, 6},
        {"a later paragraph within the piece", L"ab\r\ncdefghijk\r\nl", 0, 1, 15, 10},
        {"short paragraphs, each on its own", L"abcde\r\nfghij\r\nklmno", 0, 0, 19, 19},
        {"a line break at the cut", L"abcdef\r\nghi", 0, 3, 11, 11},
        {"not inside a surrogate pair", L"abcde" + pair + L"fgh", 0, 2, 10, 5},
        {"no more than the piece's end", L"abcdefghij", 0, 4, 5, 5},
        {"nothing to give: the piece as it was", L"abcdefghijkl", 0, 7, 12, 12},
        {"from the end", L"abc", 0, 3, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewer::preview_measured_piece_end(c.text, c.laid_from, c.from, c.end, six), c.cut);
    }
}

// Each path takes (36 + 1) × 2 = 74 bytes, so the 65516 bytes after the header hold 885 whole
// paths and part of another. The partial path is dropped. The notice states how many are shown
// because the full size of 70000 exceeds what was read.
TEST(FileListPreview, ACutListLeavesOutItsLastPathAndSaysHowManyAreShown) {
    const std::u16string name = u"C:\\フォルダ\\file" + std::u16string(20, u'x') + u".txt";
    auto whole = hdrop(std::vector<std::u16string>(1200, name));
    ASSERT_GT(whole.size(), 70000u);
    const std::vector<uint8_t> read(whole.begin(), whole.begin() + 65536);
    const std::string shown = viewer::file_list_preview(read, 70000);

    const std::string path = "C:\\フォルダ\\file" + std::string(20, 'x') + ".txt";
    // 885 whole paths, then the start of one more, which is left out.
    const size_t expected = (65536 - 20) / ((name.size() + 1) * 2);
    std::string lines;
    for (size_t i = 0; i < expected; ++i) lines += (i ? "\r\n" : "") + path;
    EXPECT_EQ(shown, lines + "\r\n\r\n（一覧が大きいため、先頭の " + std::to_string(expected) + " 件だけを表示しています）");
    EXPECT_EQ(viewer::file_list_preview(hdrop({u"C:\\a"}), 30), "C:\\a") << "a whole list has no notice";
}

// The bitmap shrinks by its limiting side and is centred. 800 × 600 in 400 × 400 becomes 400 × 300
// at y 50. 100 × 50 keeps its size at 150, 175. 3000 × 10 in 300 × 200 becomes 300 × 1 at y 99. An
// empty area still gets a 1 × 1 picture at 0, 0.
TEST(PreviewPicture, DrawnScaledDownAndCentredNeverEnlarged) {
    struct Case {
        dib::PictureSize bitmap, area;
        viewer::PreviewPlacement place;
    };
    const Case cases[] = {
        {{800, 600}, {400, 400}, {0, 50, {400, 300}}},
        {{100, 50}, {400, 400}, {150, 175, {100, 50}}},
        {{3000, 10}, {300, 200}, {0, 99, {300, 1}}},
        {{10, 10}, {0, 0}, {0, 0, {1, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(viewer::place_preview(c.bitmap, c.area), c.place);
}

// The loader's answer for an area never asks for itself again, whatever the
// rounding; a larger area asks, a smaller one does not.
TEST(PreviewPicture, OnlyAGrownAreaAsksAgain) {
    const std::pair<int32_t, int32_t> pictures[] = {{801, 601}, {333, 77}, {7, 999}, {120, 120}};
    const dib::PictureSize areas[] = {{400, 400}, {1, 1}, {333, 76}, {799, 1000}, {97, 13}};
    for (const auto& [w, h] : pictures) {
        const auto dib = viewer_test::dib_of(w, h);
        const dib::PictureSize full{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
        for (const auto& area : areas) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " in " + std::to_string(area.width) + "x" +
                         std::to_string(area.height));
            // The bitmap is fitted by the same dib_to_box_rgba function, so the rounding these
            // checks meet is that function's own.
            const auto fitted = std::get<dib::BoxImage>(dib::dib_to_box_rgba(dib, area.width, area.height));
            const dib::PictureSize bitmap{fitted.width, fitted.height};
            EXPECT_FALSE(viewer::preview_needs_larger(bitmap, full, area));
            EXPECT_FALSE(viewer::preview_needs_larger(bitmap, full, {area.width / 2, area.height / 2}));
            // Doubling the area helps only when the fitted bitmap is below full size on both
            // sides. A bitmap already at full size on one side cannot grow.
            const bool can_grow = bitmap.width < full.width && bitmap.height < full.height;
            EXPECT_EQ(viewer::preview_needs_larger(bitmap, full, {area.width * 2, area.height * 2}), can_grow);
        }
    }
}

// The notice names the picture's width and height in pixels, as given.
TEST(PreviewTexts, TooLargeNotice) {
    EXPECT_EQ(viewer::too_large_preview(10000, 8000),
              "（画像が大きいため、プレビューを省略しました。10000 × 8000 ピクセルの画像です）");
}

}  // namespace
