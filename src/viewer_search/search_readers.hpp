#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/entry_id.hpp"
#include "viewer_search/first_rows_turn.hpp"
#include "viewer_search/search_blob_file.hpp"
#include "viewer_search/search_fold.hpp"

// Reading the search's blob texts and folding them, on a few threads beside
// the worker: right after start-up every text is still to be read, and one
// file after another leaves the processor waiting on the file system most of
// the time (under Wine each opening is a round trip to its server).
namespace search {

// A blob text read for the cache (none when it cannot be read), or the file
// left open when it is longer than the cache keeps.
struct BlobRead {
    std::optional<FoldedText> text;
    std::unique_ptr<BlobTextFile> large;
};

BlobRead read_blob_text(const BlobOpener& open_blob, uint64_t largest_file, std::string_view name, FoldBuffer& fold);

// One entry's text to read.
struct TextJob {
    store::EntryId id;
    std::string blob;
};

// What reading it gave: its folded text, or its file left open when it is
// longer than the cache keeps.
struct TextRead {
    store::EntryId id;
    uint64_t file = 0;  // TextCache::file_key of the blob
    BlobRead blob;
};

// Starts a thread that runs `body` and returns what waits for it to end;
// an empty function when no thread could be started.
using StartThread = std::function<std::function<void()>(std::function<void()> body)>;

// Jobs taken in the order given by up to `threads` threads, which end when
// no job is left and are started again for new ones. Only the search worker
// calls it. Without threads (none asked for, or none could be started) the
// worker reads each job itself when it takes the finished ones.
class TextReaders {
public:
    struct Setup {
        BlobOpener open_blob;
        uint64_t largest_file = 0;
        std::size_t threads = 0;
        StartThread start_thread;
        // Lowers the priority of the thread that calls it (true) or restores
        // it (false).
        std::function<void(bool background)> set_background;
        // Reading ahead waits while a search holds it.
        std::shared_ptr<const FirstRowsTurn> turn;
    };

    explicit TextReaders(Setup setup);
    ~TextReaders();
    TextReaders(const TextReaders&) = delete;
    TextReaders& operator=(const TextReaders&) = delete;

    // The jobs not begun yet are replaced by these.
    void read(std::vector<TextJob> jobs);

    // These jobs before those waiting, which are not read twice; nor are
    // those being read or read and not taken yet, which `take` gives.
    void read_first(std::vector<TextJob> jobs);

    // Reading ahead of any search, at a lower priority, or for a search that
    // waits. Also restores the calling thread's priority when it read at the
    // lower one itself.
    void set_background(bool background);

    // Restores the calling thread's priority when it read at the lower one
    // itself; the threads go on reading ahead.
    void foreground_here();

    // Whether jobs wait or are being read.
    bool busy() const;

    // Whether threads of its own are reading (otherwise `take` reads).
    bool threads_reading() const;

    // The texts finished since the last call, in the order they finished.
    // While none is finished and jobs are being read, waits up to `wait` for
    // one; without threads, reads the next job here instead.
    std::vector<TextRead> take(std::chrono::milliseconds wait);

    // The texts finished since the last call, without waiting or reading.
    std::vector<TextRead> finished();

private:
    struct Shared;
    // Joins the threads that ended and starts as many as the jobs waiting
    // want.
    void reap_and_start();
    void read_on_thread(std::size_t slot);
    TextRead read_job(const TextJob& job, FoldBuffer& fold) const;

    Setup setup_;
    std::unique_ptr<Shared> shared_;
    std::vector<std::function<void()>> joins_;
    // By thread slot, kept from one thread of the slot to the next: the
    // texts of the jobs that come one at a time (one a copy) share blocks.
    std::vector<FoldBuffer> folds_;
    bool reading_here_in_background_ = false;
    FoldBuffer fold_;  // for the jobs read here
};

}  // namespace search
