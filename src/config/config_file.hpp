#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "config/config.hpp"
#include "config/config_error.hpp"

namespace config {

// "config.toml" in the data folder.
std::filesystem::path config_file_path(const std::filesystem::path& data_dir);

// Reads `config.toml`. A missing file (or a missing folder on its path) gives
// the defaults and nothing is written; any other failure, bytes that are not
// UTF-8 included, is `Io`, and text that does not read is `Parse` with the
// line and column of the fault. The file is never changed by reading it.
std::expected<Config, ConfigError> read_config_file(const std::filesystem::path& path);

// Writes the whole configuration in its canonical layout, creating missing
// parent folders first; the file is replaced atomically, so on failure the
// previous `config.toml` stays as it was.
std::expected<void, ConfigError> write_config_file(const Config& config, const std::filesystem::path& path);

// What start-up shows (and writes to standard error) before it ends because
// `config.toml` at `path` cannot be read.
std::string startup_failure_message(const std::filesystem::path& path, const ConfigError& error);

}  // namespace config
