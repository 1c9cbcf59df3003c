/*
 * Writes a parsed document in the conformance suite's tagged JSON. append_table and append_value
 * recurse into each other: tables become objects in the table's own key order, arrays become
 * arrays, and each scalar becomes a type and value pair whose value is always a JSON string.
 * line_column converts a byte offset into the line and column printed with decoder errors.
 */
#include "tagged_json.hpp"

#include <cmath>

#include <fmt/format.h>

#include "toml/write.hpp"

namespace toml_test {

namespace {

void append_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        } else {
            out += ch;
        }
    }
    out += '"';
}

void append_tagged(std::string& out, const char* type, std::string_view value) {
    out += "{\"type\": \"";
    out += type;
    out += "\", \"value\": ";
    append_json_string(out, value);
    out += '}';
}

// Declared ahead because append_table and append_value call each other.
void append_value(std::string& out, const toml::Value& v);

void append_table(std::string& out, const toml::Table& t) {
    out += '{';
    bool first = true;
    for (const toml::Entry& e : t) {
        if (!first) out += ", ";
        first = false;
        append_json_string(out, e.key);
        out += ": ";
        append_value(out, e.value);
    }
    out += '}';
}

const char* datetime_type(const toml::DateTime& d) {
    // A value with both date and time is "datetime" when offset_minutes tests true and
    // "datetime-local" otherwise. With only one part it is "date-local" or "time-local".
    if (d.date && d.time) return d.offset_minutes ? "datetime" : "datetime-local";
    return d.date ? "date-local" : "time-local";
}

void append_value(std::string& out, const toml::Value& v) {
    switch (v.kind()) {
        case toml::Kind::String: append_tagged(out, "string", *v.as_string()); return;
        // Integers are written from digits(), so values beyond 64 bits keep all their decimal
        // digits.
        case toml::Kind::Integer: append_tagged(out, "integer", v.as_integer()->digits()); return;
        case toml::Kind::Float: {
            const double d = v.as_float()->value;
            // NaN is written as plain "nan", whatever its sign; every other float uses the text
            // write_value produces.
            append_tagged(out, "float", std::isnan(d) ? "nan" : *toml::write_value(v));
            return;
        }
        case toml::Kind::Boolean: append_tagged(out, "bool", *v.as_bool() ? "true" : "false"); return;
        case toml::Kind::DateTime: append_tagged(out, datetime_type(*v.as_datetime()), v.as_datetime()->text()); return;
        case toml::Kind::Array: {
            out += '[';
            bool first = true;
            for (const toml::Value& item : *v.as_array()) {
                if (!first) out += ", ";
                first = false;
                append_value(out, item);
            }
            out += ']';
            return;
        }
        case toml::Kind::Table: append_table(out, *v.as_table()); return;
    }
}

}  // namespace

std::string tagged_json(const toml::Table& document) {
    std::string out;
    append_table(out, document);
    out += '\n';
    return out;
}

// Scans at most offset bytes, stopping at the end of text, so an offset past the end gives the
// position after the last character. A line feed starts a new line at column 1. Each byte that is
// not a UTF-8 continuation byte (10xxxxxx) advances the column, so a three-byte character counts
// once. For "aあb", offset 4 is column 3.
LineColumn line_column(std::string_view text, std::size_t offset) {
    LineColumn at{1, 1};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++at.line;
            at.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++at.column;
        }
    }
    return at;
}

}  // namespace toml_test
