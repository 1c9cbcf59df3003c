#pragma once

// A document in the tagged JSON form of the TOML conformance suite: tables
// as objects, arrays as arrays, every other value as
// {"type": "...", "value": "..."}.

#include <string>

#include "toml/value.hpp"

namespace toml_test {

std::string tagged_json(const toml::Table& document);

// 1-based line and column (in characters) of a byte offset, for the
// decoder's error output.
struct LineColumn {
    std::size_t line;
    std::size_t column;
};
LineColumn line_column(std::string_view text, std::size_t offset);

}  // namespace toml_test
