/*
 * Faults a range's pages in by locking, then at once unlocking, them.
 */
#include "win/resident_pages.hpp"

#include <windows.h>

namespace win {

bool bring_pages_in(void* at, std::size_t bytes) noexcept {
    if (!::VirtualLock(at, bytes)) return false;
    ::VirtualUnlock(at, bytes);
    return true;
}

}  // namespace win
