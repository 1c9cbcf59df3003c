/*
 * Finds the user's temporary folder, refuses a picture folder that is or holds the data folder or
 * the executable, and deletes the program's own picture copies from it. Paths are compared only
 * after the system resolves them, with verbatim prefixes and trailing separators dropped. Removal
 * first lists the matching file names and closes the search, then deletes each one through a
 * handle that does not follow links, and only when that handle resolves to the folder's resolved
 * path plus the same name. empty_picture_folder also tries to remove the folder afterwards, while
 * remove_picture_copies removes only the named entries' files.
 */
#include "ops/temp_folder.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <windows.h>

#include "runtime/data_folder.hpp"
#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "win/final_path.hpp"
#include "win/file_access.hpp"
#include "win/unique.hpp"

namespace ops {
namespace {

using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);

// Windows before 10 build 20348, and Wine 8, lack GetTempPath2W.
GetTempPath2Function get_temp_path2() {
    // Looked up once, on the first call; it stays null where kernel32 has no such export.
    static const auto function = reinterpret_cast<GetTempPath2Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    return function;
}

DWORD temp_path(DWORD size, wchar_t* buffer) {
    // Both calls take the same arguments and return the same kind of length, so callers never need
    // to know which one ran.
    if (const auto function = get_temp_path2()) return function(size, buffer);
    return ::GetTempPathW(size, buffer);
}

std::wstring without_trailing_separators(std::wstring text) {
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    return text;
}

// The path as the system resolves it (links and short names followed) when
// it exists, else as written made absolute; without a verbatim prefix or a
// trailing separator, so that both forms compare alike.
std::wstring comparable_path(const std::filesystem::path& path) {
    // final_path fails for a path that does not exist. The absolute form is then used, and if that
    // fails too the result may be empty.
    std::wstring text = win::final_path(path.native()).value_or(L"");
    if (text.empty()) {
        std::error_code ignored;
        text = win::without_verbatim_prefix(std::filesystem::absolute(path, ignored).native());
    }
    return without_trailing_separators(std::move(text));
}

// `inner` is `outer` or lies somewhere inside it.
bool is_same_or_inside(std::wstring_view inner, std::wstring_view outer) {
    // The prefix test ignores letter case. With outer "C:\Tmp", the inner "C:\TmpX" fails at 'X'
    // and "C:\Tmp\TAVIN" passes. With outer "C:\", any name right after the root counts as inside.
    if (inner.size() < outer.size() || !win::same_name(inner.substr(0, outer.size()), outer)) return false;
    if (inner.size() == outer.size()) return true;
    const wchar_t next = inner[outer.size()];
    return next == L'\\' || next == L'/' || outer.ends_with(L'\\');
}

}  // namespace

std::filesystem::path user_temp_folder() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        // A length below the buffer size is the string length without its terminator. A larger one
        // is the size needed with the terminator, so the buffer grows and the call is repeated.
        // Zero means failure, which gives an empty path.
        const DWORD length = temp_path(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return {};
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(length + 1);
    }
}

std::filesystem::path actions_temp_folder() {
    const auto base = user_temp_folder();
    // An empty path is passed through, so usable_picture_folder reports kNoPictureFolder.
    if (base.empty()) return {};
    return base / L"TAVIN";
}

bool folder_holds_what_is_not_ours(const std::filesystem::path& folder, const std::filesystem::path& data_folder,
                                   const std::filesystem::path& executable) {
    const auto outer = comparable_path(folder);
    // A folder that resolves to nothing is treated as holding nothing.
    if (outer.empty()) return false;
    for (const auto& inner : {data_folder, executable}) {
        // An empty path is skipped, as happens when the executable's path is not known.
        if (!inner.empty() && is_same_or_inside(comparable_path(inner), outer)) return true;
    }
    return false;
}

std::expected<PictureFolder, std::string> usable_picture_folder(const std::filesystem::path& folder,
                                                                const std::filesystem::path& data_folder) {
    if (folder.empty()) return std::unexpected(std::string(kNoPictureFolder));
    if (!folder_holds_what_is_not_ours(folder, data_folder, app::executable_path().value_or(std::filesystem::path{})))
        return PictureFolder(folder);
    return std::unexpected(fmt::format(
        "一時フォルダ {} はデータフォルダか TAVIN.exe を含むため、画像を書き出すのに使えません（環境変数 TEMP "
        "を確かめてください）",
        utf::narrow(folder.native())));
}

std::optional<store::EntryId> picture_copy_entry(std::string_view name) {
    // A name is "{36-char id}-{36-char id}{ext}". For ".bmp" that is 36 + 1 + 36 + 4 = 77
    // characters, and the extension starts at 73, so the size must be above 73.
    constexpr size_t kIdLength = 36;
    if (name.size() <= 2 * kIdLength + 1 || name[kIdLength] != '-') return std::nullopt;
    const auto rest = name.substr(2 * kIdLength + 1);
    if (rest != ".bmp" && rest != ".webp") return std::nullopt;
    // The second id only has to parse; the entry is always the first.
    if (!store::EntryId::parse(name.substr(kIdLength + 1, kIdLength))) return std::nullopt;
    return store::EntryId::parse(name.substr(0, kIdLength));
}

namespace {

enum class Removed { Yes, Missing, NotAPlainFile };

// Removes the file through a handle to what the system resolves the path
// to, and only when that is the file at `resolved` itself: a link of either
// kind, marked or not, is left alone with what it points to. Deleting the
// opened handle (not the path) leaves no moment in which the name could be
// turned into a link.
std::expected<Removed, win::SystemError> remove_plain_file(const std::filesystem::path& path,
                                                           std::wstring_view resolved) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, and
    // BACKUP_SEMANTICS lets a directory open too, so the attribute test below can turn it away.
    win::UniqueFile file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        const auto error = win::SystemError::last();
        // A file that is already gone counts as Missing, not as a failure.
        if (win::file_access::is_not_found(error.code())) return Removed::Missing;
        return std::unexpected(error);
    }
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic))
        return std::unexpected(win::SystemError::last());
    if (basic.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return Removed::NotAPlainFile;
    const auto final = win::final_path_of(file.get());
    if (!final || !win::same_name(*final, resolved)) return Removed::NotAPlainFile;
    // A read-only file cannot be marked for deletion, so that attribute is cleared first. Zero in
    // FILE_BASIC_INFO means "leave unchanged", so NORMAL stands in for it. A failure here is
    // ignored; it then shows up when the deletion is set.
    if (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        basic.FileAttributes &= ~DWORD{FILE_ATTRIBUTE_READONLY};
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
    }
    // The file goes when the handle closes, as the function returns.
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition))
        return std::unexpected(win::SystemError::last());
    return Removed::Yes;
}

// Removes the pictures whose entry `wanted` accepts. False when the folder
// is missing.
template <typename Wanted>
bool remove_pictures(const std::filesystem::path& folder, Wanted wanted) {
    const auto resolved = win::final_path(folder.native());
    // A missing folder returns false silently. One that exists but cannot be resolved is reported.
    if (!resolved) {
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            utf::write_stderr_line(fmt::format("一時フォルダ {} を消しきれませんでした: {}", utf::narrow(folder.native()),
                                               resolved.error()));
        return false;
    }
    const std::wstring base = without_trailing_separators(*resolved);
    WIN32_FIND_DATAW found{};
    win::UniqueFind find(::FindFirstFileW((folder / L"*").c_str(), &found));
    // A search that finds nothing still counts as a present folder.
    if (!find) return true;
    std::vector<std::wstring> names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const auto entry = picture_copy_entry(utf::narrow(found.cFileName));
        if (entry && wanted(*entry)) names.emplace_back(found.cFileName);
    } while (::FindNextFileW(find.get(), &found));
    // The search is closed before any deletion, so no file is removed while the folder is being
    // listed.
    find.reset();
    for (const auto& name : names) {
        const auto path = folder / name;
        // The expected path is built from the resolved folder, so a name that resolves elsewhere
        // comes back as NotAPlainFile. Missing is passed over without a message.
        const auto removed = remove_plain_file(path, base + L"\\" + name);
        if (!removed) {
            utf::write_stderr_line(fmt::format("一時ファイル {} を消せませんでした: {}", utf::narrow(path.native()),
                                               removed.error().os_text()));
        } else if (*removed == Removed::NotAPlainFile) {
            utf::write_stderr_line(fmt::format("一時ファイル {} はほかの場所を指すため、消しません",
                                               utf::narrow(path.native())));
        }
    }
    return true;
}

// Whether the folder is a folder of its own, not a link to another.
bool is_plain_folder(const std::filesystem::path& folder) {
    const auto own = win::final_path(folder.native());
    const auto parent = win::final_path(folder.parent_path().native());
    // A junction or symbolic link to another place resolves to a path other than its resolved
    // parent plus its own name, so it is never removed.
    return own && parent &&
           win::same_name(without_trailing_separators(*own),
                                   without_trailing_separators(*parent) + L"\\" + folder.filename().native());
}

}  // namespace

void empty_picture_folder(const PictureFolder& pictures, const std::vector<store::EntryId>& keep) {
    const auto& folder = pictures.path();
    const bool present =
        remove_pictures(folder, [&](const store::EntryId& e) { return std::ranges::find(keep, e) == keep.end(); });
    // RemoveDirectoryW removes only an empty folder; kept pictures or foreign files make it fail.
    if (!present || !is_plain_folder(folder) || ::RemoveDirectoryW(folder.c_str())) return;
    const auto error = win::SystemError::last();
    // A folder that still holds files, or is already gone, is the expected result and is not
    // reported.
    if (error.code() == ERROR_DIR_NOT_EMPTY || win::file_access::is_not_found(error.code())) return;
    utf::write_stderr_line(
        fmt::format("一時フォルダ {} を消しきれませんでした: {}", utf::narrow(folder.native()), error.os_text()));
}

void remove_picture_copies(const PictureFolder& folder, const std::vector<store::EntryId>& entries) {
    // An empty list returns before the folder is touched.
    if (entries.empty()) return;
    remove_pictures(folder.path(), [&](const store::EntryId& e) { return std::ranges::find(entries, e) != entries.end(); });
}

}  // namespace ops
