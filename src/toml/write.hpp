#pragma once

// TOML document writer.
//
//     toml::Table doc;
//     doc.insert("schema_version", 1);
//     doc.insert("entries", toml::Array{entry_table, ...});
//     auto text = toml::write(doc);   // UTF-8, LF line ends
//
// The layout follows the table's order: a table's plain keys first, as
// `key = value` lines; then its sub-tables, each under a `[a.b]` header
// (left out for a table that holds only tables and arrays of tables); then
// its non-empty arrays whose elements are all tables, one `[[a.b]]` table
// per element. One blank line stands before every header except at the
// start. Arrays are `[]` when empty, on one line with one element, and one
// element per line (four spaces of indent, a comma after each) with more.
// Strings take the first of these forms that fits: basic, literal,
// multi-line basic, multi-line literal, basic with escapes. Floats are
// written with the fewest digits that read back to the same double.
//
// Writing fails only for an integer whose digits were beyond 128 bits.

#include <expected>
#include <string>
#include <string_view>

#include "toml/value.hpp"

namespace toml {

struct WriteError {
    std::string message;
};

std::expected<std::string, WriteError> write(const Table& document);

// One value in the form it takes after `key = `.
std::expected<std::string, WriteError> write_value(const Value& value);

// A string or a float appended in that same form, for a caller that lays out
// a large document itself rather than building its table first.
void append_string_value(std::string& out, std::string_view s);
void append_float_value(std::string& out, double d);

}  // namespace toml
