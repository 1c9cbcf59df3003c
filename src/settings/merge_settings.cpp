/*
 * Combines three Configs: the one the dialog opened with, the edited one and the current one. Each
 * is turned into a TOML table, the tables are merged, and the result is written as text and read
 * back through the config reader. The merged Config therefore passes the same parsing as a config
 * file, and the first failure at any step is returned as an ApplyError.
 */
#include "settings/merge_settings.hpp"

#include "config/config_table.hpp"
#include "config/read_config.hpp"
#include "settings/merge_tables.hpp"
#include "toml/write.hpp"

namespace settings {

ApplyError apply_error_from_config_error(const config::ConfigError& error) {
    return ApplyError::failed(config::config_error_to_string(error));
}

std::expected<config::Config, ApplyError> merge_settings(const config::Config& initial, const config::Config& edited,
                                                         const config::Config& current) {
    auto a = config::config_to_toml_table(initial);
    if (!a) return std::unexpected(apply_error_from_config_error(a.error()));
    auto b = config::config_to_toml_table(edited);
    if (!b) return std::unexpected(apply_error_from_config_error(b.error()));
    auto c = config::config_to_toml_table(current);
    if (!c) return std::unexpected(apply_error_from_config_error(c.error()));
    // A write failure carries no ConfigError of its own, so it is wrapped as a Serialize error
    // with the writer's message.
    const auto text = toml::write(merge_setting_tables(*a, *b, *c));
    if (!text) {
        return std::unexpected(apply_error_from_config_error(
            config::ConfigError{config::ConfigError::Kind::Serialize, text.error().message}));
    }
    // Reading the merged text back rejects any result that the config reader would not accept from
    // a file.
    auto merged = config::read_config_text(*text);
    if (!merged) return std::unexpected(apply_error_from_config_error(merged.error()));
    return std::move(*merged);
}

}  // namespace settings
