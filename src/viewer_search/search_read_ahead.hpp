#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/entry_id.hpp"
#include "viewer_search/search_readers.hpp"
#include "viewer_search/search_request.hpp"
#include "viewer_search/search_size_check.hpp"
#include "viewer_search/search_text_cache.hpp"

// The reading ahead of the search worker: its plan of what to read, made
// from the store a slice at a time, its intake of the listing of the texts'
// files, and the reading itself while no request waits.
namespace search {

struct SearchContext;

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
        // An array: a hash set would allocate once an entry while the
        // store's data lock is held.
        std::vector<store::EntryId> held;
        // Every slice was looked at while a search was on its way: the end
        // waits for the search's turn.
        bool walked = false;
    };
    std::optional<Planning> planning;
    std::size_t plan_slice = 2000;
    // Called before each slice of a planning (tests slow it down).
    std::function<void()> before_plan_slice;
    // Whether the files of the previews listed are there with their sizes,
    // being told beside the worker; `recheck` when previews were listed
    // after it began, `outdated` when the viewer was hidden meanwhile.
    std::unique_ptr<SizeCheck> check;
    // The files that a planning ended after a hide lists, once the listing
    // under way, begun before that hide, has ended.
    std::optional<std::vector<SizeCheck::File>> next_check;
    // What the reading ahead reads once the check is taken in.
    std::optional<std::vector<TextJob>> waiting_jobs;
    bool recheck = false;
    bool outdated = false;
    // The viewer is hidden and its texts were let go: nothing is read again
    // until it is shown (or searches).
    bool hidden = false;
    // The entries whose files bore out their previews before the viewer was
    // hidden: once shown, those previews stand for their texts from the
    // start, and the first listing tells their files again.
    TextCache::BorneOut borne_before_hide;
};

// The readers of the texts, made at their first use.
TextReaders& readers_of(SearchContext& cx);

// Takes in the sizes told of the previews' files, once told: a preview
// whose file is there with its saved size stands for its text until the file
// is read; one whose file is not is let go, and when it held the whole text,
// its file is read before the others. True when the check has ended, told
// or let go: what waited for it is read now.
bool take_size_check(SearchContext& cx);

// Begins a planning of the reading ahead unless one is under way; it goes a
// slice of the store at a time, giving way to any request between two.
void start_planning(SearchContext& cx);

// Looks at the next slice of the store's entries for the planning under
// way, and ends it after the last, or at the next call while a search
// holds the turn. A slice ends early once a search holds it.
void plan_slice(SearchContext& cx);

// Ends the planning under way, a slice at a time; false when a newer
// message came first.
bool plan_to_the_end(SearchContext& cx);

// Keeps what was read ahead; once the cache is full nothing more is read.
void keep_read_ahead(SearchContext& cx, std::vector<TextRead> reads);

// The next request to handle, reading texts ahead while none comes; nothing
// once the channel is closed and nothing is left.
std::optional<SearchRequest> next_request(SearchContext& cx);

// The viewer was hidden: every text read goes, with what the last passes
// found, and nothing is read again until it is shown; which previews their
// files bore out is kept.
void let_texts_go(SearchContext& cx);

}  // namespace search
