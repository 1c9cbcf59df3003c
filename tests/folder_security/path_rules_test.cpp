/*
 * Table tests for the path helpers the folder check relies on: stripping the verbatim prefix off
 * drive paths, comparing two paths, recognising data file names and splitting a path into
 * components. Each row gives an input and the exact result, and the input is printed beside any
 * failure, so a changed rule shows up as a named row.
 */
#include "folder_security/path_rules.hpp"

#include <gtest/gtest.h>

namespace {

using namespace folder_security;

TEST(StripVerbatimDrive, Cases) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {R"(\\?\C:\Users\a\TAVIN)", R"(C:\Users\a\TAVIN)"},
        {R"(\\?\d:\)", R"(d:\)"},
        {R"(\\?\C:)", R"(C:\)"},
        {R"(\\?\C:\a\\b\)", R"(C:\a\b)"},
        {R"(\\?\C:\a\.\..\b)", R"(C:\a\.\..\b)"},
        {R"(\\?\UNC\server\share\x)", R"(\\?\UNC\server\share\x)"},
        {R"(\\?\Volume{0}\x)", R"(\\?\Volume{0}\x)"},
        {R"(\\?\1:\x)", R"(\\?\1:\x)"},
        {R"(\\?\C:x)", R"(\\?\C:x)"},
        {R"(C:\Program Files\TAVIN)", R"(C:\Program Files\TAVIN)"},
        {R"(\\server\share)", R"(\\server\share)"},
    };
    for (const Case& c : cases) EXPECT_EQ(strip_verbatim_drive(c.path), c.expected) << c.path;
}

// The folder check walks the path as Windows gave it: a name that is not
// valid UTF-16 (an unpaired surrogate) must reach the file system unchanged,
// not as U+FFFD from a trip through UTF-8.
TEST(StripVerbatimDrive, KeepsWhatIsNotValidUtf16) {
    // 0xD800 is a lone high surrogate; the wide overload must return it unchanged, both with and
    // without the prefix.
    const std::wstring odd = std::wstring(L"D:\\TAVIN") + wchar_t(0xD800);
    EXPECT_EQ(strip_verbatim_drive(std::wstring_view(L"\\\\?\\" + odd)), odd);
    EXPECT_EQ(strip_verbatim_drive(std::wstring_view(odd)), odd);
    EXPECT_EQ(strip_verbatim_drive(std::wstring_view(L"\\\\?\\C:\\a\\\\b\\")), L"C:\\a\\b");
}

// Case is folded by full Unicode upper-casing and trailing backslashes are ignored, but a forward
// slash is not taken for a backslash and a different drive letter never matches.
TEST(SamePath, IgnoresCaseAndTrailingBackslashes) {
    EXPECT_TRUE(same_path(R"(C:\TAVIN)", R"(c:\tavin\)"));
    EXPECT_TRUE(same_path(R"(C:\Straße)", R"(C:\STRASSE)"));  // full upper-casing: ß is SS
    EXPECT_TRUE(same_path(R"(C:\ДАННЫЕ\\)", R"(C:\данные)"));
    EXPECT_FALSE(same_path(R"(C:\TAVIN)", R"(D:\TAVIN)"));
    EXPECT_FALSE(same_path(R"(C:\TAVIN)", R"(C:\TAVIN2)"));
    EXPECT_FALSE(same_path(R"(C:\TAVIN)", R"(C:/TAVIN)"));
}

TEST(IsDataFileName, KnownNamesAndTheirTemporaries) {
    // Five fixed names match in any case, each allowing exactly one .tmp suffix. A doubled .tmp,
    // any other suffix, an extra leading letter and the empty name are all rejected.
    for (const char* name : {"config.toml", "history.toml", "pinned.toml", "panic.log", "shutdown.log", "CONFIG.TOML.TMP",
                             "History.Toml", "pinned.toml.tmp", "panic.log.TMP", "Shutdown.Log"}) {
        EXPECT_TRUE(is_data_file_name(name)) << name;
    }
    for (const char* name : {"config.toml.bak", "config.toml.tmp.tmp", "config.tmp", "settings.toml", ".tmp", "",
                             "history.toml~", "xconfig.toml", "shutdown.log.1"}) {
        EXPECT_FALSE(is_data_file_name(name)) << name;
    }
}

TEST(PathComponents, PrefixRootAndNames) {
    using V = std::vector<std::string_view>;
    // Output is the drive prefix, then "\" for the root, then the names. Empty names and "." are
    // dropped and a forward slash counts as a separator. The drive-relative C:a has no root entry,
    // and a UNC path starts with the root.
    EXPECT_EQ(path_components(R"(C:\a\\b\.\c\)"), (V{"C:", "\\", "a", "b", "c"}));
    EXPECT_EQ(path_components("C:/a/b"), (V{"C:", "\\", "a", "b"}));
    EXPECT_EQ(path_components("C:a"), (V{"C:", "a"}));
    EXPECT_EQ(path_components(R"(\\server\share)"), (V{"\\", "server", "share"}));
    EXPECT_EQ(path_components(""), V{});
}

}  // namespace
