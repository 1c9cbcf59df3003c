#include "win/file_access.hpp"

#include <algorithm>
#include <limits>

#include <windows.h>

#include "utf/utf8.hpp"
#include "win/unique.hpp"

namespace win::file_access {

bool is_not_found(uint32_t code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

bool is_link_tag(uint32_t reparse_tag) { return IsReparseTagNameSurrogate(reparse_tag); }

namespace {

// The file's bytes, at most `limit`, read straight into `Bytes` (a byte
// vector or a string): a long history's index runs to megabytes, and every
// copy of it is memory touched afresh.
template <typename Bytes>
std::expected<Bytes, SystemError> read_into(const std::filesystem::path& path, uint64_t limit) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::unexpected(SystemError::last());
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) return std::unexpected(SystemError::last());

    Bytes out;
    out.resize(static_cast<size_t>(std::min<uint64_t>(limit, static_cast<uint64_t>(size.QuadPart))));
    size_t have = 0;
    // Read until the end rather than trusting the size: the file may change.
    // Past the size, reading goes through a small buffer, so that the one
    // read that finds the end makes the whole buffer neither grow nor move.
    uint8_t more[4096];
    for (;;) {
        const bool past_size = have == out.size();
        if (past_size && have >= limit) break;
        uint8_t* into = past_size ? more : reinterpret_cast<uint8_t*>(out.data()) + have;
        const DWORD want = static_cast<DWORD>(
            past_size ? std::min<uint64_t>(sizeof more, limit - have) : std::min<size_t>(out.size() - have, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.get(), into, want, &got, nullptr)) return std::unexpected(SystemError::last());
        if (got == 0) break;
        if (past_size) out.insert(out.end(), more, more + got);
        have += got;
    }
    out.resize(have);
    return out;
}

}  // namespace

std::expected<std::vector<uint8_t>, SystemError> read_up_to(const std::filesystem::path& path, uint64_t limit) {
    return read_into<std::vector<uint8_t>>(path, limit);
}

std::expected<std::optional<Facts>, SystemError> inspect(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        const SystemError error = SystemError::last();
        if (is_not_found(error.code())) return std::nullopt;
        return std::unexpected(error);
    }
    Facts facts;
    facts.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Only the directory listing tells the reparse tag. The name has no
        // wildcards: the attributes above were found for it.
        WIN32_FIND_DATAW found{};
        UniqueFind find(::FindFirstFileW(path.c_str(), &found));
        if (!find) return std::unexpected(SystemError::last());
        if (is_link_tag(found.dwReserved0)) facts.kind = Kind::Link;
    }
    if (facts.kind != Kind::Link && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) facts.kind = Kind::Folder;
    return facts;
}

std::expected<void, SystemError> create_folders(const std::filesystem::path& folder,
                                                std::vector<std::filesystem::path>* created) {
    const auto is_folder = [](const std::filesystem::path& p) {
        const DWORD attributes = ::GetFileAttributesW(p.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    std::vector<std::filesystem::path> missing;
    for (auto p = folder; !p.empty(); p = p.parent_path()) {
        const DWORD attributes = ::GetFileAttributesW(p.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) break;
            return std::unexpected(SystemError::from_win32(ERROR_ALREADY_EXISTS));
        }
        missing.push_back(p);
        if (p == p.parent_path()) break;  // a root that does not exist
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::CreateDirectoryW(it->c_str(), nullptr)) {
            if (created) created->push_back(*it);
            continue;
        }
        const SystemError error = SystemError::last();
        if (error.code() == ERROR_ALREADY_EXISTS && is_folder(*it)) continue;  // made meanwhile by someone else
        return std::unexpected(error);
    }
    return {};
}

std::string TextFileError::text() const {
    return system ? system->os_text() : std::string("stream did not contain valid UTF-8");
}

std::expected<std::optional<std::string>, TextFileError> read_text_file_if_exists(const std::filesystem::path& path) {
    auto text = read_into<std::string>(path, std::numeric_limits<uint64_t>::max());
    if (!text) {
        if (is_not_found(text.error().code())) return std::nullopt;
        return std::unexpected(TextFileError{text.error()});
    }
    if (!utf::is_valid_utf8(*text)) return std::unexpected(TextFileError{});
    return std::move(*text);
}

}  // namespace win::file_access
