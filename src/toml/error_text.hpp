#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toml/parse.hpp"
#include "toml/typed_read.hpp"

namespace toml {

// The detail text of a TOML reading error: "{line} 行目、{column} 文字目: {message}"
// when the fault's start offset falls on a character of `text`, else the
// message alone. The message is trimmed of Unicode white space.
std::string format_toml_error(std::string_view message, std::optional<size_t> fault_start, std::string_view text);

// The same for the TOML reader's syntax and reading errors.
std::string format_toml_error(const toml::ParseError& error, std::string_view text);
std::string format_toml_error(const toml::ReadError& error, std::string_view text);

}  // namespace toml
