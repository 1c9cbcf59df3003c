/*
 * Checks the store's gate and locks without any files. The gate refuses new operations once
 * closing starts, and closing waits for live guards. A guard keeps its store alive. A failure
 * while the data lock or the writers' lock is held halts that lock for good, and the locks must be
 * taken in the right order. The StoreData tests then cover removal, lookups, pinned replacement
 * and snapshots on a store built in memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "store/store.hpp"
#include "store_test_helpers.hpp"
#include "support/wait.hpp"

namespace {

using namespace std::chrono_literals;
using store::StoreOpError;
using Kind = StoreOpError::Kind;
using store_test::id;
using store_test::item_meta;

// The final `true` makes the history persisted; the memory-only store at the end of this file
// passes false.
std::shared_ptr<store::Store> make_store(std::deque<store::HistoryEntry> history = {}, store::PinnedList pinned = {}) {
    return std::make_shared<store::Store>("data", config::make_shared_config(config::Config{}), std::move(history),
                                          std::move(pinned), true);
}

template <typename T>
Kind error_kind(const std::expected<T, StoreOpError>& result) {
    EXPECT_FALSE(result.has_value());
    return result ? Kind::Store : result.error().kind;
}

// Fails the test (instead of hanging it) when `f` does not finish in time.
template <typename F>
void within(std::chrono::milliseconds limit, F f) {
    // std::launch::async runs `f` on its own thread, so a wait_for that times out is what reveals
    // a deadlock.
    auto done = std::async(std::launch::async, std::move(f));
    ASSERT_EQ(done.wait_for(limit), std::future_status::ready) << "deadlock";
    done.get();
}

TEST(StoreGate, ClosingRefusesNewOperationsAtOnceAndWaitsForGuards) {
    const auto s = make_store();
    auto guard = store::begin_op(s);
    ASSERT_TRUE(guard);
    EXPECT_TRUE(store::check_open(*s));

    std::atomic<bool> closed{false};
    std::thread closer([&] {
        s->close_gate_and_wait(std::nullopt);
        closed = true;
    });
    // Closing has started once begin_op is refused; it is still waiting.
    while (store::begin_op(s)) std::this_thread::yield();
    EXPECT_EQ(error_kind(store::begin_op(s)), Kind::Closed);
    EXPECT_EQ(error_kind(store::check_open(*s)), Kind::Closed);
    // Gives the closer time to finish if it were not blocked; it must still be waiting on `guard`.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(closed);

    store::end_op(std::move(*guard));
    within(test::kDeadline, [&] { closer.join(); });
    EXPECT_TRUE(closed);
}

TEST(StoreGate, LastReleaseWakesEveryWaiterAndDeadlineGivesUp) {
    const auto s = make_store();
    auto first = store::begin_op(s);
    auto second = store::begin_op(s);
    ASSERT_TRUE(first && second);

    const auto started = std::chrono::steady_clock::now();
    // With two guards live, a close with a deadline returns false once 100 ms have passed. The
    // gate stays closed for the waiters below.
    EXPECT_FALSE(s->close_gate_and_wait(started + 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);

    std::vector<std::thread> waiters;
    std::atomic<int> woken{0};
    // Three more closers wait with no deadline; each one counts in `woken` only when its wait
    // returns true.
    for (int i = 0; i < 3; ++i) waiters.emplace_back([&] {
        if (s->close_gate_and_wait(std::nullopt)) ++woken;
    });
    { auto moved = std::move(*first); }  // a moved-from guard does not count twice
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(woken, 0);
    // The last release wakes all three waiters together.
    store::end_op(std::move(*second));
    within(test::kDeadline, [&] { for (auto& t : waiters) t.join(); });
    EXPECT_EQ(woken, 3);
}

TEST(StoreGate, GuardKeepsItsStoreAlive) {
    auto s = make_store();
    std::weak_ptr<store::Store> weak = s;
    auto guard = store::begin_op(s);
    ASSERT_TRUE(guard);
    // After the only shared_ptr is dropped, the guard alone keeps the store alive until end_op.
    s.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_TRUE(guard->belongs_to(*weak.lock()));
    store::end_op(std::move(*guard));
    EXPECT_TRUE(weak.expired());
}

TEST(StoreLocks, FailureWhileHoldingTheDataLockHaltsTheStoreForGood) {
    const auto s = make_store({{item_meta(1)}}, {store_test::item(2)});
    try {
        auto data = s->lock_data();
        ASSERT_TRUE(data);
        (*data)->history.clear();  // half done when the failure comes
        throw std::runtime_error("fails midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(error_kind(s->lock_data()), Kind::Halted);
    EXPECT_EQ(error_kind(store::snapshot_pinned(*s)), Kind::Halted);
    EXPECT_EQ(error_kind(store::snapshot_history_if_persisted(*s)), Kind::Halted);
    EXPECT_EQ(error_kind(store::snapshot_for_check(*s)), Kind::Halted);
    EXPECT_EQ(error_kind(store::replace_pinned(*s, {})), Kind::Halted);
    EXPECT_EQ(error_kind(s->lock_data()), Kind::Halted) << "the mark is never cleared";
    // The writers' lock is a lock of its own.
    EXPECT_TRUE(s->lock_pending_deletes());
}

TEST(StoreLocks, FailureWhileHoldingTheWritersLockHaltsWriters) {
    const auto s = make_store();
    std::thread worker([&] {
        try {
            // `pending` is destroyed while bad_alloc unwinds, which halts the writers' lock but
            // leaves the data lock usable.
            auto pending = s->lock_pending_deletes();
            throw std::bad_alloc();
        } catch (...) {
        }
    });
    worker.join();
    EXPECT_EQ(error_kind(s->lock_pending_deletes()), Kind::Halted);
    EXPECT_TRUE(s->lock_data());
}

TEST(StoreLocks, ReleasedNormallyOrAfterACaughtFailureStaysUsable) {
    const auto s = make_store();
    {
        // The exception is caught before the lock scope ends, so the lock is released normally and
        // nothing halts.
        auto data = s->lock_data();
        try {
            throw std::runtime_error("handled inside the lock");
        } catch (const std::runtime_error&) {
        }
    }
    // A lock taken while another failure unwinds is judged by failures that
    // begin after it was taken.
    try {
        // The lock is taken and released inside a destructor while "unrelated" unwinds. Since that
        // failure began before the lock was taken, the lock is not halted.
        struct TakesLockWhileUnwinding {
            store::Store& s;
            ~TakesLockWhileUnwinding() { EXPECT_TRUE(s.lock_data()); }
        } taker{*s};
        throw std::runtime_error("unrelated");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(s->lock_data());
    EXPECT_TRUE(s->lock_pending_deletes());
}

// A writer that holds the writers' lock long (a repair of many files) does
// not hold up the operations waiting behind it past the start of closing:
// they give up then, and take the lock at once while it is free.
TEST(StoreLocks, AnOperationWaitingForTheWritersLockGivesUpWhenClosingStarts) {
    const auto s = make_store();
    // lock_pending_deletes_while_open takes the lock at once when it is free, whether or not the
    // store is open.
    EXPECT_TRUE(s->lock_pending_deletes_while_open()) << "free: taken at once";
    std::promise<void> held;
    std::promise<void> release;
    std::thread writer([&] {
        auto pending = s->lock_pending_deletes();
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    auto waiter = std::async(std::launch::async, [&] { return s->lock_pending_deletes_while_open(); });
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout) << "it waits while the store is open";
    // A close whose deadline has already passed returns at once, but it still starts closing,
    // which wakes the waiter with Closed.
    s->close_gate_and_wait(std::chrono::steady_clock::now());
    ASSERT_EQ(waiter.wait_for(test::kDeadline), std::future_status::ready) << "it gave up";
    EXPECT_EQ(error_kind(waiter.get()), Kind::Closed);
    release.set_value();
    writer.join();
    EXPECT_TRUE(s->lock_pending_deletes_while_open()) << "free again: taken although closing";
}

TEST(StoreLocks, WrongOrderIsRefusedAndPoisonsWhatIsHeld) {
    const auto s = make_store();
    try {
        auto data = s->lock_data();
        (void)s->lock_pending_deletes();
        ADD_FAILURE() << "the writers' lock was taken under the data lock";
    } catch (const std::logic_error&) {
    }
    EXPECT_EQ(error_kind(s->lock_data()), Kind::Halted);
    EXPECT_TRUE(s->lock_pending_deletes()) << "it was never taken";

    const auto t = make_store();
    try {
        auto pending = t->lock_pending_deletes();
        (void)t->lock_pending_deletes();
        ADD_FAILURE() << "the writers' lock was taken twice";
    } catch (const std::logic_error&) {
    }
    EXPECT_EQ(error_kind(t->lock_pending_deletes()), Kind::Halted);
}

TEST(StoreData, RemoveCountsOnlyRealChanges) {
    const auto s = make_store({{item_meta(1)}, {item_meta(2)}, {item_meta(3)}});
    auto data = s->lock_data();
    ASSERT_TRUE(data);
    auto& d = **data;
    // Removing an unknown id returns nothing and leaves the revision at 0; only a real removal
    // raises it to 1.
    EXPECT_FALSE(store::remove_history_entry(d, id(9)));
    EXPECT_EQ(d.revision, 0u);
    const auto removed = store::remove_history_entry(d, id(2));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->meta.id, id(2));
    EXPECT_EQ(d.revision, 1u);
    const auto left = store::snapshot_history(d);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id, id(1));
    EXPECT_EQ(left[1].id, id(3));
}

TEST(StoreData, LookupsShareHistoryDataButNotWithPinnedItems) {
    store::HistoryEntry entry{item_meta(1)};
    entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{store_test::format("CF_UNICODETEXT", {'a', 0})});
    // Same id as the history entry, but with its own title; the lookups below must keep the two
    // apart.
    auto pinned_meta = item_meta(1);  // the same content and even the same id
    pinned_meta.title = "pinned";
    const auto s = make_store({entry}, {store::PinnedNode{pinned_meta}});
    auto data = s->lock_data();
    ASSERT_TRUE(data);

    const auto history = store::lookup_history_entry(**data, id(1));
    ASSERT_TRUE(history);
    // The history lookup shares the entry's cached format list pointer.
    EXPECT_EQ(history->data, entry.data) << "the same list, not a copy";
    EXPECT_EQ(history->data_dir, "data");

    const auto pinned = store::lookup_pinned_item(**data, id(1));
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->meta.title, "pinned");
    ASSERT_TRUE(pinned->data);
    // A pinned lookup gets a non-null but empty format list, so its formats must come from the
    // blob files.
    EXPECT_TRUE(pinned->data->empty());
    EXPECT_FALSE(store::lookup_pinned_item(**data, id(7)));
}

TEST(StoreData, ReplacePinnedAndSnapshots) {
    const auto s = make_store({{item_meta(1)}}, {store_test::folder(5, "f", {store_test::item(6)}), store_test::item(7)});
    // The check snapshot flattens pinned items, folder contents included, in tree order: item 6
    // inside folder 5, then item 7.
    const auto check = store::snapshot_for_check(*s);
    ASSERT_TRUE(check);
    ASSERT_EQ(check->history.size(), 1u);
    ASSERT_EQ(check->pinned_items.size(), 2u);
    EXPECT_EQ(check->pinned_items[0].id, id(6));
    EXPECT_EQ(check->pinned_items[1].id, id(7));

    ASSERT_TRUE(store::replace_pinned(*s, {store_test::item(8)}));
    EXPECT_EQ(store::snapshot_pinned(*s), store::PinnedList{store_test::item(8)});
    // Replacing the pinned list counts as one change and raises the revision to 1.
    EXPECT_EQ((*s->lock_data())->revision, 1u);

    // `false` makes the history memory-only. snapshot_history_if_persisted then succeeds but
    // returns an empty optional.
    const auto memory_only = std::make_shared<store::Store>("d", config::make_shared_config({}),
                                                            std::deque<store::HistoryEntry>{{item_meta(1)}},
                                                            store::PinnedList{}, false);
    const auto none = store::snapshot_history_if_persisted(*memory_only);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

}  // namespace
