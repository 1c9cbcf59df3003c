#include "clipboard/format_names.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using clipboard::format_id;
using clipboard::format_name;

TEST(FormatNames, ReadSide) {
    for (uint32_t never : {2u, 3u, 9u, 14u, 130u, 131u, 142u}) EXPECT_EQ(format_name(never), std::nullopt) << never;
    EXPECT_EQ(format_name(10), "CF_PENDATA");
    EXPECT_EQ(format_name(13), "CF_UNICODETEXT");
    EXPECT_EQ(format_name(129), "0x0081");

    const UINT registered = ::RegisterClipboardFormatW(L"TAVIN テスト形式");
    ASSERT_NE(registered, 0u);
    EXPECT_EQ(format_name(registered), "TAVIN テスト形式");
}

TEST(FormatNames, WriteSide) {
    EXPECT_EQ(format_id("CF_UNICODETEXT"), 13u);
    EXPECT_EQ(format_id("CF_DIB"), 8u);
    EXPECT_EQ(format_id("0x00C1"), std::nullopt);
    EXPECT_EQ(format_id("0x"), std::nullopt);

    // Registered names go back registered, whatever number they had when read.
    EXPECT_EQ(format_id("TAVIN テスト形式"), ::RegisterClipboardFormatW(L"TAVIN テスト形式"));
    EXPECT_EQ(format_id("0X00C1"), ::RegisterClipboardFormatW(L"0X00C1"));
    EXPECT_EQ(format_id("cf_unicodetext"), ::RegisterClipboardFormatW(L"cf_unicodetext"));
}

TEST(FormatNames, HandleFormatNamesNeverYieldHandleNumbers) {
    // A program may register a format called "CF_BITMAP"; its captured bytes
    // go back under that registered format, never as a GDI handle format.
    for (const char* name : {"CF_BITMAP", "CF_METAFILEPICT", "CF_PALETTE", "CF_ENHMETAFILE"}) {
        SCOPED_TRACE(name);
        const auto id = format_id(name);
        ASSERT_TRUE(id);
        EXPECT_GE(*id, 0xC000u);
        EXPECT_EQ(format_name(*id), name);
    }
}

}  // namespace
