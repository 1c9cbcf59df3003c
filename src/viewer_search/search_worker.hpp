#pragma once

#include "viewer_search/search_context.hpp"

// The search worker: filters the viewer's candidates by the query, off the
// user-interface thread. Only the newest search is answered: a search with a
// later one queued behind it is dropped, and a pass stops as soon as any
// newer message arrives. Each answer it sends wakes the user interface; a
// pass that waits for texts to be read sends what it has found so far
// before its complete answer.
namespace search {

// Returns when the request channel is closed and nothing is left to handle,
// or when the result channel is closed.
void search_worker(SearchContext& context);

}  // namespace search
