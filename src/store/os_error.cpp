/*
 * Turns stored OS error codes into message text and captures the last error.
 */
#include "store/os_error.hpp"

#include "win/error_text.hpp"

namespace store {

std::string OsError::text() const { return win::os_error_text(code); }

OsError last_os_error() { return {win::last_error()}; }

}  // namespace store
