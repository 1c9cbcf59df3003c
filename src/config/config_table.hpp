#pragma once

#include <expected>

#include "config/config.hpp"
#include "config/config_error.hpp"
#include "toml/value.hpp"

namespace config {

// The configuration as a TOML value table, keys in declaration order with
// each nested record under its parent key and both filter lists present even
// when empty; `viewer_position` is left out while unset. A u64 field above
// 9223372036854775807 cannot be a TOML integer: `Serialize`
// "u64 value was too large".
std::expected<toml::Table, ConfigError> config_to_toml_table(const Config& config);

// The same table without the range check: u64 fields keep their unsigned
// value, as `config.toml` is written.
toml::Table config_document(const Config& config);

}  // namespace config
