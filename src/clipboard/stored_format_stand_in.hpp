#pragma once

// Stand-in for the store's StoredFormat, to be replaced by the store's own
// record once the store module is merged; only this header names it.

#include <cstdint>
#include <string>
#include <vector>

namespace store {

// One clipboard format with its bytes in memory.
struct StoredFormat {
    std::string format_name;
    std::vector<uint8_t> data;
    uint32_t format_id = 0;
};

}  // namespace store
