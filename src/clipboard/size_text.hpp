#pragma once

#include <cstdint>
#include <string>

namespace clipboard {

enum class LargestUnit : uint8_t { KB, MB, GB, TB };

// A byte count for people: "1023 バイト", "1.0 KB", "256.0 MB"; one decimal,
// a tie going to the even digit; above the largest unit the number grows
// ("2048.0 MB").
std::string size_text(uint64_t bytes, LargestUnit largest = LargestUnit::TB);

// The detail of a copy refused for passing capture_total_limit.
std::string over_limit_detail(uint64_t total, uint64_t limit);

}  // namespace clipboard
