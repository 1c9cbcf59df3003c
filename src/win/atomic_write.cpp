/*
 * Carries out AtomicFileWrite in a fixed order: begin creates the sibling ".tmp" file, write
 * pushes bytes into it, and finish flushes it and renames it over the target; write_file_atomic
 * runs the three in that order. Creating the file and renaming it both go through
 * retry_while_held, and until_ keeps begin's deadline so that finish uses the same one.
 */
#include "win/atomic_write.hpp"

#include <algorithm>

#include <windows.h>

namespace win {

std::expected<AtomicFileWrite, SystemError> AtomicFileWrite::begin(const std::filesystem::path& path,
                                                                  std::optional<HeldFileClock::time_point> until) {
    std::filesystem::path temp = path;
    temp += L".tmp";
    UniqueFile file;
    const auto created = retry_while_held(
        [&]() -> std::expected<void, SystemError> {
            // CREATE_ALWAYS truncates a ".tmp" file left by an earlier failed write, so its old
            // bytes never reach the target.
            file = UniqueFile(::CreateFileW(temp.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file) return std::unexpected(SystemError::last());
            return {};
        },
        temp, until);
    if (!created) return std::unexpected(created.error());
    return AtomicFileWrite(path, std::move(temp), std::move(file), until);
}

std::expected<void, SystemError> AtomicFileWrite::write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a DWORD count, so the span goes in stretches of at most 1 GiB (1u <<
        // 30); a 3 GiB span takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr)) return std::unexpected(SystemError::last());
        // A call that succeeds but writes nothing would repeat forever, so it counts as a write
        // fault.
        if (written == 0) return std::unexpected(SystemError::from_win32(ERROR_WRITE_FAULT));
        bytes = bytes.subspan(written);
    }
    return {};
}

std::expected<void, SystemError> AtomicFileWrite::finish() {
    // The data reaches the disk before the rename, so the target's name never points at content
    // that is still only cached.
    if (!::FlushFileBuffers(file_.get())) return std::unexpected(SystemError::last());
    file_.reset();
    return retry_while_held(
        [&]() -> std::expected<void, SystemError> {
            if (!::MoveFileExW(temp_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING))
                return std::unexpected(SystemError::last());
            return {};
        },
        path_, until_);
}

std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                                   std::optional<HeldFileClock::time_point> until) {
    auto file = AtomicFileWrite::begin(path, until);
    if (!file) return std::unexpected(file.error());
    // A failed write returns before finish, so the target keeps its old content and the partial
    // ".tmp" file stays.
    if (auto written = file->write(bytes); !written) return written;
    return file->finish();
}

}  // namespace win
