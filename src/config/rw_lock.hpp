#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace config {

// A reader-writer lock built on a mutex and a condition variable. With the
// standard shared mutex of the MinGW thread library, readers under Wine and
// heavy load now and then copied settings that a writer was half-way through
// changing, so the settings lock does not rely on it. Writers are preferred: a waiting
// writer keeps new readers out. Meets SharedLockable and Lockable.
class RwLock {
public:
    void lock_shared() {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [&] { return !writing_ && writers_waiting_ == 0; });
        ++readers_;
    }
    void unlock_shared() {
        std::lock_guard guard(mutex_);
        if (--readers_ == 0) changed_.notify_all();
    }
    void lock() {
        std::unique_lock guard(mutex_);
        ++writers_waiting_;
        changed_.wait(guard, [&] { return !writing_ && readers_ == 0; });
        --writers_waiting_;
        writing_ = true;
    }
    void unlock() {
        std::lock_guard guard(mutex_);
        writing_ = false;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t readers_ = 0;
    std::size_t writers_waiting_ = 0;
    bool writing_ = false;
};

}  // namespace config
