#pragma once

#include <cstdint>
#include <string>

namespace clipboard {

// A byte count for people: "1023 バイト", "1.0 KB", "256.0 MB"; one decimal,
// a tie going to the even digit; "TB" is the largest unit.
std::string size_text(uint64_t bytes);

// The detail of a copy refused for passing capture_total_limit.
std::string over_limit_detail(uint64_t total, uint64_t limit);

}  // namespace clipboard
