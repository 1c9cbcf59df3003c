/*
 * Runs captures, history deletions, loads, pinning and pinned deletions on separate threads
 * against one live store, closes the store while they are still running, and then checks memory,
 * the index files and the blob folder against one another. Each worker loops until the store
 * answers Closed; any other failure or exception goes into `Faults`, because gtest assertions
 * cannot be used off the main thread. Atomic counters decide when enough work has been done to
 * close.
 */
#include "live_store_helpers.hpp"

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "images/dib_fixture.hpp"
#include "store/entry_data.hpp"
#include "store/pinned_commit.hpp"
#include "store/pinned_tree.hpp"

namespace {

using namespace live_test;
using namespace std::chrono_literals;
using Kind = store::StoreOpError::Kind;

// Records what went wrong on the worker threads, where gtest cannot assert.
class Faults {
public:
    // Called from worker threads; the mutex serializes the appends and the copy taken by list().
    void add(std::string what) {
        std::lock_guard lock(mutex_);
        list_.push_back(std::move(what));
    }
    std::vector<std::string> list() {
        std::lock_guard lock(mutex_);
        return list_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> list_;
};

// Returns an empty optional both when the store is halted and when the history is empty. The data
// lock is released on return, so the id may already be gone when the caller uses it.
std::optional<store::EntryId> random_history_id(store::Store& s, std::mt19937& rng) {
    auto data = s.lock_data();
    if (!data || (*data)->history.empty()) return std::nullopt;
    std::uniform_int_distribution<size_t> pick(0, (*data)->history.size() - 1);
    return (*data)->history[pick(rng)].meta.id;
}

bool closed(const store::StoreOpError& e) { return e.kind == Kind::Closed; }

// The deletion of one pinned node: the file first, memory next, unused files last.
std::expected<void, store::StoreOpError> delete_first_pinned(const std::shared_ptr<store::Store>& s) {
    // `op` keeps the writing operation open until return. The pinned tree is copied, edited and
    // saved to pinned.toml, and only then put back into memory.
    auto op = store::begin_op_with_deletes(s);
    if (!op) return std::unexpected(op.error());
    auto tree = store::snapshot_pinned(*s);
    if (!tree) return std::unexpected(tree.error());
    if (tree->empty()) return {};
    const auto removed = store::remove_pinned_node(*tree, tree->front().id());
    if (auto saved = store::save_pinned_index(s->data_dir(), *tree); !saved)
        return std::unexpected(store::StoreOpError::store(saved.error()));
    if (auto replaced = store::replace_pinned(*s, std::move(*tree)); !replaced) return replaced;
    std::vector<store::EntryMeta> items;
    store::collect_pinned_items(*removed, items);
    // The removed node's files are deleted only if nothing in memory still names them, which
    // includes copies pinned from the same history entry.
    store::delete_unreferenced_blobs(s->data_dir(), items, store::referenced_blobs_in_memory(*s, {}));
    return {};
}

// Pins a copy of a history entry with files of its own.
std::expected<void, store::StoreOpError> pin_random(const std::shared_ptr<store::Store>& s, std::mt19937& rng) {
    // Runs as one writing operation; its pending list is handed to the commit at the end.
    auto op = store::begin_op_with_deletes(s);
    if (!op) return std::unexpected(op.error());
    const auto id = random_history_id(*s, rng);
    if (!id) return {};
    std::optional<store::EntryLookup> lookup;
    {
        auto data = s->lock_data();
        if (!data) return std::unexpected(data.error());
        lookup = store::lookup_history_entry(**data, *id);
    }
    if (!lookup) return {};
    auto loaded = store::load_entry_formats(std::move(*lookup));
    // A successful load that yields no entry is reported as a store error built from a default
    // StoreError.
    if (!loaded || !*loaded) return std::unexpected(store::StoreOpError::store(loaded ? store::StoreError{} : loaded.error()));
    // Writes new blob files under a fresh id, so the pinned copy never shares files with its
    // history entry.
    auto meta = store::write_new_item(s->data_dir(), store::new_item_with_id(std::move((*loaded)->formats)));
    if (!meta) return std::unexpected(store::StoreOpError::store(meta.error()));
    return store::commit_new_pinned_item(*s, op->pending, std::move(*meta), std::nullopt);
}

TEST(StoreConcurrency, HammeredFromSeveralThreadsThenClosedEverythingAgrees) {
    test::TempDir dir;
    // The history is limited by settings(6); the check at the end expects at most 6 records in the
    // file.
    const auto opened = store::open_store(dir.path(), settings(6));
    ASSERT_TRUE(opened);
    const auto s = *opened;
    const auto picture = test::make_dib({.width = 160, .height = 20, .bits = 32},
                                        [](uint32_t x, uint32_t y) { return test::busy_pixel(x, y, 255); });

    Faults faults;
    std::atomic<int> captures{0}, removals{0}, loads{0}, pins{0}, pinned_deletes{0};
    // Runs `step` until the store refuses with Closed; any other failure is a fault.
    const auto worker = [&](const char* name, auto step) {
        // `step` is copied into each thread and run as mutable, so every worker keeps its own
        // counter or random engine across iterations.
        return std::thread([&faults, name, step]() mutable {
            try {
                for (;;) {
                    const auto result = step();
                    if (result) continue;
                    if (closed(result.error())) return;
                    faults.add(std::string(name) + ": " + store::display(result.error()));
                    return;
                }
            } catch (const std::exception& e) {
                faults.add(std::string(name) + " threw: " + e.what());
            }
        });
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // Each capture thread has its own n. Every fourth capture also stores the DIB, so some
        // entries have two blobs.
        threads.push_back(worker("capture", [&, n = 0]() mutable -> std::expected<void, store::StoreOpError> {
            std::vector<store::StoredFormat> formats{text_format(u"entry " + std::u16string(1, u'a' + n % 26))};
            if (++n % 4 == 0) formats.push_back(store_test::format("CF_DIB", picture, 8));
            auto added = capture(s, std::move(formats));
            if (!added) return std::unexpected(added.error());
            ++captures;
            std::this_thread::sleep_for(2ms);  // copies come apart in time
            return {};
        }));
    }
    // A fixed seed per thread makes each thread's sequence of picks repeatable, although the
    // interleaving between threads is not.
    threads.push_back(worker("delete", [&, rng = std::mt19937(1)]() mutable -> std::expected<void, store::StoreOpError> {
        if (const auto id = random_history_id(*s, rng)) {
            auto deleted = delete_entry(s, *id);
            if (!deleted) return std::unexpected(deleted.error());
            // `*deleted` is false when another thread removed the entry first, so only real
            // removals are counted.
            removals += *deleted;
        }
        if (rng() % 3 == 0) {
            if (auto done = delete_first_pinned(s); !done) return done;
            ++pinned_deletes;
        }
        std::this_thread::yield();
        // Once closing starts this returns Closed, which ends the loop even in rounds that found
        // nothing to delete.
        return check_open(*s);
    }));
    threads.push_back(worker("load", [&, rng = std::mt19937(2)]() mutable -> std::expected<void, store::StoreOpError> {
        auto guard = store::begin_op(s);
        if (!guard) return std::unexpected(guard.error());
        const auto id = random_history_id(*s, rng);
        if (!id) return {};
        // An entry still in memory always has its files: removal deletes
        // them only after the entry left memory, under the writers' lock.
        auto loaded = store::get_entry(*s, *guard, *id, false);
        // ItemNotFound is allowed because the entry can leave memory between the pick and the
        // load.
        if (!loaded && loaded.error().kind != Kind::ItemNotFound) return std::unexpected(loaded.error());
        ++loads;
        return {};
    }));
    threads.push_back(worker("pin", [&, rng = std::mt19937(3)]() mutable -> std::expected<void, store::StoreOpError> {
        if (auto done = pin_random(s, rng); !done) return done;
        ++pins;
        return {};
    }));

    // Close while every worker is still busy, once each has done enough.
    const auto enough = [&] {
        return captures >= 20 && removals >= 5 && loads >= 20 && pins >= 5 && pinned_deletes >= 3;
    };
    // Polls every 10 ms until every counter reaches its minimum or the test deadline passes. If
    // the deadline passes first, the enough() check below fails.
    for (const auto until = std::chrono::steady_clock::now() + test::kDeadline; !enough() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    std::expected<void, store::StoreOpError> result;
    // The joins run inside `within`, so a worker that never sees Closed fails the test instead of
    // hanging it.
    within(test::kDeadline, [&] {
        result = store::close(*s);
        for (auto& t : threads) t.join();
    });

    EXPECT_TRUE(result) << (result ? "" : store::display(result.error()));
    EXPECT_EQ(faults.list(), std::vector<std::string>{});
    EXPECT_TRUE(enough());
    std::printf("captures %d, removals %d, loads %d, pins %d, pinned deletes %d\n", captures.load(), removals.load(),
                loads.load(), pins.load(), pinned_deletes.load());

    // The files agree with memory and with each other.
    const auto history = store::load_history_index(dir.path());
    const auto pinned = store::load_pinned_index(dir.path());
    ASSERT_TRUE(history && pinned);
    EXPECT_EQ(ids(*history), ids(memory_history(*s)));
    EXPECT_LE(history->size(), 6u);
    // pinned.toml must match the in-memory tree in its index form.
    EXPECT_EQ(*pinned, as_in_pinned_index(*store::snapshot_pinned(*s)));
    std::set<std::string> referenced;
    for (const auto& e : *history) names_of(e, referenced);
    store::for_each_pinned_item(*pinned, [&](const store::EntryMeta& item) { names_of(item, referenced); });
    // The blob folder must hold exactly the names that the two index files reference.
    EXPECT_EQ(blob_files_on_disk(dir.path()), referenced) << "no file missing, none left over";
    for (const auto& e : *history)
        EXPECT_TRUE(store::load_entry_formats({dir.path(), e, nullptr})) << e.id.text();
}

}  // namespace
