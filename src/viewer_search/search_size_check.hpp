#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/entry_id.hpp"
#include "viewer_search/first_rows_turn.hpp"
#include "viewer_search/search_blob_file.hpp"
#include "viewer_search/search_readers.hpp"

namespace search {

// Whether the files that the entries' previews stand for are there with the
// sizes saved for them, told on a thread of its own: under Wine a listing of
// the folder `blobs` takes a good part of a second at tens of thousands of
// texts, and no keystroke waits for it meanwhile. Without a thread it is
// told at once, on the caller's.
class SizeCheck {
public:
    struct File {
        store::EntryId id;
        std::string blob;
        uint64_t size = 0;  // as saved with the entry
    };

    // On a thread of its own, it begins once `turn` is not held.
    SizeCheck(const BlobSizer& sizer, std::vector<File> files, const StartThread& start_thread,
              std::shared_ptr<const FirstRowsTurn> turn = nullptr);
    ~SizeCheck();
    SizeCheck(const SizeCheck&) = delete;
    SizeCheck& operator=(const SizeCheck&) = delete;

    bool done() const;

    // Once done: the files asked about, and which of them are there with
    // their saved sizes (nothing when the folder could not be read).
    const std::vector<File>& files() const;
    bool bears_out(const File& file) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::function<void()> join_;
};

}  // namespace search
