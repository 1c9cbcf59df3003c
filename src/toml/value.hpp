#pragma once

// TOML values as plain data.
//
// A document is a `toml::Table`: an ordered list of entries (key, key range,
// value). Tables parsed from text hold their entries in ascending byte order
// of the decoded key names; tables built by code keep insertion order
// (`insert` appends, or replaces the value of an existing key in place).
// Every value and every key carries its byte range `{begin, end}` in the text
// it was parsed from (zero for values built by code).
//
//     toml::Table t;
//     t.insert("max", 30);                     // integer
//     t.insert("name", "CF_DIB");              // string
//     if (const toml::Value* v = t.find("max")) { if (auto n = v->as_integer()) ... }
//
// Values compare equal regardless of ranges and of the order of a table's
// entries; copying a value clones it.

#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace toml {

__extension__ using uint128 = unsigned __int128;

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// An integer as written: sign and magnitude. TOML text may hold integers of
// any length; the readers decide which range they accept, so nothing is
// refused here. `overflowed` marks digits beyond 128 bits (magnitude is then 0).
struct Integer {
    bool negative = false;
    uint128 magnitude = 0;
    bool overflowed = false;

    static Integer from_signed(std::int64_t v);
    static Integer from_unsigned(std::uint64_t v);

    std::optional<std::int64_t> as_i64() const;
    std::optional<std::uint64_t> as_u64() const;
    // Decimal digits with a leading "-" when negative; empty when overflowed.
    std::string digits() const;

    friend bool operator==(const Integer&, const Integer&) = default;
};

// `overflowed` marks a finite literal too large for a double (value is then
// an infinity of the literal's sign).
struct Float {
    double value = 0.0;
    bool overflowed = false;

    // Equal when bit-identical, or both NaN.
    friend bool operator==(const Float& a, const Float& b);
};

struct Date {
    int year = 0;   // 0 to 9999
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to the month's length
    friend bool operator==(const Date&, const Date&) = default;
};

struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::uint32_t nanosecond = 0;  // fraction digits beyond nine are dropped
    friend bool operator==(const Time&, const Time&) = default;
};

// One of the four TOML forms: offset date-time (date, time and offset),
// local date-time (date and time), local date, local time.
struct DateTime {
    std::optional<Date> date;
    std::optional<Time> time;
    std::optional<int> offset_minutes;  // "Z" is 0

    // RFC 3339 text, "T" between date and time, "Z" for a zero offset.
    std::string text() const;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

enum class Kind : std::uint8_t { String, Integer, Float, Boolean, DateTime, Array, Table };

// "string", "integer", "float", "boolean", "datetime", "array", "table".
const char* kind_name(Kind kind);

class Value;
struct Entry;
using Array = std::vector<Value>;

class Table {
public:
    Table();
    Table(const Table& other);
    Table(Table&& other) noexcept;
    Table& operator=(const Table& other);
    Table& operator=(Table&& other) noexcept;
    ~Table();

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Appends the key, or replaces the value of an existing key in place.
    Value& insert(std::string key, Value value);
    bool erase(std::string_view key);

    // Same keys with equal values, in any order.
    friend bool operator==(const Table& a, const Table& b);

private:
    friend class Parser;
    struct KeyIndex;

    // Appends a key known to be absent.
    Value& push(std::string key, Span key_span, Value value);
    // Puts the entries in ascending byte order of their keys.
    void sort_by_key();

    std::vector<Entry> entries_;
    // A hash index the parser keeps for large tables; never copied.
    std::unique_ptr<KeyIndex> index_;
};

class Value {
public:
    using Data = std::variant<std::string, Integer, Float, bool, DateTime, Array, Table>;

    Value() : data_(Table{}) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(Integer i) : data_(i) {}
    Value(Float f) : data_(f) {}
    Value(double d) : data_(Float{d, false}) {}
    Value(bool b) : data_(b) {}
    Value(DateTime d) : data_(std::move(d)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Table t) : data_(std::move(t)) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Value(I i) : data_(std::is_signed_v<I> ? Integer::from_signed(static_cast<std::int64_t>(i))
                                           : Integer::from_unsigned(static_cast<std::uint64_t>(i))) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    const Data& data() const { return data_; }

    const std::string* as_string() const { return std::get_if<std::string>(&data_); }
    const Integer* as_integer() const { return std::get_if<Integer>(&data_); }
    const Float* as_float() const { return std::get_if<Float>(&data_); }
    const bool* as_bool() const { return std::get_if<bool>(&data_); }
    const DateTime* as_datetime() const { return std::get_if<DateTime>(&data_); }
    const Array* as_array() const { return std::get_if<Array>(&data_); }
    const Table* as_table() const { return std::get_if<Table>(&data_); }
    Array* as_array() { return std::get_if<Array>(&data_); }
    Table* as_table() { return std::get_if<Table>(&data_); }

    // Byte range in the parsed text: the whole literal, the brackets of an
    // array or inline table, or the header of a table defined by one.
    Span span;

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    friend class Parser;
    Data data_;
    // How the parser created a table or array; it decides what later text
    // may add to it. Not part of the value.
    std::uint8_t origin_ = 0;
};

struct Entry {
    std::string key;
    Span key_span;
    Value value;
};

inline std::size_t Table::size() const { return entries_.size(); }
inline bool Table::empty() const { return entries_.empty(); }
inline std::vector<Entry>::const_iterator Table::begin() const { return entries_.begin(); }
inline std::vector<Entry>::const_iterator Table::end() const { return entries_.end(); }

}  // namespace toml
