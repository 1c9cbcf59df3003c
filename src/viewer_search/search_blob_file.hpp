#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace search {

// A blob file open for reading, as the search worker sees it; the program
// reads from the folder `blobs`, tests from memory.
class BlobTextFile {
public:
    virtual ~BlobTextFile() = default;
    virtual std::optional<uint64_t> length() = 0;
    // The next bytes, at most `count`, into `out` (empty at the end); false
    // when the read fails. The caller keeps `out` for the next file: under
    // Wine, a buffer of each file's size taken and given back beside the
    // texts kept leaves the heap in pieces that each later taking searches.
    virtual bool read(std::size_t count, std::vector<uint8_t>& out) = 0;
};

// Opens a blob file by its name; nothing when it cannot be opened.
using BlobOpener = std::function<std::unique_ptr<BlobTextFile>(std::string_view name)>;

// The sizes of those of the named blob files that are there; nothing when
// that cannot be told (the folder cannot be read).
using BlobSizes = std::unordered_map<std::string, uint64_t>;
using BlobSizer = std::function<std::optional<BlobSizes>(std::span<const std::string> names)>;

}  // namespace search
