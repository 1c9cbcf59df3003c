#pragma once

#include <cstddef>
#include <string_view>

namespace toml_bench {

// Parses with toml++ (kept in a file of its own: both libraries use the
// namespace `toml`). Returns the number of history entries read.
std::size_t parse_with_tomlplusplus(std::string_view text);

}  // namespace toml_bench
