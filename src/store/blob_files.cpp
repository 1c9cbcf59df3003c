/*
 * Reads, writes, lists and deletes files in the blobs folder under the data folder. Every routine
 * that takes a name builds its path through blob_path, which refuses an unsafe name with
 * ERROR_INVALID_NAME before any file call. Windows errors become StoreError through io_error,
 * except in remove_blob, which returns the system error itself. Writes go through
 * write_file_atomic, and reads stop at the caller's limit.
 */
#include "store/blob_files.hpp"

#include <windows.h>

#include "store/blob_names.hpp"
#include "store/io_error.hpp"
#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "win/atomic_write.hpp"
#include "win/file_access.hpp"
#include "win/unique.hpp"

namespace store {
namespace {

// The name is widened from UTF-8 only after the check, so a refused name never becomes a path.
std::expected<std::filesystem::path, win::SystemError> blob_path(const std::filesystem::path& data_dir, std::string_view name) {
    if (!is_safe_blob_name(name)) return std::unexpected(win::SystemError::from_win32(ERROR_INVALID_NAME));
    return blob_folder(data_dir) / utf::widen(name);
}

}  // namespace

std::filesystem::path blob_folder(const std::filesystem::path& data_dir) { return data_dir / utf::widen(kBlobFolder); }

std::expected<void, StoreError> write_blob(const std::filesystem::path& data_dir, std::string_view name,
                                           std::span<const uint8_t> bytes) {
    const auto path = blob_path(data_dir, name);
    if (!path) return std::unexpected(io_error(path.error()));
    if (auto written = win::write_file_atomic(*path, bytes); !written) return std::unexpected(io_error(written.error()));
    return {};
}

std::expected<std::vector<uint8_t>, StoreError> read_blob(const std::filesystem::path& data_dir, std::string_view name,
                                                          uint64_t limit) {
    const auto path = blob_path(data_dir, name);
    if (!path) return std::unexpected(io_error(path.error()));
    auto bytes = win::file_access::read_up_to(*path, limit);
    if (!bytes) return std::unexpected(io_error(bytes.error()));
    return std::move(*bytes);
}

std::expected<bool, StoreError> blob_file_exists(const std::filesystem::path& data_dir, std::string_view name) {
    const auto path = blob_path(data_dir, name);
    if (!path) return std::unexpected(io_error(path.error()));
    const auto facts = win::file_access::inspect(*path);
    if (!facts) return std::unexpected(io_error(facts.error()));
    // An empty result from inspect counts as missing and gives false. Otherwise the kind decides,
    // so a folder gives false as well.
    return *facts && (*facts)->kind == win::file_access::Kind::File;
}

std::expected<void, StoreError> visit_blob_dir(const std::filesystem::path& data_dir,
                                               const std::function<bool(const BlobDirEntry&)>& visit) {
    // The pattern lists every entry of the folder. If FindFirstFileW fails, for example on a
    // missing folder, its error is returned.
    const std::filesystem::path pattern = blob_folder(data_dir) / L"*";
    WIN32_FIND_DATAW found{};
    win::UniqueFind find(::FindFirstFileW(pattern.c_str(), &found));
    if (!find) return std::unexpected(io_error(win::SystemError::last()));

    for (;;) {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            // An entry is a link only when it has the reparse attribute and is_link_tag accepts
            // its reparse tag, so other reparse points are listed as not links.
            const bool reparse = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
            // The size is rebuilt from its two 32-bit halves: a high half of 1 and a low half of 5
            // give 4294967301.
            const BlobDirEntry entry{utf::narrow(name),
                                     (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                                     (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                     reparse && win::file_access::is_link_tag(found.dwReserved0)};
            // When visit returns false, the listing ends with success.
            if (!visit(entry)) return {};
        }
        if (!::FindNextFileW(find.get(), &found)) {
            const win::SystemError error = win::SystemError::last();
            // ERROR_NO_MORE_FILES is the normal end. Any other failure ends the listing with that
            // error, after the entries already handed to visit.
            if (error.code() == ERROR_NO_MORE_FILES) return {};
            return std::unexpected(io_error(error));
        }
    }
}

std::expected<void, win::SystemError> remove_blob(const std::filesystem::path& data_dir, std::string_view name) {
    const auto path = blob_path(data_dir, name);
    if (!path) return std::unexpected(path.error());
    if (::DeleteFileW(path->c_str())) return {};
    const win::SystemError error = win::SystemError::last();
    // A file that is already gone counts as removed, so deleting the same name twice succeeds.
    if (win::file_access::is_not_found(error.code())) return {};
    return std::unexpected(error);
}

void remove_blobs_quietly(const std::filesystem::path& data_dir, const std::vector<std::string>& names) {
    // Each result is discarded, so one failure does not stop the names after it.
    for (const auto& name : names) (void)remove_blob(data_dir, name);
}

void remove_format_blobs(const std::filesystem::path& data_dir, const std::vector<FormatMeta>& formats) {
    // A file that cannot be deleted must not keep the ones after it: each is
    // tried, and each failure is told.
    const auto remove_if_present = [&](const std::string& name) {
        const auto path = blob_path(data_dir, name);
        // The name is skipped silently when it is refused or when GetFileAttributesW fails, as it
        // does for a missing file. Only a file that is there but cannot be deleted is reported.
        if (!path || ::GetFileAttributesW(path->c_str()) == INVALID_FILE_ATTRIBUTES) return;
        if (const auto removed = remove_blob(data_dir, name); !removed)
            utf::write_stderr_line("blobの削除に失敗: " + display(io_error(removed.error())));
    };
    for (const auto& format : formats) {
        remove_if_present(format.blob);
        // The thumbnail is tried even when deleting the blob failed.
        if (format.thumb) remove_if_present(*format.thumb);
    }
}

}  // namespace store
