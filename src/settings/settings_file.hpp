#pragma once

#include <expected>
#include <filesystem>
#include <vector>

#include "config/config.hpp"
#include "settings/apply_result.hpp"

// The steps of an apply that need no application: the checks, and turning
// the edited settings into the new config.toml. The caller refuses to apply
// while busy, takes the live settings, and afterwards replaces them and
// switches what changed (diff_config).
namespace settings {

// Every problem of the edited settings, a capture sound checked against the
// drives of this PC.
std::vector<ValidationIssue> check_settings(const config::Config& edited);

// Merges the edited settings with the live ones (`current`), reads the
// result back as config.toml is read and writes it to `path`. Returns the
// new settings, or `Failed` with nothing written (the previous file stays).
std::expected<config::Config, ApplyError> commit_settings(const config::Config& initial, const config::Config& edited,
                                                          const config::Config& current,
                                                          const std::filesystem::path& path);

}  // namespace settings
