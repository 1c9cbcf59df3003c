#pragma once

#include <expected>

#include "config/config.hpp"
#include "config/config_error.hpp"
#include "settings/apply_result.hpp"

namespace settings {

// `Failed` with the error's text.
ApplyError apply_error_from_config_error(const config::ConfigError& error);

// The settings an apply writes: the three tables of `initial`, `edited` and
// `current` merged (see merge_setting_tables), written as TOML text and read
// back through the reader of config.toml, so they are exactly what the next
// start reads. Fails with `Failed` when a table cannot be made, written or
// read back.
std::expected<config::Config, ApplyError> merge_settings(const config::Config& initial, const config::Config& edited,
                                                         const config::Config& current);

}  // namespace settings
