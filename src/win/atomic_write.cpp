#include "win/atomic_write.hpp"

#include <algorithm>

#include <windows.h>

#include "win/unique.hpp"

namespace win {

std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::filesystem::path temp = path;
    temp += L".tmp";

    UniqueFile file(::CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::unexpected(SystemError::last());

    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) return std::unexpected(SystemError::last());
        if (written == 0) return std::unexpected(SystemError::from_win32(ERROR_WRITE_FAULT));
        bytes = bytes.subspan(written);
    }
    if (!::FlushFileBuffers(file.get())) return std::unexpected(SystemError::last());
    file.reset();

    if (!::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return std::unexpected(SystemError::last());
    return {};
}

}  // namespace win
