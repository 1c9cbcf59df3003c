/*
 * Checks edited settings and commits an apply. It merges the three settings against the live ones,
 * writes the merged result to `path`, and returns what was written, so the caller's settings match
 * the file.
 */
#include "settings/settings_file.hpp"

#include "config/config_file.hpp"
#include "runtime/data_folder.hpp"
#include "settings/merge_settings.hpp"
#include "settings/validation.hpp"

namespace settings {

std::vector<ValidationIssue> check_settings(const config::Config& edited) {
    // A path passes the check when app::local_absolute_path resolves it.
    return validate_settings(edited,
                             [](std::string_view path) { return app::local_absolute_path(path).has_value(); });
}

std::expected<config::Config, ApplyError> commit_settings(const config::Config& initial, const config::Config& edited,
                                                          const config::Config& current,
                                                          const std::filesystem::path& path) {
    auto merged = merge_settings(initial, edited, current);
    // A merge failure returns before anything is written.
    if (!merged) return merged;
    // A write error becomes a `Failed` ApplyError carrying the error's text.
    if (auto written = config::write_config_file(*merged, path); !written)
        return std::unexpected(apply_error_from_config_error(written.error()));
    return merged;
}

}  // namespace settings
