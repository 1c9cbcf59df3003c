#pragma once

#include <atomic>
#include <chrono>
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

// Lets a search that looks for its first rows go before the listing of the
// folder `blobs` and the reading ahead, which run beside it in the same
// process: on a busy machine they took the processor and Wine's server from
// them. Those wait their turn while a search holds it and for a moment
// after, while the rows are drawn.
class FirstRowsTurn {
public:
    void hold() { held_.store(true); }
    void release(std::chrono::milliseconds grace) {
        until_.store((std::chrono::steady_clock::now() + grace).time_since_epoch().count());
        held_.store(false);
    }
    bool held() const {
        return held_.load() || std::chrono::steady_clock::now().time_since_epoch().count() < until_.load();
    }

private:
    std::atomic<bool> held_ = false;
    std::atomic<std::chrono::steady_clock::rep> until_ = 0;
};

// The sizes of those of the named blob files that are there; nothing when
// that cannot be told (the folder cannot be read).
using BlobSizes = std::unordered_map<std::string, uint64_t>;
using BlobSizer = std::function<std::optional<BlobSizes>(std::span<const std::string> names)>;

}  // namespace search
