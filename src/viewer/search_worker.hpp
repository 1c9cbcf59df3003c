#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "runtime/notice_queue.hpp"
#include "store/store.hpp"
#include "viewer/search_blob_file.hpp"
#include "viewer/search_request.hpp"
#include "viewer/search_text_cache.hpp"

// The search worker: filters the viewer's candidates by the query, off the
// user-interface thread. Only the newest search is answered: a search with a
// later one queued behind it is dropped, and a pass stops as soon as any
// newer message arrives. Each completed pass sends its result and wakes the
// user interface.
namespace search {

struct SearchContext {
    SearchWorkerChannels channels;
    std::shared_ptr<store::Store> store;
    app::WakeCallback wake;
    BlobOpener open_blob;
    TextCache cache;
    // Requests taken off the channel and not handled yet, oldest first.
    std::deque<SearchRequest> queue;
    // Where the last in-memory entry was found in the history; the next
    // candidate, being later in the same order, is looked for from there.
    std::size_t history_hint = 0;
};

// Returns when the request channel is closed and nothing is left to handle,
// or when the result channel is closed.
void search_worker(SearchContext& context);

}  // namespace search
