/*
 * Turns the folder check off by writing a snapshot with check_folder_permissions cleared to the
 * config file, then clearing the same flag in the live settings; a write error returns before
 * anything live changes.
 */
#include "folder_security/stop_checking.hpp"

#include "config/config_file.hpp"

namespace folder_security {

std::expected<void, config::ConfigError> stop_checking(config::SharedConfig& live,
                                                       const std::filesystem::path& config_path) {
    config::Config next = live.snapshot();
    next.general.check_folder_permissions = false;
    if (auto written = config::write_config_file(next, config_path); !written) return written;
    live.update([](config::Config& c) { c.general.check_folder_permissions = false; });
    return {};
}

}  // namespace folder_security
