#include <cstddef>
#include <cstdint>

#include "clipboard/hdrop.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto paths = clipboard::parse_hdrop({data, size});
    for (const auto& path : paths) {
        if (path.empty()) __builtin_trap();  // an empty name ends the list, it is never a path
    }
    return 0;
}
