#include "viewer_search/search_worker.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <span>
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

enum class StreamEnd { Found, NotFound, Failed, Interrupted };

// Interrupted when a newer message ended the pass while the file was read.
StreamEnd stream_matches(SearchContext& cx, const Needle& needle, BlobTextFile& file) {
    StreamMatch match(needle);
    Utf16Decoder decoder;
    const auto end = [&match] { return match.matched() ? StreamEnd::Found : StreamEnd::NotFound; };
    for (;;) {
        const auto piece = file.read(kStreamPiece);
        if (!piece) return StreamEnd::Failed;
        if (piece->empty()) {
            decoder.finish([&match](char32_t c) { return !match.feed(c); });
            return end();
        }
        if (!match.feed_utf16(decoder, *piece)) return end();
        if (interrupted(cx)) return StreamEnd::Interrupted;
    }
}

// The cache's key for the candidate's file.
uint64_t file_of(const SearchCandidate& candidate) {
    const auto* blob = std::get_if<BlobText>(&candidate.text);
    return blob ? TextCache::file_key(blob->blob) : 0;
}

// Whether the candidate's text has been read, or it has none to read, or
// what a reading of its long text found tells.
bool text_at_hand(const SearchContext& cx, const Needle& needle, const SearchCandidate& candidate) {
    if (!std::holds_alternative<BlobText>(candidate.text)) return true;
    const uint64_t file = file_of(candidate);
    return cx.cache.find(candidate.id, file) || cx.cache.long_text_holds(candidate.id, file, needle.folded());
}

std::optional<bool> blob_matches(SearchContext& cx, const Needle& needle, const SearchCandidate& candidate) {
    const uint64_t file = file_of(candidate);
    if (const auto holds = cx.cache.long_text_holds(candidate.id, file, needle.folded()))
        return *holds || title_matches(needle, candidate.title);
    std::unique_ptr<BlobTextFile> large;
    std::optional<std::string> unkept;  // read for this pass; the cache has no room for it
    if (!cx.cache.find(candidate.id, file)) {
        BlobRead read;
        if (const auto* blob = std::get_if<BlobText>(&candidate.text)) read = read_blob_text(cx, blob->blob);
        if (read.large) {
            large = std::move(read.large);
        } else if (read.text && !cx.cache.has_room(read.text->size())) {
            unkept = std::move(read.text);
        } else {
            cx.cache.put(candidate.id, file, std::move(read.text));
        }
    }
    if (title_matches(needle, candidate.title)) return true;
    if (const auto* cached = cx.cache.find(candidate.id, file); cached && *cached) return needle.found_in(**cached);
    if (unkept) return needle.found_in(*unkept);
    if (!large) return false;
    switch (stream_matches(cx, needle, *large)) {
    case StreamEnd::Found:
        cx.cache.put_long_text_verdict(candidate.id, file, needle.folded(), true);
        return true;
    case StreamEnd::NotFound:
        cx.cache.put_long_text_verdict(candidate.id, file, needle.folded(), false);
        return false;
    case StreamEnd::Failed:  // tried again by the next search
        return false;
    case StreamEnd::Interrupted:
        break;
    }
    return std::nullopt;
}

std::optional<bool> candidate_matches(SearchContext& cx, const Needle& needle, const SearchCandidate& candidate) {
    if (std::holds_alternative<InMemoryText>(candidate.text)) {
        return title_matches(needle, candidate.title) || in_memory_matches(cx, needle, candidate.id);
    }
    return blob_matches(cx, needle, candidate);
}

// How often a search that waits for texts shows what it has found so far.
constexpr std::chrono::milliseconds kUpdateEvery{400};

std::vector<store::EntryId> ids_of(const std::vector<SearchCandidate>& candidates, std::span<const uint32_t> picked) {
    std::vector<store::EntryId> ids;
    ids.reserve(picked.size());
    for (const uint32_t i : picked) ids.push_back(candidates[i].id);
    return ids;
}

// An answer; one that is not complete names the candidates still unread.
bool send_answer(SearchContext& cx, const std::vector<SearchCandidate>& candidates, const AnswerMemory::Matches& found,
                 uint64_t generation, std::span<const uint32_t> unread = {}, bool complete = true) {
    if (!cx.channels.results.send(
            SearchResults{ids_of(candidates, found), generation, complete, ids_of(candidates, unread)}))
        return false;
    if (cx.wake) cx.wake();
    return true;
}

AnswerMemory::Matches merged(const AnswerMemory::Matches& a, const AnswerMemory::Matches& b) {
    AnswerMemory::Matches out;
    out.reserve(a.size() + b.size());
    std::ranges::merge(a, b, std::back_inserter(out));
    return out;
}

enum class PassEnd { Answered, Abandoned, Closed };

// Answers the search. Typing on narrows the last answer over the same
// candidates instead of searching all of them again. While texts are still
// being read (the program reads them ahead), no keystroke waits for them:
// the candidates whose text is at hand (or whose long text was searched for
// this needle before) are answered at once, and the others are then read in
// order, the answer growing as they are; only a complete answer is
// remembered.
PassEnd run_pass(SearchContext& cx, const Search& search) {
    static const std::vector<SearchCandidate> kNoCandidates;
    const auto& candidates = search.candidates ? *search.candidates : kNoCandidates;
    if (!cx.answers.same_candidates(search.candidates)) {
        std::unordered_set<store::EntryId> ids;
        ids.reserve(candidates.size());
        for (const auto& candidate : candidates) ids.insert(candidate.id);
        cx.cache.keep_only(ids);
        cx.answers.take_candidates(search.candidates);
    }

    const Needle needle(search.query);
    if (const auto* known = cx.answers.exact(needle.folded()))
        return send_answer(cx, candidates, *known, search.generation) ? PassEnd::Answered : PassEnd::Closed;

    const bool answer_early = cx.read_ahead.has_value();
    AnswerMemory::Matches found, unread;
    const auto look = [&](uint32_t i) {
        if (interrupted(cx)) return false;
        const auto& candidate = candidates[i];
        if (answer_early && !text_at_hand(cx, needle, candidate)) {
            (title_matches(needle, candidate.title) ? found : unread).push_back(i);
            return true;
        }
        const auto matched = candidate_matches(cx, needle, candidate);
        if (!matched) return false;
        if (*matched) found.push_back(i);
        return true;
    };
    if (const auto* within = cx.answers.narrowest_within(needle.folded())) {
        for (const uint32_t i : *within)
            if (!look(i)) return PassEnd::Abandoned;
    } else {
        for (uint32_t i = 0; i < candidates.size(); ++i)
            if (!look(i)) return PassEnd::Abandoned;
    }

    if (!unread.empty()) {
        if (!send_answer(cx, candidates, found, search.generation, unread, false)) return PassEnd::Closed;
        AnswerMemory::Matches late;
        auto sent_at = std::chrono::steady_clock::now();
        std::size_t sent_late = 0;
        for (std::size_t k = 0; k < unread.size(); ++k) {
            if (interrupted(cx)) return PassEnd::Abandoned;
            const uint32_t i = unread[k];
            const auto matched = blob_matches(cx, needle, candidates[i]);
            if (!matched) return PassEnd::Abandoned;
            if (*matched) late.push_back(i);
            const auto now = std::chrono::steady_clock::now();
            if (late.size() != sent_late && now - sent_at >= kUpdateEvery) {
                const auto still_unread = std::span(unread).subspan(k + 1);
                if (!send_answer(cx, candidates, merged(found, late), search.generation, still_unread, false))
                    return PassEnd::Closed;
                sent_at = now;
                sent_late = late.size();
            }
        }
        found = merged(found, late);
    }
    if (!send_answer(cx, candidates, found, search.generation)) return PassEnd::Closed;
    cx.answers.remember(needle.folded(), std::move(found));
    return PassEnd::Answered;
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
        if (!blob || cx.cache.find(meta.id, TextCache::file_key(*blob))) return;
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
    const uint64_t file = TextCache::file_key(blob.name);
    if (cx.cache.find(blob.id, file)) return;
    BlobRead read = read_blob_text(cx, blob.name);
    if (read.large) return;
    if (read.text && !cx.cache.has_room(read.text->size())) {
        ahead.todo.clear();
        return;
    }
    cx.cache.put(blob.id, file, std::move(read.text));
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
        } else if (!ahead.started) {
            // The first reading begins at once, so that the first keystroke
            // after start finds as many texts as can be read by then.
            ahead.started = true;
            plan_read_ahead(cx);
            continue;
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
            // finds them; what the last passes found is let go, and so are
            // the marks of files that could not be read, which are tried
            // again.
            cx.answers.forget();
            cx.cache.forget_unreadable();
            continue;
        }
        const auto& search = std::get<Search>(request);
        if (later_search_queued(cx.queue)) continue;
        if (run_pass(cx, search) == PassEnd::Closed) return;
    }
}

}  // namespace search
