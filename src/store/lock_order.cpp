#include <stdexcept>

#include "store/poison_lock.hpp"

namespace store::lock_order {
namespace {

thread_local unsigned held = 0;

unsigned bit(StoreLock lock) { return static_cast<unsigned>(lock); }

}  // namespace

void check_take(StoreLock lock) {
    // The writers' lock may not be taken under any store lock: a thread that
    // holds the data lock and waits for the writers' lock deadlocks with a
    // writer that waits for the data lock.
    if (lock == StoreLock::Deletes && held != 0)
        throw std::logic_error("store lock order: the pending-index-deletes lock is taken while a store lock is held");
    if (lock == StoreLock::Data && (held & bit(StoreLock::Data)))
        throw std::logic_error("store lock order: the data lock is taken twice");
}

void note_taken(StoreLock lock) { held |= bit(lock); }

void note_released(StoreLock lock) { held &= ~bit(lock); }

bool holds_any() { return held != 0; }

}  // namespace store::lock_order
