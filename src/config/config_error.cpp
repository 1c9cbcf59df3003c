/*
 * Turns a ConfigError into its user-facing text: the kind picks one fixed sentence and the detail
 * follows inside full-width brackets. config_error_to_string wraps the appending form for callers
 * that need their own string. A kind outside the three cases appends nothing.
 */
#include "config/config_error.hpp"

#include <fmt/format.h>

#include <iterator>

namespace config {

void fmt_config_error(std::string& out, const ConfigError& error) {
    const auto to = std::back_inserter(out);
    switch (error.kind) {
    case ConfigError::Kind::Io:
        fmt::format_to(to, "ファイルを読み書きできません（{}）", error.detail);
        return;
    case ConfigError::Kind::Parse:
        fmt::format_to(to, "書式が正しくありません（{}）", error.detail);
        return;
    case ConfigError::Kind::Serialize:
        fmt::format_to(to, "設定を書き出せません（{}）", error.detail);
        return;
    }
}

std::string config_error_to_string(const ConfigError& error) {
    std::string out;
    fmt_config_error(out, error);
    return out;
}

}  // namespace config
