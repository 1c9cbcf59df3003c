/*
 * Turns parsed TOML values into typed results and builds the error texts for values that don't
 * fit. The scalar readers share one pattern: they first reject overflowed numbers through
 * number_fault, then check the kind, then the range. Record reading goes through
 * detail::read_fields. It walks a table's entries in key order, or an array's elements in field
 * order, and calls each field's reader through the FieldSet interface. The first failure stops the
 * walk, and with_key prefixes the entry's key on the way out.
 */
#include "toml/typed_read.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "toml/float_text.hpp"

namespace toml {

namespace {

// Quotes, backslashes and control characters escaped with backslashes.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '\0': out += "\\0"; continue;
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\n': out += "\\n"; continue;
            case '\\': out += "\\\\"; continue;
            case '"': out += "\\\""; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", c);
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            // U+0080 to U+009F, the second range of control characters.
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(s[i + 1]));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

ReadError error(std::string message, std::optional<Span> span) {
    return ReadError{std::move(message), span, {}};
}

// Tries the signed view first, so that negative values are rejected as invalid values rather than
// as wrong types. Only magnitudes above INT64_MAX reach as_u64. For u32, 4294967295 passes and
// 4294967296 fails against max.
Read<std::uint64_t> read_unsigned(const Value& v, std::uint64_t max, std::string_view expecting) {
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    const Integer* i = v.as_integer();
    if (i == nullptr) return std::unexpected(invalid_type(v, expecting));
    if (const auto s = i->as_i64()) {
        if (*s < 0 || static_cast<std::uint64_t>(*s) > max) return std::unexpected(invalid_value(v, expecting));
        return static_cast<std::uint64_t>(*s);
    }
    const auto u = i->as_u64();
    if (!u || *u > max) return std::unexpected(invalid_value(v, expecting));
    return *u;
}

// Prepending is what builds the path outermost first. Nested records return through every
// enclosing read_fields, and each one adds its own key in front, so an error in b inside a gives
// the path a, b.
ReadStatus with_key(ReadStatus status, std::string_view key) {
    if (!status) status.error().path.insert(status.error().path.begin(), std::string(key));
    return status;
}

}  // namespace

std::string float_text(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    return plain_decimal(shortest_digits(d));
}

std::string describe(const Value& v) {
    switch (v.kind()) {
        case Kind::String: return "string " + quoted(*v.as_string());
        case Kind::Integer: return fmt::format("integer `{}`", v.as_integer()->digits());
        case Kind::Float: return fmt::format("floating point `{}`", float_text(v.as_float()->value));
        case Kind::Boolean: return fmt::format("boolean `{}`", *v.as_bool());
        case Kind::Array: return "sequence";
        case Kind::DateTime:
        case Kind::Table: return "map";
    }
    return "value";
}

// With no names, this gives just "one of " followed by nothing.
std::string expected_names(std::span<const std::string_view> names) {
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
    }
    return out;
}

ReadError invalid_type(const Value& found, std::string_view expected) {
    return error(fmt::format("invalid type: {}, expected {}", describe(found), expected), found.span);
}

ReadError invalid_value(const Value& found, std::string_view expected) {
    return error(fmt::format("invalid value: {}, expected {}", describe(found), expected), found.span);
}

ReadError invalid_length(std::size_t length, std::string_view expected, std::optional<Span> span) {
    return error(fmt::format("invalid length {}, expected {}", length, expected), span);
}

ReadError missing_field(std::string_view key, std::optional<Span> span) {
    return error(fmt::format("missing field `{}`", key), span);
}

ReadError unknown_variant(std::string_view name, std::span<const std::string_view> names, std::optional<Span> span) {
    return error(fmt::format("unknown variant `{}`, expected {}", name, expected_names(names)), span);
}

ReadError error_at(const Value& v, std::string message) {
    return error(std::move(message), v.span);
}

// Integers and floats carry an overflowed flag from parsing. Every reader checks it first, so an
// unholdable number is reported as overflow instead of as a type or range error.
std::optional<ReadError> number_fault(const Value& v) {
    if (const Integer* i = v.as_integer(); i != nullptr && i->overflowed) {
        return error("integer number overflowed", v.span);
    }
    if (const Float* f = v.as_float(); f != nullptr && f->overflowed) {
        return error("floating-point number overflowed", v.span);
    }
    return std::nullopt;
}

// Walks arrays and tables depth first in stored order and returns the first overflow found. Any
// other value passes unless it is itself an overflowed number.
ReadStatus check_numbers(const Value& v) {
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    if (const Array* a = v.as_array()) {
        for (const Value& item : *a) {
            if (auto status = check_numbers(item); !status) return status;
        }
    } else if (const Table* t = v.as_table()) {
        for (const Entry& e : *t) {
            if (auto status = check_numbers(e.value); !status) return status;
        }
    }
    return {};
}

Read<bool> read_bool(const Value& v) {
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    if (const bool* b = v.as_bool()) return *b;
    return std::unexpected(invalid_type(v, "a boolean"));
}

Read<std::uint32_t> read_u32(const Value& v) {
    auto n = read_unsigned(v, std::numeric_limits<std::uint32_t>::max(), "u32");
    if (!n) return std::unexpected(std::move(n.error()));
    return static_cast<std::uint32_t>(*n);
}

Read<std::uint64_t> read_u64(const Value& v) {
    return read_unsigned(v, std::numeric_limits<std::uint64_t>::max(), "u64");
}

Read<std::int32_t> read_i32(const Value& v) {
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    const Integer* i = v.as_integer();
    if (i == nullptr) return std::unexpected(invalid_type(v, "i32"));
    const auto s = i->as_i64();
    if (!s || *s < std::numeric_limits<std::int32_t>::min() || *s > std::numeric_limits<std::int32_t>::max()) {
        return std::unexpected(invalid_value(v, "i32"));
    }
    return static_cast<std::int32_t>(*s);
}

// Accepts integers too. Overflowed ones are already rejected above, and the 128-bit magnitude is
// converted to double, which rounds once it has more than 53 significant bits.
Read<double> read_f64(const Value& v) {
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    if (const Float* f = v.as_float()) return f->value;
    if (const Integer* i = v.as_integer()) {
        const auto magnitude = static_cast<double>(i->magnitude);
        return i->negative ? -magnitude : magnitude;
    }
    return std::unexpected(invalid_type(v, "f64"));
}

Read<std::string> read_string(const Value& v) {
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    if (const std::string* s = v.as_string()) return *s;
    return std::unexpected(invalid_type(v, "a string"));
}

Read<std::vector<std::string>> read_string_list(const Value& v) {
    return read_list(v, read_string);
}

Read<std::pair<std::int32_t, std::int32_t>> read_i32_pair(const Value& v) {
    constexpr std::string_view expecting = "an array of length 2";
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    const Array* a = v.as_array();
    if (a == nullptr) return std::unexpected(invalid_type(v, expecting));
    // Only a length below two is rejected. Any elements after the second are ignored.
    if (a->size() < 2) return std::unexpected(invalid_length(a->size(), expecting, v.span));
    auto first = read_i32((*a)[0]);
    if (!first) return std::unexpected(std::move(first.error()));
    auto second = read_i32((*a)[1]);
    if (!second) return std::unexpected(std::move(second.error()));
    return std::pair{*first, *second};
}

Read<std::size_t> read_variant(const Value& v, std::span<const std::string_view> names) {
    auto index_of = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) return std::nullopt;
        return static_cast<std::size_t>(it - names.begin());
    };
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    if (const std::string* s = v.as_string()) {
        if (const auto i = index_of(*s)) return *i;
        return std::unexpected(unknown_variant(*s, names, v.span));
    }
    // The table form must have exactly one entry. An unknown key is reported at the key's own span
    // rather than the table's.
    const Table* t = v.as_table();
    if (t == nullptr) return std::unexpected(error("wanted string or table", v.span));
    if (t->empty()) return std::unexpected(error("wanted exactly 1 element, found 0 elements", v.span));
    if (t->size() > 1) return std::unexpected(error("wanted exactly 1 element, more than 1 element", v.span));
    const Entry& entry = t->entries().front();
    const auto i = index_of(entry.key);
    if (!i) return std::unexpected(unknown_variant(entry.key, names, entry.key_span));
    const Value& unit = entry.value;
    // The entry's value must be an empty table or an empty array. Anything else, even an empty
    // string, fails, and the error names its kind.
    if (const Table* inner = unit.as_table()) {
        if (!inner->empty()) return std::unexpected(error("expected empty table", unit.span));
    } else if (const Array* inner_array = unit.as_array()) {
        if (!inner_array->empty()) return std::unexpected(error("expected empty array", unit.span));
    } else {
        return std::unexpected(error(fmt::format("expected table, found {}", kind_name(unit.kind())), unit.span));
    }
    return *i;
}

namespace detail {

// Entries are visited by key, with unknown keys still checked for overflow. Missing required
// fields are checked only after every present entry has read successfully. They are reported in
// declaration order at the table's span, which is nullopt for the document root.
ReadStatus read_fields(const Table& t, std::optional<Span> span, FieldSet& fields) {
    // Tables parsed from text are sorted already; others are visited through
    // a sorted view so the first error reported does not depend on their origin.
    std::vector<const Entry*> order;
    order.reserve(t.size());
    for (const Entry& e : t) order.push_back(&e);
    // The sort is skipped when the entries are already in order, which avoids an n log n pass for
    // tables that arrive sorted.
    if (!std::is_sorted(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->key < b->key; })) {
        std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->key < b->key; });
    }
    std::vector<bool> seen(fields.count(), false);
    for (const Entry* e : order) {
        std::size_t i = 0;
        while (i < fields.count() && fields.key(i) != e->key) ++i;
        if (i == fields.count()) {
            if (auto status = with_key(check_numbers(e->value), e->key); !status) return status;
            continue;
        }
        seen[i] = true;
        if (auto status = with_key(fields.read(i, e->value), e->key); !status) return status;
    }
    for (std::size_t i = 0; i < fields.count(); ++i) {
        if (!seen[i] && fields.presence(i) == Presence::Required) return std::unexpected(missing_field(fields.key(i), span));
    }
    return {};
}

// A date-time is read as an empty table. It therefore succeeds only when no field is Required.
ReadStatus read_fields(const Value& v, FieldSet& fields) {
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    if (const Table* t = v.as_table()) return read_fields(*t, v.span, fields);
    if (v.kind() == Kind::DateTime) return read_fields(Table{}, v.span, fields);
    const Array* a = v.as_array();
    if (a == nullptr) return std::unexpected(invalid_type(v, fields.expecting()));
    // Array elements beyond the field count are never looked at. A missing element fails unless
    // its field is Optional, so Positional and Required behave alike here.
    for (std::size_t i = 0; i < fields.count(); ++i) {
        if (i < a->size()) {
            if (auto status = fields.read(i, (*a)[i]); !status) return status;
        } else if (fields.presence(i) != Presence::Optional) {
            // The number is the position of the missing field, as elements
            // before it may be optional.
            return std::unexpected(
                invalid_length(i, fmt::format("{} with {} elements", fields.expecting(), fields.count()), v.span));
        }
    }
    return {};
}

}  // namespace detail

}  // namespace toml
