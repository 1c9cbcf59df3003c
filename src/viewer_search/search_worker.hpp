#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/notice_queue.hpp"
#include "store/store.hpp"
#include "viewer_search/search_answers.hpp"
#include "viewer_search/search_blob_file.hpp"
#include "viewer_search/search_readers.hpp"
#include "viewer_search/search_request.hpp"
#include "viewer_search/search_size_check.hpp"
#include "viewer_search/search_text_cache.hpp"

// The search worker: filters the viewer's candidates by the query, off the
// user-interface thread. Only the newest search is answered: a search with a
// later one queued behind it is dropped, and a pass stops as soon as any
// newer message arrives. Each answer it sends wakes the user interface; a
// pass that waits for texts to be read sends what it has found so far
// before its complete answer.
namespace search {

// Reading the texts of the store's entries into the text cache while no
// search waits, so that keystrokes find them there: at once after start-up,
// and after captures and after a search of other candidates let texts go
// once the worker has been idle for `idle`; once the viewer was hidden, from
// when it is shown again (or its next search). Texts are read and folded on
// `threads` threads beside the worker (by the worker itself, one file at a
// time, without them), newest entries first, and the reading stops at once
// for a request. With it, a search answers at once from the texts at hand
// and completes its answer as the readers read the rest, its own texts
// first.
struct ReadAhead {
    std::chrono::milliseconds idle{1000};
    bool started = false;
    // Lowers the priority of the thread that reads ahead (true) and restores
    // it (false), so that reading ahead never holds up the program.
    std::function<void(bool background)> set_background;
    std::size_t threads = 0;
    StartThread start_thread;

    // Made at the first reading.
    std::unique_ptr<TextReaders> readers;
    // The store revision and text-cache release count of the last planning.
    std::optional<std::pair<uint64_t, uint64_t>> planned;
    // A planning under way, made a slice of the store's entries at a time
    // between which a request is handled first.
    struct PlannedText {
        store::EntryId id;
        std::string blob;
        uint64_t size = 0;
        bool preview = false;  // it has one that can be the text's
        bool whole = false;  // the preview holds the whole text, not only its beginning
    };
    struct Planning {
        std::size_t from = 0;
        std::vector<PlannedText> texts;
        std::unordered_set<store::EntryId> held;
    };
    std::optional<Planning> planning;
    std::size_t plan_slice = 2000;
    // Called before each slice of a planning (tests slow it down).
    std::function<void()> before_plan_slice;
    // Whether the files of the previews listed are there with their sizes,
    // being told beside the worker; `recheck` when previews were listed
    // after it began, `outdated` when the viewer was hidden meanwhile.
    std::unique_ptr<SizeCheck> check;
    // What the reading ahead reads once the check is taken in.
    std::optional<std::vector<TextJob>> waiting_jobs;
    bool recheck = false;
    bool outdated = false;
    // The viewer is hidden and its texts were let go: nothing is read again
    // until it searches.
    bool hidden = false;
};

struct SearchContext {
    SearchWorkerChannels channels;
    std::shared_ptr<store::Store> store;
    app::WakeCallback wake;
    BlobOpener open_blob;
    // Tells whether the files whose texts the entries' previews would stand
    // for are there with their saved sizes; without it no preview answers
    // for good.
    BlobSizer blob_sizes;
    // Held by a search until its first answer is out.
    std::shared_ptr<ListingTurn> listing_turn;
    TextCache cache;
    // Requests taken off the channel and not handled yet, oldest first.
    std::deque<SearchRequest> queue;
    // Where the last in-memory entry was found in the history; the next
    // candidate, being later in the same order, is looked for from there.
    std::size_t history_hint = 0;
    // What the last passes found, for the keystrokes that follow.
    AnswerMemory answers;
    // How many times a file read showed that a preview an answer rested on
    // was not its text: the answers remembered were let go.
    uint64_t previews_belied = 0;
    // While a pass runs: the entries whose files belied their previews
    // meanwhile, which their files decide before the pass answers complete.
    std::optional<std::unordered_set<store::EntryId>> belied_in_pass;
    // Absent in tests that look at the reading of each file.
    std::optional<ReadAhead> read_ahead;
    FoldBuffer fold;
    // The previews, apart from the texts kept: they go once their texts are
    // read, and blocks of their own go with them.
    FoldBuffer beginnings_fold;
};

// Returns when the request channel is closed and nothing is left to handle,
// or when the result channel is closed.
void search_worker(SearchContext& context);

}  // namespace search
