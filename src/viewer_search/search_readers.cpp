#include "viewer_search/search_readers.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "viewer_search/search_fold.hpp"
#include "viewer_search/search_text_cache.hpp"

namespace search {

namespace {

// The folded bytes finished and not taken yet beyond which the threads wait
// (the worker may be busy with a long text meanwhile).
constexpr std::size_t kHeldBytes = 16 << 20;

// How often a thread that reads ahead looks whether a search still holds
// the turn.
constexpr std::chrono::milliseconds kTurnLooks{5};

// How many finished texts wake a waiting worker; it wakes on its own after
// its wait too. Under Wine each wake is a round trip to its server, which
// the readers' openings of files wait for.
constexpr std::size_t kWakeAfter = 64;

}  // namespace

BlobRead read_blob_text(const BlobOpener& open_blob, uint64_t largest_file, std::string_view name, FoldBuffer& fold) {
    auto file = open_blob ? open_blob(name) : nullptr;
    if (!file) return {};
    const auto length = file->length();
    if (!length) return {};
    if (*length > largest_file) return {std::nullopt, std::move(file)};
    auto folded = fold.utf16(*file, static_cast<std::size_t>(*length));
    if (!folded) return {};
    return {std::move(*folded), nullptr};
}

struct TextReaders::Shared {
    std::mutex mutex;
    std::condition_variable room;      // the threads wait for the worker to take what they finished
    std::condition_variable finished;  // the worker waits for a finished text
    std::deque<TextJob> jobs;
    std::vector<TextRead> done;
    std::size_t done_bytes = 0;
    std::size_t reading = 0;  // jobs being read by the threads
    std::vector<bool> alive;  // by thread slot: its body has not returned yet
    std::vector<uint64_t> in_hand;  // by thread slot: the file it reads (TextCache::file_key), or 0
    bool background = false;
    bool worker_waits = false;
    bool stop = false;

    // Under the lock: what a thread reads or has read for the same file and
    // not handed over comes anyway, and is not read again.
    void drop_coming(std::vector<TextJob>& asked) const {
        std::unordered_set<uint64_t> coming;
        for (const uint64_t file : in_hand)
            if (file != 0) coming.insert(file);
        for (const auto& read : done) coming.insert(read.file);
        if (!coming.empty())
            std::erase_if(asked, [&coming](const TextJob& job) { return coming.contains(TextCache::file_key(job.blob)); });
    }
};

TextReaders::TextReaders(Setup setup) : setup_(std::move(setup)), shared_(std::make_unique<Shared>()) {
    shared_->alive.assign(setup_.threads, false);
    shared_->in_hand.assign(setup_.threads, 0);
    joins_.resize(setup_.threads);
    folds_.resize(setup_.threads);
}

TextReaders::~TextReaders() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->jobs.clear();
    }
    shared_->room.notify_all();
    for (auto& join : joins_)
        if (join) join();
}

TextRead TextReaders::read_job(const TextJob& job, FoldBuffer& fold) const {
    return {job.id, TextCache::file_key(job.blob),
            read_blob_text(setup_.open_blob, setup_.largest_file, job.blob, fold)};
}

void TextReaders::read_on_thread(std::size_t slot) {
    auto& shared = *shared_;
    bool background = false;
    bool in_job = false;
    bool gone = false;
    FoldBuffer& fold = folds_[slot];
    // However the thread ends, even by a fault, the worker no longer waits
    // for it; the room it folded in goes with it (its texts' blocks stay for
    // the slot's next thread).
    struct Leave {
        Shared& shared;
        std::size_t slot;
        const bool& in_job;
        const bool& gone;
        FoldBuffer& fold;
        ~Leave() {
            fold.let_room_go();
            std::lock_guard lock(shared.mutex);
            if (in_job) --shared.reading;
            shared.in_hand[slot] = 0;
            // Once gone, the slot may already be given to a new thread.
            if (!gone) shared.alive[slot] = false;
            shared.finished.notify_one();
            shared.room.notify_all();  // another thread may read in its place
        }
    } leave{shared, slot, in_job, gone, fold};
    for (;;) {
        TextJob job;
        bool wanted_background = false;
        {
            std::unique_lock lock(shared.mutex);
            // Reading ahead of any search takes one thread at a time, whichever
            // is there: more would keep Wine's server from the rest of the
            // program (start-up above all).
            for (;;) {
                if (shared.stop || shared.jobs.empty()) break;
                const bool room = shared.done_bytes < kHeldBytes;
                if (room && !shared.background) break;
                const bool ahead_may = room && shared.reading == 0;
                const bool turn_held = setup_.turn && setup_.turn->held();
                if (ahead_may && !turn_held) break;
                // The turn ends on a clock, not with a call.
                if (ahead_may) shared.room.wait_for(lock, kTurnLooks);
                else shared.room.wait(lock);
            }
            if (shared.stop || shared.jobs.empty()) {
                // Gone at once, under the lock that queues jobs: a job queued
                // from now on starts a thread or is read by the worker.
                shared.alive[slot] = false;
                gone = true;
                return;
            }
            job = std::move(shared.jobs.front());
            shared.jobs.pop_front();
            // The threads that wait while reading ahead end with the jobs.
            if (shared.jobs.empty()) shared.room.notify_all();
            ++shared.reading;
            in_job = true;
            shared.in_hand[slot] = TextCache::file_key(job.blob);
            wanted_background = shared.background;
        }
        if (wanted_background != background && setup_.set_background) setup_.set_background(wanted_background);
        background = wanted_background;
        TextRead read = read_job(job, fold);
        std::lock_guard lock(shared.mutex);
        --shared.reading;
        in_job = false;
        shared.in_hand[slot] = 0;
        shared.done_bytes += read.blob.text ? read.blob.text->size() : 0;
        shared.done.push_back(std::move(read));
        if (shared.worker_waits && (shared.done.size() >= kWakeAfter || shared.jobs.empty()))
            shared.finished.notify_one();
    }
}

void TextReaders::reap_and_start() {
    for (std::size_t slot = 0; slot < joins_.size(); ++slot) {
        bool ended = false;
        bool wanted = false;
        {
            std::lock_guard lock(shared_->mutex);
            ended = joins_[slot] && !shared_->alive[slot];
            wanted = shared_->jobs.size() > static_cast<std::size_t>(std::ranges::count(shared_->alive, true));
            if (!joins_[slot] || ended) shared_->alive[slot] = wanted;
        }
        if (ended) std::exchange(joins_[slot], {})();
        if (joins_[slot] || !wanted) continue;
        if (setup_.start_thread) joins_[slot] = setup_.start_thread([this, slot] { read_on_thread(slot); });
        if (!joins_[slot]) {
            std::lock_guard lock(shared_->mutex);
            shared_->alive[slot] = false;
        }
    }
}

void TextReaders::read(std::vector<TextJob> jobs) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->drop_coming(jobs);
        shared_->jobs.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
    }
    shared_->room.notify_all();
    reap_and_start();
}

void TextReaders::read_first(std::vector<TextJob> jobs) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->drop_coming(jobs);
        std::unordered_set<store::EntryId> first;
        first.reserve(jobs.size());
        for (const auto& job : jobs) first.insert(job.id);
        auto& queued = shared_->jobs;
        std::erase_if(queued, [&first](const TextJob& job) { return first.contains(job.id); });
        queued.insert(queued.begin(), std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
    }
    reap_and_start();
}

void TextReaders::set_background(bool background) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->background = background;
    }
    if (!background) {
        shared_->room.notify_all();
        foreground_here();
    }
}

void TextReaders::foreground_here() {
    if (!reading_here_in_background_) return;
    reading_here_in_background_ = false;
    if (setup_.set_background) setup_.set_background(false);
}

bool TextReaders::busy() const {
    std::lock_guard lock(shared_->mutex);
    return !shared_->jobs.empty() || shared_->reading > 0;
}

bool TextReaders::threads_reading() const {
    std::lock_guard lock(shared_->mutex);
    return std::ranges::count(shared_->alive, true) > 0;
}

std::vector<TextRead> TextReaders::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    auto& shared = *shared_;
    const bool threads_read = std::ranges::count(shared.alive, true) > 0;
    if (shared.done.empty() && !shared.jobs.empty() && !threads_read) {
        TextJob job = std::move(shared.jobs.front());
        shared.jobs.pop_front();
        const bool background = shared.background;
        lock.unlock();
        if (background != reading_here_in_background_) {
            reading_here_in_background_ = background;
            if (setup_.set_background) setup_.set_background(background);
        }
        std::vector<TextRead> out;
        out.push_back(read_job(job, fold_));
        return out;
    }
    if (shared.done.empty() && threads_read) {
        shared.worker_waits = true;
        shared.finished.wait_for(lock, wait, [&] {
            return !shared.done.empty() || (shared.jobs.empty() && shared.reading == 0) ||
                   std::ranges::count(shared.alive, true) == 0;
        });
        shared.worker_waits = false;
    }
    lock.unlock();
    return finished();
}

std::vector<TextRead> TextReaders::finished() {
    std::vector<TextRead> out;
    bool was_full = false;
    {
        std::lock_guard lock(shared_->mutex);
        out.swap(shared_->done);
        was_full = shared_->done_bytes >= kHeldBytes;
        shared_->done_bytes = 0;
    }
    if (was_full) shared_->room.notify_all();
    return out;
}

}  // namespace search
