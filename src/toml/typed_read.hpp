#pragma once

// Typed reading of parsed TOML values into records, with the messages the
// configuration and the index files report.
//
// A record reader is a table of fields:
//
//     Read<Filter> read_filter(const toml::Value& v) {
//         static const toml::RecordShape<Filter> shape{"struct Filter", {
//             toml::field("name", &Filter::name, toml::read_string, toml::Presence::Required),
//             toml::field("size", &Filter::size, toml::read_u64),
//         }};
//         return toml::read_record(v, shape, Filter{});
//     }
//
// `read_record` accepts a table (its entries visited in ascending byte order
// of their keys; unknown keys skipped), an array (element n read as field n),
// or a date-time (read as a table with no entries). Fields that are absent
// keep their value in the initial record, except required ones. The first
// failure ends the read; each field puts its key in front of the error's
// key path on the way out.
//
// Numbers that a reader cannot hold fail wherever they are met, skipped
// values included: an integer beyond 128 bits with "integer number
// overflowed", a float literal beyond the double range with "floating-point
// number overflowed".

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "toml/value.hpp"

namespace toml {

struct ReadError {
    std::string message;
    std::optional<Span> span;        // the value whose reading failed, when known
    std::vector<std::string> path;   // keys from the top level down, outermost first
};

template <typename T>
using Read = std::expected<T, ReadError>;
using ReadStatus = std::expected<void, ReadError>;

// --- Message texts -----------------------------------------------------

// The found value as the messages show it: string "a\"b", integer `5`,
// floating point `1.5`, boolean `true`, sequence (an array), map (a table or
// a date-time).
std::string describe(const Value& v);
// A double as the messages show it: shortest digits in plain decimal
// notation, with ".0" when there is no fractional part; inf, -inf, NaN.
std::string float_text(double d);
// "`a` or `b`", or "one of `a`, `b`, `c`".
std::string expected_names(std::span<const std::string_view> names);

// "invalid type: {found}, expected {expected}"
ReadError invalid_type(const Value& found, std::string_view expected);
// "invalid value: {found}, expected {expected}"
ReadError invalid_value(const Value& found, std::string_view expected);
// "invalid length {length}, expected {expected}"
ReadError invalid_length(std::size_t length, std::string_view expected, std::optional<Span> span);
// "missing field `{key}`"
ReadError missing_field(std::string_view key, std::optional<Span> span);
// "unknown variant `{name}`, expected {expected_names}"
ReadError unknown_variant(std::string_view name, std::span<const std::string_view> names, std::optional<Span> span);
// Any other message about a value.
ReadError error_at(const Value& v, std::string message);

// The overflow error of a number that cannot be held, or nothing.
std::optional<ReadError> number_fault(const Value& v);
// What skipping a value checks: number_fault of every number inside it.
ReadStatus check_numbers(const Value& v);

// --- Field readers -----------------------------------------------------

Read<bool> read_bool(const Value& v);                       // "a boolean"
Read<std::uint32_t> read_u32(const Value& v);               // "u32"
Read<std::uint64_t> read_u64(const Value& v);               // "u64"
Read<std::int32_t> read_i32(const Value& v);                // "i32"
Read<double> read_f64(const Value& v);                      // "f64"; an integer gives its value
Read<std::string> read_string(const Value& v);              // "a string"
Read<std::vector<std::string>> read_string_list(const Value& v);  // "a sequence" of "a string"
// The first two elements, each an i32; "an array of length 2".
Read<std::pair<std::int32_t, std::int32_t>> read_i32_pair(const Value& v);

// An array whose elements are read in order by `read_element`; "a sequence".
template <typename ReadElement>
auto read_list(const Value& v, ReadElement read_element)
    -> Read<std::vector<typename std::invoke_result_t<ReadElement, const Value&>::value_type>> {
    using T = typename std::invoke_result_t<ReadElement, const Value&>::value_type;
    if (auto fault = number_fault(v)) return std::unexpected(std::move(*fault));
    const Array* array = v.as_array();
    if (array == nullptr) return std::unexpected(invalid_type(v, "a sequence"));
    std::vector<T> out;
    out.reserve(array->size());
    for (const Value& item : *array) {
        auto element = read_element(item);
        if (!element) return std::unexpected(std::move(element.error()));
        out.push_back(std::move(*element));
    }
    return out;
}

// An enumeration: a string holding one of `names`, or a table with exactly
// one entry whose key is one of `names` and whose value is an empty table or
// an empty array. Gives the index of the name.
Read<std::size_t> read_variant(const Value& v, std::span<const std::string_view> names);

template <typename Enum>
Read<Enum> read_enum(const Value& v, std::span<const std::string_view> names) {
    auto index = read_variant(v, names);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<Enum>(*index);
}

// --- Records -----------------------------------------------------------

enum class Presence {
    Optional,    // absent: keeps the initial value
    Positional,  // absent key: keeps the initial value; missing in the array form: invalid length
    Required,    // absent key: missing field; missing in the array form: invalid length
};

template <typename R>
struct Field {
    std::string_view key;
    std::function<ReadStatus(const Value&, R&)> read;
    Presence presence = Presence::Optional;
};

// A field stored in `member`, read by `reader` (a callable taking the value
// and returning Read<T>).
template <typename R, typename M, typename Reader>
Field<R> field(std::string_view key, M R::*member, Reader reader, Presence presence = Presence::Optional) {
    return Field<R>{key,
                    [member, reader](const Value& v, R& record) -> ReadStatus {
                        auto result = reader(v);
                        if (!result) return std::unexpected(std::move(result.error()));
                        record.*member = std::move(*result);
                        return {};
                    },
                    presence};
}

template <typename R>
struct RecordShape {
    std::string_view expecting;  // the record's name in errors, such as "struct HistoryConfig"
    std::vector<Field<R>> fields;  // in declaration order, which is also the array form's order
};

namespace detail {

// The record reader's view of a shape, free of the record's type.
class FieldSet {
public:
    virtual std::string_view expecting() const = 0;
    virtual std::size_t count() const = 0;
    virtual std::string_view key(std::size_t i) const = 0;
    virtual Presence presence(std::size_t i) const = 0;
    virtual ReadStatus read(std::size_t i, const Value& v) = 0;

protected:
    ~FieldSet() = default;
};

template <typename R>
class ShapeFields final : public FieldSet {
public:
    ShapeFields(const RecordShape<R>& shape, R& record) : shape_(shape), record_(record) {}
    std::string_view expecting() const override { return shape_.expecting; }
    std::size_t count() const override { return shape_.fields.size(); }
    std::string_view key(std::size_t i) const override { return shape_.fields[i].key; }
    Presence presence(std::size_t i) const override { return shape_.fields[i].presence; }
    ReadStatus read(std::size_t i, const Value& v) override { return shape_.fields[i].read(v, record_); }

private:
    const RecordShape<R>& shape_;
    R& record_;
};

ReadStatus read_fields(const Value& v, FieldSet& fields);
ReadStatus read_fields(const Table& t, std::optional<Span> span, FieldSet& fields);

}  // namespace detail

template <typename R>
Read<R> read_record(const Value& v, const RecordShape<R>& shape, R initial) {
    detail::ShapeFields<R> fields(shape, initial);
    if (auto status = detail::read_fields(v, fields); !status) return std::unexpected(std::move(status.error()));
    return initial;
}

// The top level of a document, which has no range of its own.
template <typename R>
Read<R> read_record(const Table& root, const RecordShape<R>& shape, R initial) {
    detail::ShapeFields<R> fields(shape, initial);
    if (auto status = detail::read_fields(root, std::nullopt, fields); !status) {
        return std::unexpected(std::move(status.error()));
    }
    return initial;
}

}  // namespace toml
