#pragma once

#include <cstdint>
#include <string>

namespace text {

// The settings of the text tools and of the date and time expansion: the
// configuration's section tools.text, with its defaults. The configuration
// names it config::TextToolsConfig.
struct TextToolsConfig {
    std::string quote_char = ">";
    std::string put_text_open = "<TAG>";
    std::string put_text_close = "</TAG>";
    bool delete_crlf_trim_leading = true;
    uint32_t word_break_width = 80;  // half-width columns; 0 = no wrapping
    bool convert_date_on_send = false;
    std::string date_format;  // Windows date picture; empty = the user's default
    std::string time_format;  // Windows time picture; empty = the user's default

    bool operator==(const TextToolsConfig&) const = default;
};

}  // namespace text
