#pragma once

#include <expected>
#include <filesystem>

#include "config/config_error.hpp"
#include "config/shared_config.hpp"

namespace folder_security {

// Turns the start-up check off for good: `config.toml` is written first, and
// only once it is saved does the live setting change, so a failed save
// leaves both as they were (the check then runs again at the next start).
std::expected<void, config::ConfigError> stop_checking(config::SharedConfig& live,
                                                       const std::filesystem::path& config_path);

}  // namespace folder_security
