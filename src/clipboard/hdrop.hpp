#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace clipboard {

// The file paths of a CF_HDROP block (a DROPFILES header and the names),
// in order. Never fails and never reads outside the bytes: malformed or cut
// data gives fewer paths or none.
std::vector<std::string> parse_hdrop(std::span<const uint8_t> bytes);

}  // namespace clipboard
