/*
 * Turns config text into a Config in two stages: parsing into a TOML table, then reading that
 * table by the schema. A failure at either stage becomes one Parse error with position text.
 */
#include "config/read_config.hpp"

#include <utility>

#include "toml/error_text.hpp"
#include "toml/parse.hpp"

namespace config {

toml::Read<Config> parse_config(std::string_view text) {
    auto document = toml::parse(text);
    // A syntax error is recast as a reading error with an empty key path, so both stages fail with
    // the same type.
    if (!document) return std::unexpected(toml::ReadError{std::move(document.error().message), document.error().span, {}});
    return deserialize_config(*document);
}

std::expected<Config, ConfigError> read_config_text(std::string_view text) {
    auto config = parse_config(text);
    if (config) return std::move(*config);
    const toml::ReadError& error = config.error();
    // An error without a range passes no start offset to the formatter.
    const auto start = error.span ? std::optional<size_t>(error.span->begin) : std::nullopt;
    return std::unexpected(ConfigError{ConfigError::Kind::Parse, toml::format_toml_error(error.message, start, text)});
}

}  // namespace config
