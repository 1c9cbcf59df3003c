#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <atomic>
#include <chrono>
#include <utility>
#include <vector>

#include "config/shared_config.hpp"
#include "support/entry_ids.hpp"
#include "store/entry_rules.hpp"
#include "store/store.hpp"
#include "tools/case_mapping.hpp"
#include "viewer_search/search_worker.hpp"

// Blob files in memory and a search worker run on the test's own thread.
namespace search_test {

using Bytes = std::vector<uint8_t>;

using viewer_test::id;

// CF_UNICODETEXT data with its terminating unit 0.
inline Bytes unicode_text(std::u16string_view text) {
    Bytes out;
    for (char16_t u : text) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

inline search::SearchCandidate blob(uint8_t n, std::string name, std::optional<std::string> title = std::nullopt) {
    return {std::move(title), search::BlobText{std::move(name)}, id(n)};
}
inline search::SearchCandidate memory(uint8_t n, std::optional<std::string> title = std::nullopt) {
    return {std::move(title), search::InMemoryText{}, id(n)};
}
inline search::SearchCandidate no_text(uint8_t n, std::optional<std::string> title = std::nullopt) {
    return {std::move(title), search::NoText{}, id(n)};
}

// The query as the user interface makes it from what was typed.
inline search::Search search_for(uint64_t generation, std::string_view typed,
                                 std::vector<search::SearchCandidate> candidates) {
    return {text::to_lower_utf8(typed),
            std::make_shared<const std::vector<search::SearchCandidate>>(std::move(candidates)), generation};
}

// Blob files kept in memory, counting how they are used. Files may be
// opened and read on several threads at once; the files are not changed
// meanwhile, and the counts are looked at once the reading is over.
class FakeBlobs {
public:
    std::map<std::string, Bytes, std::less<>> files;
    std::map<std::string, int, std::less<>> opens;
    std::size_t largest_read = 0;
    // Called when a file is opened, and after each read of a file.
    std::function<void(std::string_view name)> on_open;
    std::function<void(std::string_view name, int reads)> on_read;

    search::BlobOpener opener() {
        return [this](std::string_view name) -> std::unique_ptr<search::BlobTextFile> {
            {
                std::lock_guard lock(mutex_);
                ++opens[std::string(name)];
            }
            if (on_open) on_open(name);
            const auto it = files.find(name);
            if (it == files.end()) return nullptr;
            return std::make_unique<File>(*this, it->first, it->second);
        };
    }

    // The sizes of the files that are there, as the folder tells them.
    search::BlobSizer sizer() {
        return [this](std::span<const std::string> names) -> std::optional<search::BlobSizes> {
            search::BlobSizes sizes;
            for (const auto& name : names)
                if (const auto it = files.find(name); it != files.end()) sizes.emplace(name, it->second.size());
            return sizes;
        };
    }

    int opened(std::string_view name) {
        std::lock_guard lock(mutex_);
        const auto it = opens.find(name);
        return it == opens.end() ? 0 : it->second;
    }

    // How often the file was opened, once it was (a generous deadline).
    int wait_opened(std::string_view name) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (opened(name) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return opened(name);
    }

private:
    class File final : public search::BlobTextFile {
    public:
        File(FakeBlobs& owner, std::string name, Bytes bytes)
            : owner_(owner), name_(std::move(name)), bytes_(std::move(bytes)) {}
        std::optional<uint64_t> length() override { return bytes_.size(); }
        bool read(std::size_t count, Bytes& out) override {
            {
                std::lock_guard lock(owner_.mutex_);
                owner_.largest_read = std::max(owner_.largest_read, count);
            }
            const std::size_t n = std::min(count, bytes_.size() - at_);
            out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
            at_ += n;
            ++reads_;
            if (owner_.on_read) owner_.on_read(name_, reads_);
            return true;
        }

    private:
        FakeBlobs& owner_;
        std::string name_;
        Bytes bytes_;
        std::size_t at_ = 0;
        int reads_ = 0;
    };

    std::mutex mutex_;
};

// Holds whoever waits on it until the test lets it go; it lets go at the
// latest when it goes, which must be before the worker (declared after the
// harness).
class Gate {
public:
    ~Gate() { let_go(); }
    // On any thread.
    void let_go() {
        std::call_once(open_, [this] { promise_.set_value(); });
    }
    std::shared_future<void> waiter() const { return opened_; }

private:
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
    std::once_flag open_;
};

// Threads for the readers, counting those that have not ended.
struct ReaderThreads {
    std::shared_ptr<std::atomic<int>> alive = std::make_shared<std::atomic<int>>(0);

    search::StartThread starter() const {
        return [alive = alive](std::function<void()> body) -> std::function<void()> {
            ++*alive;
            auto thread = std::make_shared<std::thread>([alive, body = std::move(body)] {
                body();
                --*alive;
            });
            return [thread] { thread->join(); };
        };
    }

    // Whether every thread has ended before the (generous) deadline.
    bool all_ended() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (*alive > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return *alive == 0;
    }
};

// Texts read ahead once the worker has been idle for `idle`, on two threads
// beside it as the program reads them.
inline void read_ahead_on_threads(search::SearchContext& context, std::chrono::milliseconds idle,
                                  const ReaderThreads& threads) {
    context.read_ahead.emplace();
    context.read_ahead->idle = idle;
    context.read_ahead->threads = 2;
    context.read_ahead->start_thread = threads.starter();
}

// A store whose history holds entries with in-memory formats, newest first.
struct MemoryEntry {
    uint8_t n;
    std::vector<store::StoredFormat> formats;
};

inline std::shared_ptr<store::Store> memory_store(const std::vector<MemoryEntry>& entries,
                                                  std::filesystem::path data_dir = "data") {
    std::deque<store::HistoryEntry> history;
    for (const auto& e : entries) {
        store::HistoryEntry entry;
        entry.meta.id = id(e.n);
        entry.data = std::make_shared<const std::vector<store::StoredFormat>>(e.formats);
        history.push_back(std::move(entry));
    }
    return std::make_shared<store::Store>(std::move(data_dir), config::make_shared_config({}), std::move(history),
                                          store::PinnedList{}, false);
}

inline store::StoredFormat text_format(std::u16string_view text) {
    return {"CF_UNICODETEXT", unicode_text(text), 13};
}

// A persisted history that starts empty, and copies put into it one at a
// time as the capture puts them: the entry in front, with the preview and
// the size of its saved text, the oldest entries beyond `kept` (0: none)
// trimmed, and the store's revision raised.
inline std::shared_ptr<store::Store> empty_persisted_store() {
    return std::make_shared<store::Store>("data", config::make_shared_config({}), std::deque<store::HistoryEntry>{},
                                          store::PinnedList{}, true);
}

inline void copy_text(store::Store& store, store::EntryId id, std::string blob, const Bytes& data,
                      std::size_t kept = 0) {
    store::HistoryEntry entry;
    entry.meta.id = id;
    entry.meta.preview = store::entry_preview({{"CF_UNICODETEXT", data, 13}});
    entry.meta.formats.push_back({"CF_UNICODETEXT", 13, std::move(blob), data.size(), std::nullopt});
    auto data_lock = store.lock_data();
    auto& history = (*data_lock)->history;
    history.push_front(std::move(entry));
    while (kept > 0 && history.size() > kept) history.pop_back();
    ++(*data_lock)->revision;
}

// The worker on a thread of its own, started by the first wait, so that
// what a test sends before is queued all at once. The text cache lives as
// long as the harness; it may be looked at while the worker waits for work
// (after an answer, with nothing sent since).
class Harness {
public:
    explicit Harness(search::TextCacheLimits limits = {}, std::shared_ptr<store::Store> store = nullptr) {
        auto [ui, worker] = search::make_search_channels();
        ui_ = std::move(ui);
        context.channels = std::move(worker);
        context.store = std::move(store);
        context.wake = [this] { ++wakes; };
        context.open_blob = blobs.opener();
        context.blob_sizes = blobs.sizer();
        context.cache = search::TextCache(limits);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    ~Harness() {
        ui_.requests.reset();
        if (thread_.joinable()) thread_.join();
    }

    void send(search::SearchRequest request) { ui_.requests.send(std::move(request)); }
    // For hooks that run on the worker's thread.
    app::Sender<search::SearchRequest>& sender() { return ui_.requests; }

    // Waits for the count of answers given so far to reach n (a generous
    // deadline), and gives them all.
    const std::vector<search::SearchResults>& answers(std::size_t n) {
        start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (answers_.size() < n) {
            std::optional<search::SearchResults> next;
            if (ui_.results.recv_until(deadline, next) != app::RecvStatus::Value) break;
            answers_.push_back(std::move(*next));
        }
        EXPECT_EQ(answers_.size(), n);
        return answers_;
    }

    // The answers given to what was sent so far, once the worker has handled
    // all of it: a last search that nothing outdates is sent and answered,
    // and left out. `expected` answers are waited for first.
    std::vector<search::SearchResults> settle(std::size_t expected) {
        answers(expected);
        send(search::Search{"probe", {}, kProbe});
        auto all = answers(expected + 1);
        if (!all.empty()) {
            EXPECT_EQ(all.back().generation, kProbe);
            all.pop_back();
        }
        answers_.clear();
        return all;
    }

    // The answers to the search sent last, up to its complete one.
    std::vector<search::SearchResults> answers_to_complete() {
        for (std::size_t n = answers_.size() + 1;; ++n) {
            const auto& got = answers(n);
            if (got.size() < n || got.back().complete) break;
        }
        return std::exchange(answers_, {});
    }

    // The ids of the complete answer to one search.
    std::vector<store::EntryId> matches(search::Search search) {
        send(std::move(search));
        const auto all = answers_to_complete();
        return all.empty() ? std::vector<store::EntryId>{} : all.back().ids;
    }

    // Closes the request channel and waits for the worker to end.
    void stop() {
        ui_.requests.reset();
        join();
    }

    // Waits for the worker to end on its own (its request channel closed)
    // and gives every answer.
    std::vector<search::SearchResults> join() {
        start();
        thread_.join();
        while (auto r = ui_.results.try_recv()) answers_.push_back(std::move(*r));
        return std::exchange(answers_, {});
    }

    FakeBlobs blobs;
    search::SearchContext context;
    std::atomic<int> wakes = 0;

    // Starts the worker, as the first wait does.
    void start() {
        if (!started_) thread_ = std::thread([this] { search::search_worker(context); });
        started_ = true;
    }

private:
    static constexpr uint64_t kProbe = 999999;

    search::SearchChannels ui_;
    std::vector<search::SearchResults> answers_;
    std::thread thread_;
    bool started_ = false;
};

}  // namespace search_test
