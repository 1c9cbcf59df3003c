#pragma once

#include "store/store_error.hpp"
#include "win/system_error.hpp"

namespace store {

// An Io error carrying the system's error in its file form.
inline StoreError io_error(const win::SystemError& error) { return StoreError::io(error.os_text()); }

}  // namespace store
