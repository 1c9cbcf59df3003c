#pragma once

#include <expected>
#include <string>

#include "config/config.hpp"
#include "config/config_error.hpp"

namespace config {

// The whole configuration as the text of `config.toml`, in its canonical
// layout: the top-level keys, then one table per section in declaration
// order (no `[tools]` header), then one `[[format_filters]]` and one
// `[[window_filters]]` table per row; one blank line before each header,
// LF line ends, UTF-8 without a byte-order mark. u64 values above the
// largest TOML integer are written as their unsigned digits. A failure of
// the TOML writer is `Serialize`.
std::expected<std::string, ConfigError> render_config_text(const Config& config);

}  // namespace config
