#include "viewer_search/search_worker.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/blob_references.hpp"
#include "tools/format_names.hpp"
#include "viewer_search/search_fold.hpp"
#include "viewer_search/search_match.hpp"

namespace search {
namespace {

// The piece of a large blob text held at once.
constexpr std::size_t kStreamPiece = 64 * 1024;

// Moves every request already waiting to the back of the local queue; true
// when the channel is closed.
bool drain(SearchContext& cx) {
    for (;;) {
        std::optional<SearchRequest> next;
        switch (cx.channels.requests.try_recv(next)) {
            case app::RecvStatus::Value:
                cx.queue.push_back(std::move(*next));
                break;
            case app::RecvStatus::Timeout:
                return false;
            case app::RecvStatus::Closed:
                return true;
        }
    }
}

// Any newer message, or a closed channel, ends the pass in progress.
bool interrupted(SearchContext& cx) { return drain(cx) || !cx.queue.empty(); }

bool later_search_queued(const std::deque<SearchRequest>& queue) {
    for (const auto& request : queue) {
        if (std::holds_alternative<Search>(request)) return true;
    }
    return false;
}

bool title_matches(const Needle& needle, const std::optional<std::string>& title) {
    return title && needle.found_in(fold_text(*title));
}

// The in-memory formats of the history entry, taken under the data lock.
store::SharedFormats in_memory_formats(SearchContext& cx, const store::EntryId& id) {
    if (!cx.store) return nullptr;
    auto data = cx.store->lock_data();
    if (!data) return nullptr;
    const auto& history = (*data)->history;
    // Ids are unique, so starting where the last one was found finds the
    // same entry as a search from the front, in one step when the
    // candidates follow the history's order.
    for (std::size_t i = 0; i < history.size(); ++i) {
        const std::size_t at = (cx.history_hint + i) % history.size();
        if (history[at].meta.id == id) {
            cx.history_hint = at + 1;
            return history[at].data;
        }
    }
    return nullptr;
}

bool in_memory_matches(SearchContext& cx, const Needle& needle, const store::EntryId& id) {
    const auto formats = in_memory_formats(cx, id);
    if (!formats) return false;
    for (const auto& format : *formats) {
        if (format.format_name == text::kUnicodeTextFormat) return utf16_contains(needle, format.data);
    }
    return false;
}

// A blob text read for the cache (none when it cannot be read), or the file
// left open when it is too long to be cached.
struct BlobRead {
    std::optional<std::string> text;
    std::unique_ptr<BlobTextFile> large;
};

BlobRead read_blob_text(SearchContext& cx, std::string_view name) {
    auto file = cx.open_blob ? cx.open_blob(name) : nullptr;
    if (!file) return {};
    const auto length = file->length();
    if (!length) return {};
    if (*length > cx.cache.limits().largest_file) return {std::nullopt, std::move(file)};
    const auto bytes = file->read(static_cast<std::size_t>(*length));
    if (!bytes) return {};
    return {fold_utf16(*bytes), nullptr};
}

// Nothing when a newer message ended the pass while the file was read.
std::optional<bool> stream_matches(SearchContext& cx, const Needle& needle, BlobTextFile& file) {
    StreamMatch match(needle);
    Utf16Decoder decoder;
    for (;;) {
        const auto piece = file.read(kStreamPiece);
        if (!piece) return false;
        if (piece->empty()) {
            decoder.finish([&match](char32_t c) { return !match.feed(c); });
            return match.matched();
        }
        if (!match.feed_utf16(decoder, *piece)) return match.matched();
        if (interrupted(cx)) return std::nullopt;
    }
}

std::optional<bool> blob_matches(SearchContext& cx, const Needle& needle, const SearchCandidate& candidate) {
    std::unique_ptr<BlobTextFile> large;
    std::optional<std::string> unkept;  // read for this pass; the cache has no room for it
    if (!cx.cache.find(candidate.id)) {
        BlobRead read;
        if (const auto* blob = std::get_if<BlobText>(&candidate.text)) read = read_blob_text(cx, blob->blob);
        if (read.large) {
            large = std::move(read.large);
        } else if (read.text && !cx.cache.has_room(read.text->size())) {
            unkept = std::move(read.text);
        } else {
            cx.cache.put(candidate.id, std::move(read.text));
        }
    }
    if (title_matches(needle, candidate.title)) return true;
    if (const auto* cached = cx.cache.find(candidate.id); cached && *cached) return needle.found_in(**cached);
    if (unkept) return needle.found_in(*unkept);
    if (large) return stream_matches(cx, needle, *large);
    return false;
}

std::optional<bool> candidate_matches(SearchContext& cx, const Needle& needle, const SearchCandidate& candidate) {
    if (std::holds_alternative<InMemoryText>(candidate.text)) {
        return title_matches(needle, candidate.title) || in_memory_matches(cx, needle, candidate.id);
    }
    return blob_matches(cx, needle, candidate);
}

// The matching ids, or nothing when the pass was abandoned. Typing on
// narrows the last answer over the same candidates instead of searching all
// of them again.
std::optional<std::vector<store::EntryId>> run_pass(SearchContext& cx, Search& search) {
    const bool same_candidates = cx.answers.same_candidates(search.candidates);
    if (!same_candidates) {
        std::unordered_set<store::EntryId> ids;
        ids.reserve(search.candidates.size());
        for (const auto& candidate : search.candidates) ids.insert(candidate.id);
        cx.cache.keep_only(ids);
    }

    const Needle needle(search.query);
    const auto& candidates = search.candidates;
    AnswerMemory::Matches found;
    const AnswerMemory::Matches* known = same_candidates ? cx.answers.exact(needle.folded()) : nullptr;
    if (known) {
        found = *known;
    } else {
        const auto* within = same_candidates ? cx.answers.narrowest_within(needle.folded()) : nullptr;
        const auto test = [&](uint32_t i) {
            if (interrupted(cx)) return false;
            const auto matched = candidate_matches(cx, needle, candidates[i]);
            if (!matched) return false;
            if (*matched) found.push_back(i);
            return true;
        };
        if (within) {
            for (const uint32_t i : *within)
                if (!test(i)) return std::nullopt;
        } else {
            for (uint32_t i = 0; i < candidates.size(); ++i)
                if (!test(i)) return std::nullopt;
        }
    }
    std::vector<store::EntryId> ids;
    ids.reserve(found.size());
    for (const uint32_t i : found) ids.push_back(candidates[i].id);
    cx.answers.take_candidates(std::move(search.candidates));
    cx.answers.remember(needle.folded(), std::move(found));
    return ids;
}

void set_background(ReadAhead& ahead, bool on) {
    if (ahead.background == on) return;
    ahead.background = on;
    if (ahead.set_background) ahead.set_background(on);
}

// Lists the text blobs of the store's entries that the cache lacks, newest
// first, unless nothing has changed since the last listing.
void plan_read_ahead(SearchContext& cx) {
    auto& ahead = *cx.read_ahead;
    if (!cx.store) return;
    auto data = cx.store->lock_data();
    if (!data) return;
    if (ahead.planned == std::pair{(*data)->revision, cx.cache.releases()}) return;
    // The texts of entries that left the store (trimmed, deleted, cleared)
    // go, so that the cache follows the store and not every copy of the run.
    std::unordered_set<store::EntryId> held;
    held.reserve((*data)->history.size());
    for (const auto& entry : (*data)->history) held.insert(entry.meta.id);
    store::for_each_pinned_item((*data)->pinned, [&](const store::EntryMeta& meta) { held.insert(meta.id); });
    cx.cache.keep_only(held);
    ahead.planned = {(*data)->revision, cx.cache.releases()};
    ahead.todo.clear();
    const auto add = [&](const store::EntryMeta& meta) {
        const auto* blob = text_blob_of(meta);
        if (!blob || cx.cache.find(meta.id)) return;
        for (const auto& format : meta.formats)
            if (&format.blob == blob && format.size > cx.cache.limits().largest_file) return;  // never kept
        ahead.todo.push_back({meta.id, *blob});
    };
    for (const auto& entry : (*data)->history) add(entry.meta);
    store::for_each_pinned_item((*data)->pinned, add);
}

// Reads one blob text ahead into the cache; once the cache is full nothing
// more is read.
void read_ahead_one(SearchContext& cx) {
    auto& ahead = *cx.read_ahead;
    const ReadAhead::Blob blob = std::move(ahead.todo.front());
    ahead.todo.pop_front();
    if (cx.cache.find(blob.id)) return;
    BlobRead read = read_blob_text(cx, blob.name);
    if (read.large) return;
    if (read.text && !cx.cache.has_room(read.text->size())) {
        ahead.todo.clear();
        return;
    }
    cx.cache.put(blob.id, std::move(read.text));
}

// The next request to handle, reading texts ahead while none comes; nothing
// once the channel is closed and nothing is left.
std::optional<SearchRequest> next_request(SearchContext& cx) {
    if (!cx.queue.empty()) {
        SearchRequest request = std::move(cx.queue.front());
        cx.queue.pop_front();
        return request;
    }
    if (!cx.read_ahead) return cx.channels.requests.recv();
    auto& ahead = *cx.read_ahead;
    for (;;) {
        std::optional<SearchRequest> next;
        app::RecvStatus status;
        if (!ahead.todo.empty()) {
            status = cx.channels.requests.try_recv(next);
            if (status == app::RecvStatus::Timeout) {
                set_background(ahead, true);
                read_ahead_one(cx);
                continue;
            }
        } else {
            status = cx.channels.requests.recv_until(std::chrono::steady_clock::now() + ahead.idle, next);
            if (status == app::RecvStatus::Timeout) {
                // At the normal priority while it holds the store's data lock.
                set_background(ahead, false);
                plan_read_ahead(cx);
                continue;
            }
        }
        set_background(ahead, false);
        if (status == app::RecvStatus::Closed) return std::nullopt;
        return next;
    }
}

}  // namespace

void search_worker(SearchContext& cx) {
    for (;;) {
        auto next = next_request(cx);
        if (!next) return;
        SearchRequest request = std::move(*next);
        drain(cx);
        if (std::holds_alternative<ClearTextCache>(request)) {
            // The viewer was hidden. The texts stay, within the cache's
            // bound, so that the first keystroke after it is shown again
            // finds them; what the last passes found is let go.
            cx.answers.forget();
            continue;
        }
        auto& search = std::get<Search>(request);
        if (later_search_queued(cx.queue)) continue;
        const uint64_t generation = search.generation;
        auto ids = run_pass(cx, search);
        if (!ids) continue;
        if (!cx.channels.results.send(SearchResults{std::move(*ids), generation})) return;
        if (cx.wake) cx.wake();
    }
}

}  // namespace search
