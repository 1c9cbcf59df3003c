#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

// The two store locks that guard data: the pending-index-deletes lock (the
// writers' lock) and the data lock. A C++ mutex knows nothing of a thread
// that failed while holding it; these do. A lock released while an exception
// unwinds its holder's stack is marked poisoned for good, because the value
// it guards may have been left half changed, and every later taker is told so
// (the store is then halted).
namespace store {

enum class StoreLock : unsigned { Deletes = 1, Data = 2 };

// Every thread takes the pending-index-deletes lock before the data lock, and
// neither twice. The calling thread's held locks are tracked, and a take that
// breaks the order throws std::logic_error instead of deadlocking; the locks
// the thread holds are then poisoned by the unwinding. One store per process
// is assumed: the tracking does not tell two stores apart.
namespace lock_order {
void check_take(StoreLock lock);
void note_taken(StoreLock lock);
void note_released(StoreLock lock);
// Whether the calling thread holds any of the two locks.
bool holds_any();
}  // namespace lock_order

template <typename T>
class PoisonMutex {
public:
    // Proof that the mutex is held, with access to the value. It must be
    // released on the thread that took it.
    class Guard {
    public:
        Guard(Guard&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)), exceptions_(other.exceptions_) {}
        Guard& operator=(Guard&&) = delete;
        Guard(const Guard&) = delete;
        ~Guard() { release(); }

        T& operator*() const { return owner_->value_; }
        T* operator->() const { return &owner_->value_; }

    private:
        friend class PoisonMutex;
        explicit Guard(PoisonMutex& owner) : owner_(&owner), exceptions_(std::uncaught_exceptions()) {}

        void release() noexcept {
            if (!owner_) return;
            // More exceptions in flight than when the lock was taken: this
            // holder is being abandoned by a failure.
            if (std::uncaught_exceptions() > exceptions_) owner_->poisoned_.store(true);
            lock_order::note_released(owner_->which_);
            owner_->mutex_.unlock();
            owner_ = nullptr;
        }

        PoisonMutex* owner_;
        int exceptions_;
    };

    explicit PoisonMutex(StoreLock which, T value = T{}) : which_(which), value_(std::move(value)) {}
    PoisonMutex(const PoisonMutex&) = delete;
    PoisonMutex& operator=(const PoisonMutex&) = delete;

    // The held value, or nothing when the mutex is poisoned (it is not kept
    // then).
    std::optional<Guard> lock() {
        lock_order::check_take(which_);
        mutex_.lock();
        return held();
    }

    // The same, waiting until the deadline at most: nothing, with
    // `timed_out` set, when the mutex is still held by another then.
    std::optional<Guard> lock_until(std::chrono::steady_clock::time_point deadline, bool& timed_out) {
        lock_order::check_take(which_);
        timed_out = !mutex_.try_lock_until(deadline);
        if (timed_out) return std::nullopt;
        return held();
    }

    bool poisoned() const { return poisoned_.load(); }

private:
    std::optional<Guard> held() {
        if (poisoned_.load()) {
            mutex_.unlock();
            return std::nullopt;
        }
        lock_order::note_taken(which_);
        return Guard(*this);
    }

    std::timed_mutex mutex_;
    std::atomic<bool> poisoned_{false};
    StoreLock which_;
    T value_;
};

}  // namespace store
