#pragma once

#include <cstddef>
#include <string>

namespace toml_bench {

// A history index of `entries` entries in the layout the store writes,
// with a fixed mix of titles, previews (some multi-line, some Japanese),
// thumbnails and one to three format rows per entry.
std::string generated_history(std::size_t entries);

}  // namespace toml_bench
