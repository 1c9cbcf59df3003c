#pragma once

#include <atomic>
#include <chrono>

namespace search {

// Lets a search that looks for its first rows go before the listing of the
// folder `blobs` and the reading ahead, which run beside it in the same
// process: on a busy machine they took the processor and Wine's server from
// them, and from the user interface as it looked at the store for the
// search. Those wait their turn while a search is on its way or holds it,
// and for a moment after, while the rows are drawn.
class FirstRowsTurn {
public:
    void hold() { held_.store(true); }
    // Never sooner than a search on its way (the next key) asked for.
    void release(std::chrono::milliseconds grace) {
        const auto until = (std::chrono::steady_clock::now() + grace).time_since_epoch().count();
        auto was = until_.load();
        while (was < until && !until_.compare_exchange_weak(was, until)) {
        }
        held_.store(false);
    }
    // A search on its way to the worker: they wait from now for `span`,
    // unless a pass holds the turn and lets it go first.
    void hold_for(std::chrono::milliseconds span) {
        until_.store((std::chrono::steady_clock::now() + span).time_since_epoch().count());
    }
    // What waits for the user interface goes on at once: an answer's rows
    // were drawn, or what a search looks at was taken from the store.
    void go_on() { until_.store(0); }
    bool held() const {
        return held_.load() || std::chrono::steady_clock::now().time_since_epoch().count() < until_.load();
    }

private:
    std::atomic<bool> held_ = false;
    std::atomic<std::chrono::steady_clock::rep> until_ = 0;
};

}  // namespace search
