/*
 * Renders the configuration as TOML text from the unchecked table, so u64 fields keep their
 * unsigned value; a writer failure becomes a Serialize error.
 */
#include "config/write_config.hpp"

#include "config/config_table.hpp"
#include "toml/write.hpp"

namespace config {

std::expected<std::string, ConfigError> render_config_text(const Config& config) {
    auto text = toml::write(config_document(config));
    if (!text) return std::unexpected(ConfigError{ConfigError::Kind::Serialize, std::move(text.error().message)});
    return std::move(*text);
}

}  // namespace config
