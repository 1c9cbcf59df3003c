/*
 * Resolves the executable's folder, which serves as the data folder, and turns UTF-8 setting paths
 * into absolute paths on local drives. executable_path grows its buffer until the module name
 * fits, and exe_folder falls back to "." when it cannot get one. local_absolute_path joins a
 * relative path to that folder and expands it with the system's full-path call. It then refuses
 * double-separator forms and remote drives.
 */
#include "runtime/data_folder.hpp"

#include <string>

#include <windows.h>

#include "utf/wide.hpp"

namespace app {

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool starts_with_drive(std::wstring_view path) {
    return path.size() >= 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// A buffer that is too small makes the call return the size it needs, NUL included. A buffer that
// fits makes it return the length without the NUL, so a length below the buffer size means done.
// For a 600-unit result, the 512 buffer gets 601 back, and then the 601 buffer gets 600.
std::optional<std::wstring> full_path_name(const std::wstring& path) {
    std::wstring buffer(512, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);  // the call asked for this many units, its NUL included
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path folder_of_executable(const std::optional<std::filesystem::path>& exe) {
    if (!exe || !exe->has_filename()) return ".";
    return exe->parent_path();
}

std::expected<std::filesystem::path, win::SystemError> executable_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::unexpected(win::SystemError::last());
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        // Starting from MAX_PATH (260) and doubling, the sizes tried are 260, 520 and so on up to
        // 33280. A name still cut off at 33280 units is an error.
        if (buffer.size() >= 32768) return std::unexpected(win::SystemError::from_win32(ERROR_INSUFFICIENT_BUFFER));
        buffer.resize(buffer.size() * 2);
    }
}

std::filesystem::path exe_folder() {
    auto exe = executable_path();
    return folder_of_executable(exe ? std::optional(std::move(*exe)) : std::nullopt);
}

std::optional<std::filesystem::path> local_absolute_path(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    std::wstring path = utf::widen(text);

    // A path with neither a root nor a drive is relative to the data folder;
    // one with a drive but no separator (C:a.wav) is left to the system.
    if (!is_separator(path[0]) && !starts_with_drive(path)) {
        // When exe_folder falls back to ".", the joined path is resolved against the current
        // directory instead.
        path = (exe_folder() / std::filesystem::path(path)).wstring();
    }

    std::wstring absolute;
    if (path.starts_with(L"\\\\?\\")) {
        absolute = path;
    } else {
        auto full = full_path_name(path);
        if (!full) return std::nullopt;
        absolute = std::move(*full);
    }

    // A leading "\\" or "\?" covers network shares, device paths and verbatim paths. Verbatim
    // input skips expansion and is refused here as well.
    if (absolute.size() >= 2 && is_separator(absolute[0]) &&
        (is_separator(absolute[1]) || absolute[1] == L'?')) {
        return std::nullopt;
    }

    UINT drive_type;
    if (starts_with_drive(absolute)) {
        const std::wstring root{absolute[0], L':', L'\\'};
        drive_type = ::GetDriveTypeW(root.c_str());
    } else {
        drive_type = ::GetDriveTypeW(nullptr);
    }
    if (drive_type == DRIVE_REMOTE) return std::nullopt;
    return std::filesystem::path(absolute);
}

}  // namespace app
