/*
 * Builds the configuration's TOML table, then walks every value in it, nested arrays and tables
 * included. An integer that does not fit a signed 64-bit value stops the build with a Serialize
 * error.
 */
#include "config/config_table.hpp"

namespace config {
namespace {

// TOML integers are signed 64-bit; only the u64 fields can go beyond.
bool holds_integer_beyond_toml(const toml::Value& value) {
    // An empty as_i64 marks an integer above the signed range; arrays and tables recurse into each
    // element.
    if (const toml::Integer* i = value.as_integer()) return !i->as_i64().has_value();
    if (const toml::Array* array = value.as_array()) {
        for (const toml::Value& item : *array)
            if (holds_integer_beyond_toml(item)) return true;
    } else if (const toml::Table* table = value.as_table()) {
        for (const toml::Entry& entry : *table)
            if (holds_integer_beyond_toml(entry.value)) return true;
    }
    return false;
}

}  // namespace

std::expected<toml::Table, ConfigError> config_to_toml_table(const Config& config) {
    toml::Table table = config_document(config);
    for (const toml::Entry& entry : table) {
        if (holds_integer_beyond_toml(entry.value))
            return std::unexpected(ConfigError{ConfigError::Kind::Serialize, "u64 value was too large"});
    }
    return table;
}

}  // namespace config
