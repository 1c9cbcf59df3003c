#pragma once

// TOML 1.1 reader.
//
//     auto doc = toml::parse(text);
//     if (!doc) { report(doc.error().message, doc.error().span); return; }
//     for (const toml::Entry& e : *doc) ...   // keys in ascending byte order
//
// The text is UTF-8, with an optional leading byte-order mark. Every value
// and key carries its byte range; every table's entries are sorted by the
// bytes of their decoded key names. Integers are kept whatever their size
// (see `toml::Integer`), so the readers decide the range. A syntax error
// carries a message and, when it concerns a place in the text, its byte
// range. Arrays, tables and key paths nested deeper than `max_nesting`
// levels are refused.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "toml/value.hpp"

namespace toml {

inline constexpr std::size_t max_nesting = 128;

struct ParseError {
    std::string message;
    std::optional<Span> span;
};

std::expected<Table, ParseError> parse(std::string_view text);

}  // namespace toml
