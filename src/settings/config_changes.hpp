#pragma once

#include <cstdint>

#include "config/config.hpp"
#include "settings/apply_result.hpp"

namespace settings {

// How many history entries the settings keep: `history.max`, or with
// grouping on, visible items + folders × items per folder (saturating at
// the largest 32-bit value).
uint32_t retention_limit(const config::Config& c);

// What changed between the settings before and after an apply that needs
// switching while the program runs.
ConfigChanges diff_config(const config::Config& before, const config::Config& after);

}  // namespace settings
