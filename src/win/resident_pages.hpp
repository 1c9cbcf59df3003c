#pragma once

#include <cstddef>

namespace win {

// Brings the committed pages of a range into memory in one call: they are
// locked into the working set and let go at once, which faults them in far
// more cheaply than a first touch of each page does under Wine and in
// virtual machines. False when the system refuses (a working-set or
// locked-memory quota): the pages then fault in when touched, as before.
bool bring_pages_in(void* at, std::size_t bytes) noexcept;

}  // namespace win
