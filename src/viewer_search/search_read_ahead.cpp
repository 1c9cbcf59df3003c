#include "viewer_search/search_read_ahead.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

#include "store/blob_references.hpp"
#include "store/entry_rules.hpp"
#include "tools/format_names.hpp"
#include "viewer_search/search_context.hpp"

namespace search {

// The readers of the texts, made at their first use.
TextReaders& readers_of(SearchContext& cx) {
    auto& ahead = *cx.read_ahead;
    if (!ahead.readers) {
        ahead.readers = std::make_unique<TextReaders>(TextReaders::Setup{cx.open_blob, cx.cache.limits().largest_file,
                                                                         ahead.threads, ahead.start_thread,
                                                                         ahead.set_background, cx.first_rows_turn});
    }
    return *ahead.readers;
}

namespace {

// Begins telling the sizes of the previews' files beside the worker.
void begin_size_check(SearchContext& cx, std::vector<SizeCheck::File> files) {
    auto& ahead = *cx.read_ahead;
    ahead.check = std::make_unique<SizeCheck>(cx.blob_sizes, std::move(files), ahead.start_thread, cx.first_rows_turn);
}

}  // namespace

// Takes in the sizes told of the previews' files, once told: a preview
// whose file is there with its saved size stands for its text until the file
// is read; one whose file is not is let go, and when it held the whole text,
// its file is read before the others. True when the check has ended, told
// or let go: what waited for it is read now.
bool take_size_check(SearchContext& cx) {
    if (!cx.read_ahead || !cx.read_ahead->check || !cx.read_ahead->check->done()) return false;
    auto& ahead = *cx.read_ahead;
    const auto check = std::move(ahead.check);
    const bool outdated = std::exchange(ahead.outdated, false);
    // Previews listed meanwhile are told at the next listing.
    if (std::exchange(ahead.recheck, false) || (outdated && !ahead.next_check)) ahead.planned.reset();
    if (outdated) {
        // Told before the viewer was last hidden, it tells nothing of a file
        // changed since: the listing of the planning that ended after the
        // show begins now, and what waits for it waits on.
        if (ahead.next_check) {
            begin_size_check(cx, *std::exchange(ahead.next_check, std::nullopt));
            return false;
        }
        ahead.waiting_jobs.reset();
        return true;  // the next planning has them told again
    }
    std::vector<TextJob> unborne;
    for (const auto& told : check->files()) {
        const uint64_t file = TextCache::file_key(told.blob);
        const auto* preview = cx.cache.beginning(told.id, file);
        if (!preview || (preview->confirmed && !preview->retold)) continue;
        if (check->bears_out(told)) {
            cx.cache.confirm_beginning(told.id, file);
            continue;
        }
        // A file changed or removed while the viewer was hidden: its preview
        // may have answered already.
        if (preview->confirmed) note_belied(cx, told.id);
        if (preview->whole || preview->confirmed) unborne.push_back({told.id, told.blob});
        cx.cache.drop_beginning(told.id, file);
    }
    auto& reading = readers_of(cx);
    if (ahead.waiting_jobs) {
        auto jobs = *std::exchange(ahead.waiting_jobs, std::nullopt);
        std::erase_if(jobs, [&cx](const TextJob& job) { return cx.cache.find(job.id, TextCache::file_key(job.blob)); });
        reading.read(std::move(jobs));
    }
    if (!unborne.empty()) reading.read_first(std::move(unborne));
    return true;
}

// Lists the text blobs of the store's entries whose files the cache has not
// read, newest first, and has every one of them read, unless nothing has
// changed since the last listing. Meanwhile an entry's preview (kept in
// history.toml) answers for its text: once its file is found there with the
// size saved for it, which is told beside the worker, what it holds is
// final, and so is what a preview that holds the whole text lacks; before
// that, what it holds is only shown. A folder changed by hand, or a file
// removed outside the program, must not answer from a preview what the file
// would not, and a preview longer than its saved text can be is not that
// text's. Once a file is read, it decides. The planning goes a slice of the
// store at a time (`plan_slice`), each slice's previews put at hand at once,
// and gives way to a request between two slices.
void start_planning(SearchContext& cx) {
    auto& ahead = *cx.read_ahead;
    if (cx.store && !ahead.planning) ahead.planning.emplace();
}

namespace {

// The previews of one slice, put at hand once the store's data lock is let go.
struct SlicePreview {
    store::EntryId id;
    uint64_t file;
    std::string preview;
    bool whole;
};

// Adds an entry of the store to the planning; its preview, when it has one
// that can be its text's and that is not at hand, to `previews`.
void plan_entry(SearchContext& cx, ReadAhead::Planning& planning, std::vector<SlicePreview>& previews,
                const store::EntryMeta& meta) {
    planning.held.push_back(meta.id);
    const auto* text = store::first_format_named(meta, text::kUnicodeTextFormat);
    if (!text) return;
    const uint64_t file = TextCache::file_key(text->blob);
    if (cx.cache.find(meta.id, file) || text->size > cx.cache.limits().largest_file) return;  // read, or never kept
    const bool usable = meta.preview && !meta.preview->empty() && store::preview_fits_text(meta.preview, *text);
    const bool whole = usable && store::preview_is_whole_text(meta.preview, *text);
    planning.texts.push_back({meta.id, text->blob, text->size, usable, whole});
    if (usable && !cx.cache.beginning(meta.id, file)) previews.push_back({meta.id, file, *meta.preview, whole});
}

// Ends a planning whose every slice was looked at: the texts of entries that
// left the store go, and the reading of the others begins, once their
// files' sizes are told when previews wait for them.
void finish_planning(SearchContext& cx) {
    auto& ahead = *cx.read_ahead;
    auto planning = std::move(*ahead.planning);
    ahead.planning.reset();
    TextCache::BorneOut().swap(ahead.borne_before_hide);
    // The texts of entries that left the store (trimmed, deleted, cleared)
    // go, so that the cache follows the store and not every copy of the run.
    cx.cache.keep_only(std::move(planning.held));
    // Unless a listing taken in meanwhile asked for another planning.
    if (ahead.planned) ahead.planned->second = cx.cache.releases();

    // The texts that no preview can stand for whole are read first.
    std::vector<TextJob> jobs, whole;
    std::vector<SizeCheck::File> to_check;
    for (auto& p : planning.texts) {
        const uint64_t file = TextCache::file_key(p.blob);
        if (cx.cache.find(p.id, file)) continue;  // read for a search meanwhile
        if (p.preview) {
            const auto* preview = cx.cache.beginning(p.id, file);
            if (preview && (!preview->confirmed || preview->retold)) to_check.push_back({p.id, p.blob, p.size});
        }
        (p.whole ? whole : jobs).push_back({p.id, std::move(p.blob)});
    }
    jobs.insert(jobs.end(), std::make_move_iterator(whole.begin()), std::make_move_iterator(whole.end()));
    if (to_check.empty() || !cx.blob_sizes || (ahead.check && !ahead.outdated)) {
        if (!to_check.empty() && ahead.check) ahead.recheck = true;  // told once the check under way is taken in
        ahead.next_check.reset();
        ahead.waiting_jobs.reset();
        readers_of(cx).read(std::move(jobs));
        return;
    }
    // The reading waits until the sizes are told: under Wine the readers'
    // openings, each a round trip to its server, held the listing up by
    // seconds, and with it every answer that the previews complete.
    ahead.waiting_jobs = std::move(jobs);
    readers_of(cx).read({});
    // A listing begun before the viewer was last hidden cannot tell a file
    // changed since, and the previews that files bore out before the hide
    // stand for their texts until one begun after it has: this one begins
    // as soon as that one ends.
    if (ahead.check) ahead.next_check = std::move(to_check);
    else begin_size_check(cx, std::move(to_check));
}

// How many entries a slice looks at between two looks at the turn: a slice
// of 2,000 held the store's data lock some 12 ms at 30,000 entries.
constexpr std::size_t kLookAtTheTurnEvery = 64;

}  // namespace

// Looks at the next slice of the store's entries for the planning under
// way, and ends it after the last. Entries that a change
// meanwhile moves past a slice are read at the next planning, which the
// change asks for.
void plan_slice(SearchContext& cx) {
    auto& ahead = *cx.read_ahead;
    auto& planning = *ahead.planning;
    if (planning.walked) {
        finish_planning(cx);
        return;
    }
    // The lock goes to whoever waits for it between two slices: taken again
    // at once, it would stay with this thread.
    if (planning.from > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ahead.before_plan_slice) ahead.before_plan_slice();
    std::vector<SlicePreview> previews;
    bool last = false;
    {
        auto data = cx.store->lock_data();
        if (!data) {
            ahead.planning.reset();
            return;
        }
        const auto& history = (*data)->history;
        if (planning.from == 0) {
            if (ahead.planned == std::pair{(*data)->revision, cx.cache.releases()}) {
                ahead.planning.reset();
                return;
            }
            ahead.planned = {(*data)->revision, cx.cache.releases()};
            planning.held.reserve(history.size());
        }
        std::size_t to = std::min(planning.from + std::max<std::size_t>(ahead.plan_slice, 1), history.size());
        for (std::size_t i = planning.from; i < to; ++i) {
            plan_entry(cx, planning, previews, history[i].meta);
            // A search on its way waits for this lock, and its look at the
            // store beside the previews put after it: the slice ends here.
            if ((i + 1) % kLookAtTheTurnEvery == 0 && search_has_the_turn(cx)) to = i + 1;
        }
        planning.from = to;
        if (to == history.size()) {
            store::for_each_pinned_item((*data)->pinned, [&](const store::EntryMeta& meta) {
                plan_entry(cx, planning, previews, meta);
            });
            last = true;
        }
    }
    for (auto& p : previews)
        if (!cx.cache.beginning(p.id, p.file))
            cx.cache.put_beginning(p.id, p.file, cx.beginnings_fold.utf8(p.preview), p.whole,
                                   TextCache::holds(ahead.borne_before_hide, p.id, p.file));
    // The end, some 50 ms at 30,000 entries, takes the heap's lock again and
    // again: beside a search on its way (the last slice of a show's planning
    // comes about when the first key's search does), the user interface's
    // look at the store for it took four times as long. A pass meanwhile
    // sees the planning under way and ends it before it reads a file.
    if (last && search_has_the_turn(cx)) planning.walked = true;
    else if (last) finish_planning(cx);
}

bool plan_to_the_end(SearchContext& cx) {
    while (cx.read_ahead->planning) {
        if (interrupted(cx)) return false;
        plan_slice(cx);
    }
    return true;
}

// Keeps what was read ahead; once the cache is full nothing more is read.
void keep_read_ahead(SearchContext& cx, std::vector<TextRead> reads) {
    for (auto& read : reads) {
        if (!keep_text(cx, read)) {
            readers_of(cx).read({});
            return;
        }
    }
}

namespace {

// How often the worker takes in the texts read ahead while it waits for a
// request.
constexpr std::chrono::milliseconds kTakeEvery{10};

// How often a planning that gives way to a search on its way looks whether
// it still does.
constexpr std::chrono::milliseconds kPlanningGivesWay{5};

}  // namespace

// The next request to handle, reading texts ahead while none comes; nothing
// once the channel is closed and nothing is left.
namespace {

// Plans the reading ahead at once, whatever waits, unless a search comes on
// its way: the rest then gives way to it, as a show's planning does, rather
// than hold its first rows back by up to 300 ms at 30,000 entries.
void plan_read_ahead(SearchContext& cx) {
    start_planning(cx);
    while (cx.read_ahead->planning && !search_has_the_turn(cx)) plan_slice(cx);
}

// One turn of the reading ahead while no request waits: a slice of the
// planning, or the texts read meanwhile taken in, or the wait of an idle
// worker, which then plans again. A request that comes meanwhile goes to
// the local queue. False once the channel is closed and nothing came.
bool read_ahead_turn(SearchContext& cx) {
    auto& ahead = *cx.read_ahead;
    auto& reading = readers_of(cx);
    if (ahead.planning) {
        // At the normal priority while it holds the store's data lock.
        reading.foreground_here();
        const bool closed = drain(cx);
        if (!cx.queue.empty()) return true;
        if (closed) return false;
        // A search on its way: the user interface looks at the store for it
        // under the data lock that each slice takes, and waited for slices
        // of the planning that a show begins (some 60 ms at 30,000 entries).
        if (search_has_the_turn(cx)) {
            std::optional<SearchRequest> next;
            const auto status =
                cx.channels.requests.recv_until(std::chrono::steady_clock::now() + kPlanningGivesWay, next);
            if (status == app::RecvStatus::Value) cx.queue.push_back(std::move(*next));
            return status != app::RecvStatus::Closed;
        }
        plan_slice(cx);
        return true;
    }
    take_size_check(cx);
    std::optional<SearchRequest> next;
    app::RecvStatus status;
    if (reading.busy() || ahead.check) {
        reading.set_background(true);
        // Without threads this reads one file here.
        keep_read_ahead(cx, reading.take(std::chrono::milliseconds(0)));
        const bool reads_here = reading.busy() && !reading.threads_reading();
        const auto wait = reads_here ? std::chrono::milliseconds(0) : kTakeEvery;
        status = cx.channels.requests.recv_until(std::chrono::steady_clock::now() + wait, next);
    } else {
        // What the readers finished since they were last asked (the text
        // of the last copy, say) is kept before the wait, so that the
        // next search finds it.
        keep_read_ahead(cx, reading.finished());
        status = cx.channels.requests.recv_until(std::chrono::steady_clock::now() + ahead.idle, next);
        if (status == app::RecvStatus::Timeout && !ahead.hidden) start_planning(cx);
    }
    if (status == app::RecvStatus::Value) cx.queue.push_back(std::move(*next));
    return status != app::RecvStatus::Closed;
}

}  // namespace

std::optional<SearchRequest> next_request(SearchContext& cx) {
    const auto queued = [&cx] {
        SearchRequest request = std::move(cx.queue.front());
        cx.queue.pop_front();
        return request;
    };
    if (!cx.queue.empty()) return queued();
    if (!cx.read_ahead) return cx.channels.requests.recv();
    auto& ahead = *cx.read_ahead;
    auto& reading = readers_of(cx);
    if (!ahead.started) {
        // The first reading begins at once, so that the first keystroke
        // after start finds as many texts as can be read by then.
        ahead.started = true;
        reading.set_background(true);
        plan_read_ahead(cx);
    }
    for (;;) {
        const bool open = read_ahead_turn(cx);
        // The threads go on reading ahead in the background until a search
        // waits for texts: its first answer comes from what is at hand.
        if (!cx.queue.empty()) reading.foreground_here();
        if (!open) reading.set_background(false);
        if (!cx.queue.empty()) return queued();
        if (!open) return std::nullopt;
    }
}

// The viewer was hidden: every text read goes, with what the last passes
// found, and nothing is read again until it is shown, so that a file
// removed or changed outside the program meanwhile answers as it then is,
// and a viewer that was hidden holds no texts until it is shown again. What
// the readers are reading was read before: it goes too. Only which previews
// their files bore out is kept: once shown, those answer at once, as their
// texts did, until the first listing tells their files again.
void let_texts_go(SearchContext& cx) {
    cx.answers.forget();
    if (!cx.read_ahead) {
        cx.cache.clear();
        return;
    }
    auto& ahead = *cx.read_ahead;
    // With what the last hide kept, when no planning took it in since.
    ahead.borne_before_hide = cx.cache.borne_out(std::move(ahead.borne_before_hide));
    cx.cache.clear();
    ahead.planned.reset();
    ahead.planning.reset();
    ahead.hidden = true;
    if (ahead.check) ahead.outdated = true;
    ahead.next_check.reset();
    if (!ahead.readers) return;
    ahead.readers->read({});
    while (ahead.readers->busy()) (void)ahead.readers->take(kReadersWait);
    (void)ahead.readers->take(std::chrono::milliseconds(0));
}

}  // namespace search
