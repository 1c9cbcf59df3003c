/*
 * Tests writing stored formats back to the clipboard. write_formats opens the clipboard through a
 * ClipboardWindow, maps each stored format by its name, puts each writable one, and on request
 * records the resulting sequence number in own_sequence. put_formats does the writing on a
 * clipboard already opened with open_clipboard. next_clipboard_handle walks a span of formats,
 * yielding one global block at a time. Error kinds and their texts are checked at the end.
 */
#include "clipboard/write_formats.hpp"

#include <gtest/gtest.h>

#include "clipboard_fixture.hpp"

namespace {

using clipboard::ClipboardWriteError;
using store::StoredFormat;
using test::Bytes;

struct WriteFormatsTest : ::testing::Test {
    test::OwnerWindow owner;
    // The ClipboardWindow wraps the owner window; these tests expect its own_sequence to start at
    // 0.
    clipboard::ClipboardWindow window{owner.get()};

    void put_text_first(std::wstring_view text) {
        test::raw_write(owner.get(), {{CF_UNICODETEXT, test::utf16_bytes(text)}});
    }
};

TEST_F(WriteFormatsTest, WritesEveryFormatInOrder) {
    // Registering the same name again returns the same number, so the test knows where the custom
    // bytes land.
    const UINT custom = ::RegisterClipboardFormatW(L"TAVIN Custom");
    const std::vector<StoredFormat> formats = {
        {"CF_UNICODETEXT", test::utf16_bytes(L"こんにちは"), 13},
        {"TAVIN Custom", {1, 2, 3, 0, 5}, 0xC123},  // the stored number is not used
        {"CF_LOCALE", {0x11, 0x04, 0, 0}, 16},
    };
    ASSERT_TRUE(clipboard::write_formats(window, formats, false));

    EXPECT_EQ(test::raw_text(owner.get()), L"こんにちは");
    const auto custom_bytes = test::raw_read(owner.get(), custom);
    ASSERT_TRUE(custom_bytes);
    // Only the first five bytes are compared, since the block read back may be longer than the
    // data written.
    EXPECT_EQ(Bytes(custom_bytes->begin(), custom_bytes->begin() + 5), (Bytes{1, 2, 3, 0, 5}));
    const auto locale = test::raw_read(owner.get(), CF_LOCALE);
    ASSERT_TRUE(locale);
    EXPECT_EQ((*locale)[0], 0x11);
}

TEST_F(WriteFormatsTest, EmptyListEmptiesTheClipboard) {
    put_text_first(L"before");
    // An empty list still empties the clipboard and counts as success.
    ASSERT_TRUE(clipboard::write_formats(window, {}, false));
    EXPECT_EQ(::CountClipboardFormats(), 0);
}

TEST_F(WriteFormatsTest, NothingWritableLeavesTheClipboardAsItWas) {
    put_text_first(L"keep me");
    const std::vector<StoredFormat> formats = {{"0x00C1", {1, 2}, 0xC1}};
    // The hex name maps to no format, so nothing is writable. Even with recording asked for, the
    // earlier text stays and own_sequence stays 0.
    auto result = clipboard::write_formats(window, formats, true);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ClipboardWriteError::Kind::NothingWritten);
    EXPECT_EQ(test::raw_text(owner.get()), L"keep me");
    EXPECT_EQ(window.own_sequence.load(), 0u);
}

TEST_F(WriteFormatsTest, EmptyDataBecomesAOneByteBlock) {
    const UINT custom = ::RegisterClipboardFormatW(L"TAVIN Empty");
    // Empty data still yields a block of at least one byte, and that byte is zero.
    ASSERT_TRUE(clipboard::write_formats(window, std::vector<StoredFormat>{{"TAVIN Empty", {}, 0}}, false));
    const auto bytes = test::raw_read(owner.get(), custom);
    ASSERT_TRUE(bytes);
    ASSERT_GE(bytes->size(), 1u);
    EXPECT_EQ((*bytes)[0], 0);
}

TEST_F(WriteFormatsTest, RecordsTheOwnSequenceOnlyWhenAsked) {
    const std::vector<StoredFormat> formats = {{"CF_UNICODETEXT", test::utf16_bytes(L"x"), 13}};
    ASSERT_TRUE(clipboard::write_formats(window, formats, false));
    EXPECT_EQ(window.own_sequence.load(), 0u);

    ASSERT_TRUE(clipboard::write_formats(window, formats, true));
    // Passing true stores the sequence number the write produced; passing false earlier left it at
    // 0.
    EXPECT_NE(window.own_sequence.load(), 0u);
    EXPECT_EQ(window.own_sequence.load(), ::GetClipboardSequenceNumber());

    put_text_first(L"the user's copy");
    // A later copy moves the system sequence number past the recorded one.
    EXPECT_NE(window.own_sequence.load(), ::GetClipboardSequenceNumber());
}

TEST_F(WriteFormatsTest, CapturedBytesNeverGoOutAsHandleFormats) {
    const Bytes junk = {0xEF, 0xBE, 0xAD, 0xDE, 1, 2, 3, 4};
    std::vector<StoredFormat> formats;
    for (const char* name : {"CF_BITMAP", "CF_METAFILEPICT", "CF_PALETTE", "CF_ENHMETAFILE"}) {
        formats.push_back({name, junk, 0});
    }
    ASSERT_TRUE(clipboard::write_formats(window, formats, false));

    // Handle-format names go out under registered formats of the same name, so the junk bytes are
    // never placed where a GDI handle is expected.
    for (UINT handle_format : {CF_BITMAP, CF_METAFILEPICT, CF_PALETTE, CF_ENHMETAFILE}) {
        EXPECT_FALSE(::IsClipboardFormatAvailable(handle_format)) << handle_format;
    }
    for (const wchar_t* name : {L"CF_BITMAP", L"CF_METAFILEPICT", L"CF_PALETTE", L"CF_ENHMETAFILE"}) {
        const auto bytes = test::raw_read(owner.get(), ::RegisterClipboardFormatW(name));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(Bytes(bytes->begin(), bytes->begin() + junk.size()), junk);
    }
}

TEST_F(WriteFormatsTest, PutFormatsOnAnOpenClipboard) {
    // The guard holds the clipboard open while put_formats writes into it, and close_clipboard
    // ends that session before the text is read back.
    auto guard = clipboard::open_clipboard(owner.get());
    ASSERT_TRUE(guard);
    const std::vector<StoredFormat> formats = {{"CF_UNICODETEXT", test::utf16_bytes(L"変換後"), 13}};
    ASSERT_TRUE(clipboard::put_formats(*guard, formats));
    ASSERT_TRUE(clipboard::close_clipboard(*guard));
    EXPECT_EQ(test::raw_text(owner.get()), L"変換後");
}

TEST_F(WriteFormatsTest, NextHandlePassesOverUnwritableFormats) {
    const std::vector<StoredFormat> formats = {
        {"0x0081", {1}, 0x81}, {"CF_TEXT", {'a', 0}, 1}, {"0xC000", {1}, 0xC000}, {"CF_DIB", {}, 8}};
    std::span<const StoredFormat> rest(formats);
    // rest advances past each format it consumes. The first call skips 0x0081 and yields CF_TEXT.
    // The second skips 0xC000 and yields CF_DIB, with a one-byte block for its empty data. The
    // third finds nothing left.
    auto first = clipboard::next_clipboard_handle(rest);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->format, 1u);
    auto second = clipboard::next_clipboard_handle(rest);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->format, 8u);
    EXPECT_EQ(::GlobalSize(second->block.get()), 1u);
    EXPECT_FALSE(clipboard::next_clipboard_handle(rest));
}

TEST(ClipboardWriteErrorText, EachKind) {
    using Kind = ClipboardWriteError::Kind;
    EXPECT_EQ(clipboard::clipboard_write_error_text({Kind::NothingWritten}), "どの形式もクリップボードへ書けませんでした");
    EXPECT_EQ(clipboard::clipboard_write_error_text({Kind::NothingWrittenEmptied}),
              "どの形式もクリップボードへ書けませんでした（クリップボードは空になっています）");
    // The CannotUse text wraps a system error: a fixed opening phrase, then the code in
    // hexadecimal just before the full-width closing bracket.
    const auto cannot = clipboard::clipboard_write_error_text({Kind::CannotUse, win::SystemError::from_hresult(static_cast<int32_t>(0x80070005))});
    EXPECT_TRUE(cannot.starts_with("クリップボードを使えません（")) << cannot;
    EXPECT_TRUE(cannot.ends_with("(0x80070005)）")) << cannot;
    // Formatting through fmt gives the same text as clipboard_write_error_text.
    EXPECT_EQ(fmt::format("{}", ClipboardWriteError{Kind::NothingWritten}), "どの形式もクリップボードへ書けませんでした");
}

}  // namespace
