/*
 * Wraps the Win32 file calls the walk needs. probe_path and list_folder read attributes and
 * listings, recording every failure except not-found. is_absent, parent_folder and join_path
 * supply the path tests and path arithmetic.
 */
#include "folder_security/path_probe.hpp"

#include <filesystem>

#include <windows.h>

#include "win/system_error.hpp"
#include "win/unique.hpp"
#include "utf/wide.hpp"

namespace folder_security {

namespace {

bool is_not_found(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

void record_error(const std::wstring& path, DWORD error, FolderCheckReport& report) {
    report.unchecked.push_back(new_unchecked_error(utf::narrow(path), win::SystemError::from_win32(error).os_text()));
}

}  // namespace

std::optional<uint32_t> probe_path(const std::wstring& path, FolderCheckReport& report) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return data.dwFileAttributes;
    const DWORD error = ::GetLastError();
    if (!is_not_found(error)) record_error(path, error, report);
    return std::nullopt;
}

bool is_absent(const std::wstring& path) {
    // The attributes are read afresh, so a caller that needs the original error must take it
    // before calling this.
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && is_not_found(::GetLastError());
}

std::vector<FolderEntry> list_folder(const std::wstring& folder, FolderCheckReport& report) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data{};
    win::UniqueFind find(::FindFirstFileW(join_path(folder, L"*").c_str(), &data));
    if (!find) {
        // The error is taken before is_absent, whose own call would overwrite it.
        const DWORD error = ::GetLastError();
        // An empty root has not even "." to list; a folder that vanished is skipped.
        if (error != ERROR_FILE_NOT_FOUND && !is_absent(folder)) record_error(folder, error, report);
        return entries;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = join_path(folder, name);
        // Each entry is probed again, and one that vanished since the listing is dropped.
        if (auto attributes = probe_path(path, report)) entries.push_back({std::move(path), name, *attributes});
    } while (::FindNextFileW(find.get(), &data));
    // A listing that breaks off cannot be resumed; what was read is still checked.
    if (const DWORD error = ::GetLastError(); error != ERROR_NO_MORE_FILES) record_error(folder, error, report);
    return entries;
}

std::optional<std::wstring> parent_folder(const std::wstring& path) {
    const std::filesystem::path p(path);
    if (!p.has_relative_path()) return std::nullopt;
    // A trailing separator leaves no file name, so the parent is taken twice: "C:\data\app\" and
    // "C:\data\app" both give "C:\data". "C:\" has no relative path and gives nothing.
    std::filesystem::path parent = p.has_filename() ? p.parent_path() : p.parent_path().parent_path();
    if (parent.empty()) return std::nullopt;
    return parent.wstring();
}

std::wstring join_path(const std::wstring& folder, const std::wstring& name) {
    // A folder that is empty or ends in a separator is joined without adding another backslash.
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder + name;
    return folder + L'\\' + name;
}

}  // namespace folder_security
