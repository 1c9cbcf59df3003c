#pragma once

#include <string>

namespace config {

// A failure to read, parse or write `config.toml`.
struct ConfigError {
    enum class Kind {
        Io,         // detail: the failed read or write ("... (os error N)", or the I/O layer's text)
        Parse,      // detail: the reading error's text, usually with its line and column
        Serialize,  // detail: the TOML writer's message
    };
    Kind kind;
    std::string detail;
    bool operator==(const ConfigError&) const = default;
};

// Appends the error's fixed text, with its detail in full-width brackets.
void fmt_config_error(std::string& out, const ConfigError& error);

// The same text as an owned string.
std::string config_error_to_string(const ConfigError& error);

}  // namespace config
