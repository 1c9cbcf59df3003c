#pragma once

#include <string>

namespace win {

// Ends the program with a fault that it cannot go on after, such as a
// system random source that fails. The fault goes the way of every
// uncaught one (std::terminate, whose handler the program sets to write its
// report and panic.log line); nothing is unwound, so no lock the caller
// holds is left poisoned behind it.
[[noreturn]] void end_with_fault(const std::string& message) noexcept;

}  // namespace win
