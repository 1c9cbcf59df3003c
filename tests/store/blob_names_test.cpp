/*
 * Tests blob file names. blob_file_name builds them from an entry id, a number and an ending;
 * is_blob_file_name recognises that form; ascii_lowercase_name lowers ASCII letters only.
 * check_blob_names checks every row's blob and thumbnail names and fails with a parse error for
 * the named file.
 */
#include <gtest/gtest.h>

#include "store/blob_names.hpp"
#include "store_test_helpers.hpp"

namespace {

using namespace store;

constexpr const char* kU = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

std::string with_u(const char* rest) { return std::string(kU) + rest; }

TEST(BlobNames, WrittenNamesHaveTheBlobForm) {
    const auto id = *EntryId::parse(kU);
    EXPECT_EQ(blob_file_name(id, 0, BlobEnding::Bin), with_u("_0.bin"));
    EXPECT_EQ(blob_file_name(id, 12, BlobEnding::Webp), with_u("_12.webp"));
    EXPECT_EQ(blob_file_name(id, 3, BlobEnding::Thumb), with_u("_3.thumb.webp"));
}

TEST(BlobNames, RecognisesTheBlobForm) {
    // The whole name is uppercased, the id's hex digits included, and must still be recognised.
    std::string upper = with_u("_12.WEBP");
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The number after the underscore must be one or more ASCII digits, leading zeros allowed. The
    // ending must be exactly .bin, .webp or .thumb.webp, and the id must keep its hyphens and hex
    // digits.
    const struct {
        std::string name;
        bool blob;
    } cases[] = {
        {with_u("_0.bin"), true},
        {upper, true},
        {with_u("_3.thumb.webp"), true},
        {with_u("_007.bin"), true},
        {with_u("_.bin"), false},
        {with_u("_1a.bin"), false},
        {with_u("_1.png"), false},
        {with_u("_1.bin.tmp"), false},
        {with_u("_1.thumb.bin"), false},
        {with_u("-1.bin"), false},
        {"0f1e2d3c4b5a69788796a5b4c3d2e1f0_1.bin", false},
        {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg_1.bin", false},
        {with_u("_１.bin"), false},
        {"", false},
        {".bin", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_blob_file_name(c.name), c.blob) << c.name;
}

TEST(BlobNames, LowercasesAsciiOnly) {
    EXPECT_EQ(ascii_lowercase_name("ABC_Def.BIN"), "abc_def.bin");
    EXPECT_EQ(ascii_lowercase_name("日本ＡＢＣ"), "日本ＡＢＣ");
}

TEST(BlobNames, CheckRefusesNamesThatLeaveTheFolderOrReachADevice) {
    const std::vector<std::string> refused{
        "", ".", "..", "a/b", "a\\b", "C:x", "x:", std::string("a\0b", 3),
        // Reserved device names, with or without an ending, in any letter case.
        "CON", "con", "NUL.bin", "aux.thumb.webp", "PRN", "COM1", "COM1.bin", "com9.x", "LPT1", "lpt3.webp",
        "COM0", "COM\xC2\xB9", "conin$", "CONOUT$.bin", "CON .bin",
        // Windows drops a final dot or blank and would open another file.
        "name.", "name ", "..."};
    // Each refused name gives the same parse error, with the name inside the brackets of the
    // message.
    for (const auto& name : refused) {
        const std::vector<FormatMeta> rows{{"CF_TEXT", 1, name, 1, std::nullopt}};
        const auto result = check_blob_names("history.toml", rows);
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error(),
                  StoreError::parse("history.toml", "blob のファイル名が正しくありません（" + name + "）"));
    }
}

TEST(BlobNames, CheckAcceptsOtherShapes) {
    // Names that only resemble devices, such as CONSOLE, COM10 or nul_1.bin, pass. Each row also
    // uses the name as its thumbnail.
    const std::vector<std::string> accepted{"x",    "UPPER.BIN", "CONSOLE", "COM10", "LPT",          "nul_1.bin",
                                            "COMA", ".hidden",   "名前.bin", "a..b",  with_u("_0.bin")};
    for (const auto& name : accepted) {
        const std::vector<FormatMeta> rows{{"CF_TEXT", 1, name, 1, name}};
        EXPECT_TRUE(check_blob_names("pinned.toml", rows)) << name;
    }
}

// Rows are checked in order, blob before thumbnail. Row 2's empty thumbnail fails before row 3's
// "..", which is why the message shows empty brackets.
TEST(BlobNames, CheckTakesBlobBeforeThumbRowByRow) {
    const std::vector<FormatMeta> rows{
        {"CF_UNICODETEXT", 13, "ok_0.bin", 4, std::nullopt},
        {"CF_DIB", 8, "ok_1.webp", 40, std::string("")},
        {"CF_LOCALE", 16, "..", 4, std::nullopt},
    };
    const auto result = check_blob_names("pinned.toml", rows);
    ASSERT_FALSE(result);
    EXPECT_EQ(display(result.error()), "pinned.toml の書式が正しくありません（blob のファイル名が正しくありません（））");
}

}  // namespace
