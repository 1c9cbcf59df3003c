/*
 * Checks how the executable's folder is found and how a configured path becomes a local absolute
 * path. Relative inputs resolve against that folder, while empty, NUL-bearing, network, verbatim
 * and device paths are refused. One test compares the result against the running test executable's
 * own path.
 */
#include "runtime/data_folder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(ExeFolder, FolderPartOfTheExecutablePath) {
    struct Case {
        std::optional<fs::path> exe;
        fs::path folder;
    };
    // A bare file name has an empty parent and yields an empty path, while a drive root or no path
    // at all yields the current folder ".".
    const Case cases[] = {
        {fs::path(L"C:\\Tools\\Clip\\TAVIN.exe"), fs::path(L"C:\\Tools\\Clip")},
        {fs::path(L"TAVIN.exe"), fs::path()},
        {fs::path(L"C:\\"), fs::path(L".")},
        {std::nullopt, fs::path(L".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe ? c.exe->string() : "no path");
        EXPECT_EQ(app::folder_of_executable(c.exe), c.folder);
    }
}

TEST(ExeFolder, IsTheFolderOfThisExecutable) {
    // Passing no module asks the system for the path of the running executable.
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const auto folder = app::exe_folder();
    // The folder joined with the executable's file name must rebuild the exact reported path.
    EXPECT_EQ(folder / fs::path(self).filename(), fs::path(self));
}

TEST(LocalAbsolutePath, ResolvesLocalPathsAndRefusesTheOthers) {
    // Expected results are built from the executable's folder, so that is where relative inputs
    // must resolve.
    const auto base = app::exe_folder().wstring();
    struct Case {
        const char* name;
        std::string input;
        std::optional<std::wstring> expected;
    };
    // Dot-dot is collapsed and forward slashes become backslashes; each case beginning with two
    // separators is refused. The NUL case uses the length-taking string constructor so the
    // embedded NUL survives.
    const Case cases[] = {
        {"relative to the data folder", "a.wav", base + L"\\a.wav"},
        {"relative with dot-dot", "sounds\\..\\b.wav", base + L"\\b.wav"},
        {"absolute stays", "C:\\Windows\\Media\\chimes.wav", L"C:\\Windows\\Media\\chimes.wav"},
        {"forward slashes", "C:/Windows/a.wav", L"C:\\Windows\\a.wav"},
        {"empty", "", std::nullopt},
        {"NUL inside", std::string("a\0b.wav", 7), std::nullopt},
        {"UNC share", "\\\\server\\share\\a.wav", std::nullopt},
        {"UNC with slashes", "//server/share/a.wav", std::nullopt},
        {"verbatim", "\\\\?\\C:\\a.wav", std::nullopt},
        {"device", "\\\\.\\COM1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = app::local_absolute_path(c.input);
        // ASSERT, so a mismatch stops before an empty expected value is dereferenced.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) {
            EXPECT_EQ(result->wstring(), *c.expected);
        }
    }
}

TEST(LocalAbsolutePath, DriveWithoutSeparatorIsLeftToTheSystem) {
    // A drive-relative path depends on that drive's current folder, so only the drive prefix and
    // the file name are checked.
    const auto result = app::local_absolute_path("C:a.wav");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->wstring().starts_with(L"C:\\")) << result->string();
    EXPECT_TRUE(result->wstring().ends_with(L"\\a.wav")) << result->string();
}

}  // namespace
