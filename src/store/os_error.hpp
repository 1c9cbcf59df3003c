#pragma once

#include <cstdint>
#include <string>

#include "store/store_error.hpp"

namespace store {

// An operating-system error code from file work.
struct OsError {
    uint32_t code = 0;

    // The system's message, then " (os error N)".
    std::string text() const;

    friend bool operator==(const OsError&, const OsError&) = default;
};

OsError last_os_error();

inline StoreError io_error(const OsError& error) { return StoreError::io(error.text()); }

}  // namespace store
