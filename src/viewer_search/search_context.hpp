#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>

#include "runtime/notice_queue.hpp"
#include "store/store.hpp"
#include "viewer_search/first_rows_turn.hpp"
#include "viewer_search/search_answers.hpp"
#include "viewer_search/search_blob_file.hpp"
#include "viewer_search/search_read_ahead.hpp"
#include "viewer_search/search_readers.hpp"
#include "viewer_search/search_request.hpp"
#include "viewer_search/search_size_check.hpp"
#include "viewer_search/search_text_cache.hpp"

// What the search worker holds, and what its passes and its reading ahead
// both do with it.
namespace search {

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
    std::shared_ptr<FirstRowsTurn> first_rows_turn;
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

// Moves every request already waiting to the back of the local queue; true
// when the channel is closed.
bool drain(SearchContext& cx);

// Any newer message, or a closed channel, ends the pass in progress.
bool interrupted(SearchContext& cx);

// Whether a search holds the turn, or is on its way to take it.
bool search_has_the_turn(const SearchContext& cx);

// Keeps what an entry's file holds, which decides from now on in place of
// its preview. Answers remembered may have rested on a preview that the file
// belies: they are let go.
void keep_file_text(SearchContext& cx, const store::EntryId& id, uint64_t file, std::optional<FoldedText> text);

// A preview that an answer may have rested on is not its text: the answers
// remembered go, and the pass under way decides the entry by its file.
void note_belied(SearchContext& cx, const store::EntryId& id);

// Keeps a text that was read in the cache; false when the cache has no
// room for it. A text longer than the cache keeps is streamed by each
// search that needs it.
bool keep_text(SearchContext& cx, TextRead& read);

// How long a search waiting for texts waits for the readers before it
// looks for a newer request.
inline constexpr std::chrono::milliseconds kReadersWait{5};

}  // namespace search
