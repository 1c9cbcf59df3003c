#include "win/fault.hpp"

#include <exception>
#include <stdexcept>

namespace win {

void end_with_fault(const std::string& message) noexcept {
    // Terminated while the fault is the exception being handled, so that the
    // handler can read its text.
    try {
        throw std::runtime_error(message);
    } catch (...) {
        std::terminate();
    }
}

}  // namespace win
