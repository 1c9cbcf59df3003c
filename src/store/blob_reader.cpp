/*
 * Holds one open handle on a blob file for reads from its current position. open checks the name
 * before CreateFileW. read_into loops ReadFile in pieces of at most 1 GiB, so counts beyond the
 * DWORD range still work, and the public reads are built on it. All reads share the file position,
 * so reading from the start again needs rewind.
 */
#include "store/blob_reader.hpp"

#include <algorithm>
#include <new>

#include <windows.h>

#include "store/blob_files.hpp"
#include "store/blob_names.hpp"
#include "utf/wide.hpp"

namespace store {
namespace {

// This is 1 GiB, which stays below the DWORD maximum, so every ReadFile request fits its DWORD
// count.
constexpr DWORD kChunk = 1u << 30;

}  // namespace

std::optional<BlobReader> BlobReader::open(const std::filesystem::path& data_dir, std::string_view name) {
    if (!is_safe_blob_name(name)) return std::nullopt;
    const auto path = blob_folder(data_dir) / utf::widen(name);
    win::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    return BlobReader(std::move(file));
}

std::optional<uint64_t> BlobReader::length() const {
    LARGE_INTEGER size{};
    // A failed call or a negative size gives nothing.
    if (!::GetFileSizeEx(file_.get(), &size) || size.QuadPart < 0) return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

std::optional<size_t> BlobReader::read_into(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(kChunk, count - done));
        DWORD got = 0;
        if (!::ReadFile(file_.get(), out + done, want, &got, nullptr)) return std::nullopt;
        // A read of zero bytes is the end of the file, so done can stay below count.
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::optional<std::vector<uint8_t>> BlobReader::read_up_to(size_t count) {
    std::vector<uint8_t> out;
    if (!read_up_to(count, out)) return std::nullopt;
    return out;
}

bool BlobReader::read_up_to(size_t count, std::vector<uint8_t>& out) {
    // The buffer is sized to count first and then shrunk to what was read. If the read fails, it
    // keeps the full size.
    out.resize(count);
    const auto got = read_into(out.data(), count);
    if (!got) return false;
    out.resize(*got);
    return true;
}

bool BlobReader::rewind() {
    LARGE_INTEGER zero{};
    return ::SetFilePointerEx(file_.get(), zero, nullptr, FILE_BEGIN) != 0;
}

std::optional<std::vector<uint8_t>> BlobReader::read_exactly(uint64_t length) {
    // A length beyond the vector's max_size is refused before any allocation is tried.
    if (length > std::vector<uint8_t>().max_size()) return std::nullopt;
    std::vector<uint8_t> out;
    try {
        out.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        // A recorded size no memory can hold is data that cannot be loaded,
        // not a failure of the program.
        return std::nullopt;
    }
    const auto got = read_into(out.data(), out.size());
    if (!got || *got != out.size()) return std::nullopt;
    uint8_t extra = 0;
    // The extra read must return zero bytes. A file that grew past length gives nothing, even
    // though the buffer was filled.
    const auto more = read_into(&extra, 1);
    if (!more || *more != 0) return std::nullopt;
    return out;
}

}  // namespace store
