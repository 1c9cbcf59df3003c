#include "viewer_search/search_worker.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/format_names.hpp"
#include "viewer_search/search_fold.hpp"
#include "viewer_search/search_match.hpp"
#include "viewer_search/search_read_ahead.hpp"

namespace search {
namespace {

// The piece of a large blob text held at once.
constexpr std::size_t kStreamPiece = 64 * 1024;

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

enum class StreamEnd { Found, NotFound, Failed, Interrupted };

// Interrupted when a newer message ended the pass while the file was read.
StreamEnd stream_matches(SearchContext& cx, const Needle& needle, BlobTextFile& file) {
    StreamMatch match(needle);
    Utf16Decoder decoder;
    const auto end = [&match] { return match.matched() ? StreamEnd::Found : StreamEnd::NotFound; };
    std::vector<uint8_t> piece;
    for (;;) {
        if (!file.read(kStreamPiece, piece)) return StreamEnd::Failed;
        if (piece.empty()) {
            decoder.finish([&match](char32_t c) { return !match.feed(c); });
            return end();
        }
        if (!match.feed_utf16(decoder, piece)) return end();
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

// What an entry's preview tells of the needle while its file is not read:
// a preview stands for its text once its file was found with the size saved
// for it; before that, what it holds is only shown, never final.
enum class PreviewSays { Nothing, Holds, Lacks, MayHold };

PreviewSays preview_says(const SearchContext& cx, const Needle& needle, const SearchCandidate& candidate) {
    const auto* preview = cx.cache.beginning(candidate.id, file_of(candidate));
    if (!preview) return PreviewSays::Nothing;
    if (needle.found_in(preview->text)) return preview->confirmed ? PreviewSays::Holds : PreviewSays::MayHold;
    return preview->confirmed && preview->whole ? PreviewSays::Lacks : PreviewSays::Nothing;
}

// `given` is what a reader read of the candidate's file, when one did.
std::optional<bool> blob_matches(SearchContext& cx, const Needle& needle, const SearchCandidate& candidate,
                                 std::optional<BlobRead> given = std::nullopt) {
    const uint64_t file = file_of(candidate);
    if (const auto holds = cx.cache.long_text_holds(candidate.id, file, needle.folded()))
        return *holds || title_matches(needle, candidate.title);
    std::unique_ptr<BlobTextFile> large;
    std::optional<FoldedText> unkept;  // read for this pass; the cache has no room for it
    if (!cx.cache.find(candidate.id, file)) {
        BlobRead read;
        if (given) {
            read = std::move(*given);
        } else if (const auto* blob = std::get_if<BlobText>(&candidate.text)) {
            read = read_blob_text(cx.open_blob, cx.cache.limits().largest_file, blob->blob, cx.fold);
        }
        if (read.large) {
            large = std::move(read.large);
        } else if (read.text && !cx.cache.has_room(*read.text)) {
            unkept = std::move(read.text);
        } else {
            keep_file_text(cx, candidate.id, file, std::move(read.text));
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

// How often a pass that waits for the first rows to be drawn looks again.
constexpr std::chrono::milliseconds kWaitForTheTurn{2};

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

// Waits up to `wait` for a request, which then ends the pass.
void wait_for_request(SearchContext& cx, std::chrono::milliseconds wait) {
    std::optional<SearchRequest> next;
    if (cx.channels.requests.recv_until(std::chrono::steady_clock::now() + wait, next) == app::RecvStatus::Value)
        cx.queue.push_back(std::move(*next));
}

// The candidates of a pass whose text was not at hand, each looked at as
// the readers read its file (before any other) or as its preview comes to
// stand for it. Some may have previews that hold the needle but do not
// stand for their texts yet: shown, not final. While the sizes of their
// files are being told, which decides them, their files are not read for
// the pass: under Wine the readers' openings would hold up the telling,
// which shares Wine's server with them.
class UnreadCandidates {
public:
    UnreadCandidates(SearchContext& cx, const Needle& needle, const std::vector<SearchCandidate>& candidates,
                     const AnswerMemory::Matches& unread, const AnswerMemory::Matches& maybe)
        : cx_(cx), needle_(needle), candidates_(candidates), unread_(unread), may_(unread.size(), false),
          looked_(unread.size(), false), left_(unread.size()) {
        place_.reserve(unread.size());
        for (std::size_t k = 0, m = 0; k < unread.size(); ++k) {
            place_.emplace(candidates[unread[k]].id, k);
            while (m < maybe.size() && maybe[m] < unread[k]) ++m;
            may_[k] = m < maybe.size() && maybe[m] == unread[k];
        }
    }

    bool all_looked() const { return left_ == 0; }
    std::size_t shown_count() const { return static_cast<std::size_t>(std::ranges::count(may_, true)); }
    std::size_t found_count() const { return late_.size(); }

    // Has the files of those not looked at yet read first, but for those
    // that the sizes being told will decide.
    void read_first() {
        std::vector<TextJob> jobs;
        for (std::size_t k = 0; k < unread_.size(); ++k) {
            const auto& candidate = candidates_[unread_[k]];
            const auto* blob = std::get_if<BlobText>(&candidate.text);
            if (blob && !looked_[k] && !waits_for_sizes(k)) jobs.push_back({candidate.id, blob->blob});
        }
        if (!jobs.empty()) readers_of(cx_).read_first(std::move(jobs));
    }

    // The previews that came to stand for their texts decide those.
    void look_at_previews() {
        for (std::size_t k = 0; k < unread_.size(); ++k) {
            if (looked_[k]) continue;
            const auto says = preview_says(cx_, needle_, candidates_[unread_[k]]);
            if (says == PreviewSays::Holds || says == PreviewSays::Lacks) {
                set_looked(k);
                if (says == PreviewSays::Holds) late_.push_back(unread_[k]);
            } else {
                may_[k] = says == PreviewSays::MayHold;
            }
        }
    }

    // Looks at what the readers read meanwhile; when nothing more comes
    // from them (what they read did not stay, or the entry's file changed
    // meanwhile), reads the next file here, unless only the sizes being
    // told are awaited. False when a newer message ended the pass.
    bool take_reads() {
        auto& reading = readers_of(cx_);
        auto reads = reading.take(kReadersWait);
        if (reads.empty() && !reading.busy() && left_ > 0) {
            std::size_t k = 0;
            while (k < unread_.size() && (looked_[k] || waits_for_sizes(k))) ++k;
            if (k == unread_.size()) {
                wait_for_request(cx_, kReadersWait);
                return true;
            }
            if (!look(k, std::nullopt)) return false;
        }
        for (auto& read : reads) {
            const auto it = place_.find(read.id);
            if (it == place_.end() || looked_[it->second] ||
                read.file != file_of(candidates_[unread_[it->second]])) {
                keep_text(cx_, read);
            } else if (!look(it->second, std::move(read.blob))) {
                return false;
            }
        }
        return true;
    }

    // What an answer that is not complete shows beside `found`, and the
    // candidates it names as unread.
    AnswerMemory::Matches shown(const AnswerMemory::Matches& found, AnswerMemory::Matches& still_unread) {
        std::ranges::sort(late_);
        AnswerMemory::Matches may_hold;
        for (std::size_t k = 0; k < unread_.size(); ++k) {
            if (may_[k]) may_hold.push_back(unread_[k]);
            else if (!looked_[k]) still_unread.push_back(unread_[k]);
        }
        return merged(merged(found, late_), may_hold);
    }

    // Those found to match, in candidate order.
    const AnswerMemory::Matches& found() {
        std::ranges::sort(late_);
        return late_;
    }

private:
    bool waits_for_sizes(std::size_t k) const { return may_[k] && cx_.read_ahead && cx_.read_ahead->check; }

    void set_looked(std::size_t k) {
        looked_[k] = true;
        may_[k] = false;
        --left_;
    }

    // False when a newer message ended the pass while the file was read.
    bool look(std::size_t k, std::optional<BlobRead> given) {
        set_looked(k);
        const uint32_t i = unread_[k];
        const auto matched = blob_matches(cx_, needle_, candidates_[i], std::move(given));
        if (matched && *matched) late_.push_back(i);
        return matched.has_value();
    }

    SearchContext& cx_;
    const Needle& needle_;
    const std::vector<SearchCandidate>& candidates_;
    const AnswerMemory::Matches& unread_;
    std::unordered_map<store::EntryId, std::size_t> place_;  // an unread candidate's index in `unread_`
    std::vector<bool> may_;  // its preview holds the needle, not for good yet
    std::vector<bool> looked_;
    std::size_t left_;
    AnswerMemory::Matches late_;
};

// Completes the answer with the candidates whose text was not at hand; the
// answer so far is shown every so often, naming the candidates still
// unread. `maybe` are those of `unread` whose previews hold the needle but
// do not stand for their texts yet.
PassEnd read_unread(SearchContext& cx, const Needle& needle, const std::vector<SearchCandidate>& candidates,
                    uint64_t generation, AnswerMemory::Matches& found, const AnswerMemory::Matches& unread,
                    const AnswerMemory::Matches& maybe) {
    if (cx.read_ahead) readers_of(cx).set_background(false);
    UnreadCandidates pending(cx, needle, candidates, unread, maybe);
    std::size_t sent_shown = pending.shown_count(), sent_found = 0;  // by the first answer
    // A planning under way (the viewer was just shown) puts at hand the
    // previews that may decide some of these: it ends first, and their files
    // wait for the sizes it has told.
    if (cx.read_ahead && cx.read_ahead->planning) {
        // Once the first rows are drawn: beside them, the rest took the
        // heap's lock from the user interface.
        while (search_has_the_turn(cx)) {
            if (interrupted(cx)) return PassEnd::Abandoned;
            std::this_thread::sleep_for(kWaitForTheTurn);
        }
        if (!plan_to_the_end(cx)) return PassEnd::Abandoned;
        take_size_check(cx);
        pending.look_at_previews();
    }
    pending.read_first();
    auto sent_at = std::chrono::steady_clock::now();
    while (!pending.all_looked()) {
        if (interrupted(cx)) return PassEnd::Abandoned;
        if (take_size_check(cx)) {
            pending.look_at_previews();
            pending.read_first();
        }
        if (!pending.take_reads()) return PassEnd::Abandoned;
        const auto now = std::chrono::steady_clock::now();
        if (pending.all_looked() || now - sent_at < kUpdateEvery) continue;
        if (pending.found_count() == sent_found && pending.shown_count() == sent_shown) continue;
        AnswerMemory::Matches still_unread;
        const auto shown = pending.shown(found, still_unread);
        if (!send_answer(cx, candidates, shown, generation, still_unread, false)) return PassEnd::Closed;
        sent_at = now;
        sent_found = pending.found_count();
        sent_shown = pending.shown_count();
    }
    found = merged(found, pending.found());
    return PassEnd::Answered;
}

// The candidates whose files belied their previews during the pass are
// decided by those files, whatever the previews made the pass find: a
// complete answer agrees with every file read before it. One that the
// listing belied is read here when no reader has read it yet. False when a
// newer message ended the pass meanwhile.
bool decide_belied_by_files(SearchContext& cx, const Needle& needle, const std::vector<SearchCandidate>& candidates,
                            AnswerMemory::Matches& found) {
    if (!cx.belied_in_pass || cx.belied_in_pass->empty()) return true;
    AnswerMemory::Matches decided;
    decided.reserve(found.size());
    auto next = found.begin();
    for (uint32_t i = 0; i < candidates.size(); ++i) {
        const bool was = next != found.end() && *next == i;
        if (was) ++next;
        if (!cx.belied_in_pass->contains(candidates[i].id)) {
            if (was) decided.push_back(i);
            continue;
        }
        // From the text at hand, or the file read now.
        const auto says = candidate_matches(cx, needle, candidates[i]);
        if (!says) return false;
        if (*says) decided.push_back(i);
    }
    found = std::move(decided);
    return true;
}

// How long the user interface takes to show an answer's rows, during which
// the listing of the texts' files still waits.
constexpr std::chrono::milliseconds kFirstRowsDrawn{150};

// The listing of the texts' files waits while a pass holds its turn: until
// the pass's first answer is out and drawn.
class TurnHeld {
public:
    explicit TurnHeld(FirstRowsTurn* turn) : turn_(turn) {
        if (turn_) turn_->hold();
    }
    ~TurnHeld() { release(); }
    TurnHeld(const TurnHeld&) = delete;
    TurnHeld& operator=(const TurnHeld&) = delete;
    void release() {
        if (turn_) turn_->release(kFirstRowsDrawn);
        turn_ = nullptr;
    }

private:
    FirstRowsTurn* turn_;
};

// The entries whose files belie their previews are noted while a pass runs.
class BeliedWatched {
public:
    explicit BeliedWatched(SearchContext& cx) : cx_(cx) { cx_.belied_in_pass.emplace(); }
    ~BeliedWatched() { cx_.belied_in_pass.reset(); }
    BeliedWatched(const BeliedWatched&) = delete;
    BeliedWatched& operator=(const BeliedWatched&) = delete;

private:
    SearchContext& cx_;
};

// The texts of entries that are not the pass's candidates go once its first
// answer is out: over a history of 30,000 entries, letting them go first
// held that answer up by tens of milliseconds.
class CacheKeptToCandidates {
public:
    CacheKeptToCandidates(SearchContext& cx, const std::vector<SearchCandidate>* candidates)
        : cx_(cx), candidates_(candidates) {}
    ~CacheKeptToCandidates() { keep(); }
    CacheKeptToCandidates(const CacheKeptToCandidates&) = delete;
    CacheKeptToCandidates& operator=(const CacheKeptToCandidates&) = delete;

    void keep() {
        if (!candidates_) return;
        std::vector<store::EntryId> ids;
        ids.reserve(candidates_->size());
        for (const auto& candidate : *candidates_) ids.push_back(candidate.id);
        cx_.cache.keep_only(std::move(ids));
        candidates_ = nullptr;
    }

private:
    SearchContext& cx_;
    const std::vector<SearchCandidate>* candidates_;
};

const std::vector<SearchCandidate>& candidates_of(const Search& search) {
    static const std::vector<SearchCandidate> kNoCandidates;
    return search.candidates ? *search.candidates : kNoCandidates;
}

// Whether the search's candidates are other than those of the last passes;
// if so, what those passes found goes.
bool take_candidates(SearchContext& cx, const Search& search) {
    if (cx.answers.same_candidates(search.candidates)) return false;
    cx.answers.take_candidates(search.candidates);
    return true;
}

// What a pass finds at once: the candidates that match, and those whose
// text is not at hand yet, some of them (`maybe`) with previews that hold
// the needle but do not stand for their texts yet.
struct FirstLook {
    AnswerMemory::Matches found, unread, maybe;
};

// Looks at the i-th candidate at once, or reads its text when the program
// does not read ahead; false when a newer message ended the pass.
bool look_at_once(SearchContext& cx, const Needle& needle, const std::vector<SearchCandidate>& candidates, uint32_t i,
                  FirstLook& seen) {
    if (interrupted(cx)) return false;
    const auto& candidate = candidates[i];
    if (!cx.read_ahead || text_at_hand(cx, needle, candidate)) {
        const auto matched = candidate_matches(cx, needle, candidate);
        if (matched && *matched) seen.found.push_back(i);
        return matched.has_value();
    }
    if (title_matches(needle, candidate.title)) {
        seen.found.push_back(i);
        return true;
    }
    switch (preview_says(cx, needle, candidate)) {
    case PreviewSays::Holds:
        seen.found.push_back(i);
        break;
    case PreviewSays::Lacks:
        break;
    case PreviewSays::MayHold:
        seen.maybe.push_back(i);
        seen.unread.push_back(i);
        break;
    case PreviewSays::Nothing:
        seen.unread.push_back(i);
        break;
    }
    return true;
}

// Looks at every candidate at once, or only at those of the narrowest
// answer remembered that the needle narrows; false when a newer message
// ended the pass.
bool look_at_candidates(SearchContext& cx, const Needle& needle, const std::vector<SearchCandidate>& candidates,
                        FirstLook& seen) {
    // A copy: a file read during the pass may let the answers go.
    if (const auto* within = cx.answers.narrowest_within(needle.folded())) {
        const AnswerMemory::Matches narrowed = *within;
        for (const uint32_t i : narrowed)
            if (!look_at_once(cx, needle, candidates, i, seen)) return false;
        return true;
    }
    for (uint32_t i = 0; i < candidates.size(); ++i)
        if (!look_at_once(cx, needle, candidates, i, seen)) return false;
    return true;
}

// Answers the search. Typing on narrows the last answer over the same
// candidates instead of searching all of them again. While texts are still
// being read (the program reads them ahead), no keystroke waits for them:
// the candidates whose text is at hand (or whose long text was searched for
// this needle before, or whose preview stands for a text that holds it) are
// answered at once, with those whose preview holds it but does not stand
// for the text yet, and the others are then read before any other text, the
// answer growing as they are; only a complete answer is remembered, and only
// while no file read meanwhile belied a preview.
PassEnd run_pass(SearchContext& cx, const Search& search) {
    TurnHeld turn_held(cx.first_rows_turn.get());
    const auto& candidates = candidates_of(search);
    CacheKeptToCandidates kept(cx, take_candidates(cx, search) ? &candidates : nullptr);
    take_size_check(cx);

    const Needle needle(search.query);
    if (const auto* known = cx.answers.exact(needle.folded()))
        return send_answer(cx, candidates, *known, search.generation) ? PassEnd::Answered : PassEnd::Closed;

    const uint64_t belied = cx.previews_belied;
    BeliedWatched belied_watched(cx);
    FirstLook seen;
    if (!look_at_candidates(cx, needle, candidates, seen)) return PassEnd::Abandoned;
    if (!seen.unread.empty()) {
        AnswerMemory::Matches not_yet;
        std::ranges::set_difference(seen.unread, seen.maybe, std::back_inserter(not_yet));
        if (!send_answer(cx, candidates, merged(seen.found, seen.maybe), search.generation, not_yet, false))
            return PassEnd::Closed;
        kept.keep();
        turn_held.release();
        const auto end = read_unread(cx, needle, candidates, search.generation, seen.found, seen.unread, seen.maybe);
        if (end != PassEnd::Answered) return end;
    }
    if (!decide_belied_by_files(cx, needle, candidates, seen.found)) return PassEnd::Abandoned;
    if (!send_answer(cx, candidates, seen.found, search.generation)) return PassEnd::Closed;
    if (cx.previews_belied == belied) cx.answers.remember(needle.folded(), std::move(seen.found));
    return PassEnd::Answered;
}

}  // namespace

void search_worker(SearchContext& cx) {
    for (;;) {
        auto next = next_request(cx);
        if (!next) return;
        // The texts read meanwhile are at hand for the request.
        if (cx.read_ahead && cx.read_ahead->readers) keep_read_ahead(cx, cx.read_ahead->readers->finished());
        SearchRequest request = std::move(*next);
        drain(cx);
        if (std::holds_alternative<ClearTextCache>(request)) {
            let_texts_go(cx);
            continue;
        }
        // Shown again (a search tells it too): the planning begins, and the
        // previews answer as it puts them at hand.
        if (cx.read_ahead && std::exchange(cx.read_ahead->hidden, false)) start_planning(cx);
        if (std::holds_alternative<ViewerShown>(request)) continue;
        const auto& search = std::get<Search>(request);
        if (later_search_queued(cx.queue)) continue;
        if (run_pass(cx, search) == PassEnd::Closed) return;
    }
}

}  // namespace search
