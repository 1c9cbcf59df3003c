#include "ops/temp_folder.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <windows.h>

#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "win/file_access.hpp"
#include "win/unique.hpp"

namespace ops {
namespace {

using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);

// Windows before 10 build 20348, and Wine 8, lack GetTempPath2W.
GetTempPath2Function get_temp_path2() {
    static const auto function = reinterpret_cast<GetTempPath2Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    return function;
}

DWORD temp_path(DWORD size, wchar_t* buffer) {
    if (const auto function = get_temp_path2()) return function(size, buffer);
    return ::GetTempPathW(size, buffer);
}

bool is_plain_folder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Missing counts as removed.
std::expected<void, win::SystemError> succeeded_or_missing(BOOL done) {
    if (done) return {};
    const auto error = win::SystemError::last();
    if (win::file_access::is_not_found(error.code())) return {};
    return std::unexpected(error);
}

// A file, or a link of either kind: the link itself goes, never what it
// points to.
std::expected<void, win::SystemError> remove_single(const std::filesystem::path& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return succeeded_or_missing(::RemoveDirectoryW(path.c_str()));
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return succeeded_or_missing(::DeleteFileW(path.c_str()));
}

void note(std::optional<win::SystemError>& first, const std::expected<void, win::SystemError>& result) {
    if (!result && !first) first = result.error();
}

// Empties a plain folder, depth first.
void empty_folder(const std::filesystem::path& folder, std::optional<win::SystemError>& first) {
    WIN32_FIND_DATAW found{};
    win::UniqueFind find(::FindFirstFileW((folder / L"*").c_str(), &found));
    if (!find) {
        note(first, succeeded_or_missing(FALSE));
        return;
    }
    std::vector<std::pair<std::wstring, DWORD>> entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") entries.emplace_back(name, found.dwFileAttributes);
    } while (::FindNextFileW(find.get(), &found));
    find.reset();

    for (const auto& [name, attributes] : entries) {
        const auto child = folder / name;
        if (is_plain_folder(attributes)) {
            empty_folder(child, first);
            note(first, succeeded_or_missing(::RemoveDirectoryW(child.c_str())));
        } else {
            note(first, remove_single(child, attributes));
        }
    }
}

}  // namespace

std::filesystem::path user_temp_folder() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = temp_path(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return {};
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(length + 1);
    }
}

std::filesystem::path actions_temp_folder() {
    const auto base = user_temp_folder();
    if (base.empty()) return {};
    return base / L"TAVIN";
}

std::expected<void, win::SystemError> remove_folder_tree(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return succeeded_or_missing(FALSE);
    if (!is_plain_folder(attributes)) return remove_single(folder, attributes);

    std::optional<win::SystemError> first;
    empty_folder(folder, first);
    if (first) return std::unexpected(*first);
    return succeeded_or_missing(::RemoveDirectoryW(folder.c_str()));
}

void clear_temp_folder(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    if (auto removed = remove_folder_tree(folder); !removed) {
        utf::write_stderr_line(fmt::format("一時フォルダ {} を消しきれませんでした: {}", utf::narrow(folder.native()),
                                           removed.error().os_text()));
    }
}

}  // namespace ops
