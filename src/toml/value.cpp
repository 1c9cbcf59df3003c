/*
 * Holds the value model's non-inline pieces: 128-bit sign-and-magnitude integers, float equality,
 * date-time text and Table storage. A Table keeps its entries in a vector in insertion order. Once
 * it reaches index_from entries, it adds a KeyIndex hash over their positions. Every operation
 * that moves or removes entries either rebuilds the index or drops it, and find falls back to a
 * linear scan whenever no index exists.
 */
#include "toml/value.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>

#include <fmt/format.h>

namespace toml {

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::String: return "string";
        case Kind::Integer: return "integer";
        case Kind::Float: return "float";
        case Kind::Boolean: return "boolean";
        case Kind::DateTime: return "datetime";
        case Kind::Array: return "array";
        case Kind::Table: return "table";
    }
    return "value";
}

Integer Integer::from_signed(std::int64_t v) {
    Integer i;
    i.negative = v < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN exact.
    const auto bits = static_cast<std::uint64_t>(v);
    // For INT64_MIN, bits is 0x8000000000000000, and 0 minus that wraps to the same value, giving
    // magnitude 2^63.
    i.magnitude = i.negative ? uint128(0 - bits) : uint128(bits);
    return i;
}

Integer Integer::from_unsigned(std::uint64_t v) {
    Integer i;
    i.magnitude = v;
    return i;
}

std::optional<std::int64_t> Integer::as_i64() const {
    if (overflowed) return std::nullopt;
    constexpr uint128 max_positive = uint128(INT64_MAX);
    if (!negative) {
        if (magnitude > max_positive) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > max_positive + 1) return std::nullopt;
    // This computes minus the magnitude as ~(m-1). For m = 5 that is ~4 = -5, and for m = 2^63 it
    // is INT64_MIN. A negative zero wraps m-1 to all ones, so the result is 0.
    return static_cast<std::int64_t>(~static_cast<std::uint64_t>(magnitude - 1));
}

std::optional<std::uint64_t> Integer::as_u64() const {
    if (overflowed || (negative && magnitude != 0) || magnitude > uint128(UINT64_MAX)) return std::nullopt;
    return static_cast<std::uint64_t>(magnitude);
}

std::string Integer::digits() const {
    if (overflowed) return {};
    // 48 bytes hold the 39 digits of the largest 128-bit value plus a sign. A negative zero prints
    // as "0", and an overflowed value gives an empty string.
    char buffer[48];
    char* p = buffer + sizeof buffer;
    uint128 m = magnitude;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(m % 10));
        m /= 10;
    } while (m != 0);
    if (negative && magnitude != 0) *--p = '-';
    return std::string(p, buffer + sizeof buffer);
}

bool operator==(const Float& a, const Float& b) {
    // Any two NaNs compare equal whatever their payloads. Otherwise the bit comparison keeps 0.0
    // and -0.0 apart.
    if (std::isnan(a.value) && std::isnan(b.value)) return true;
    return std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value);
}

std::string DateTime::text() const {
    std::string out;
    if (date) out += fmt::format("{:04}-{:02}-{:02}", date->year, date->month, date->day);
    if (date && time) out += 'T';
    if (time) {
        out += fmt::format("{:02}:{:02}:{:02}", time->hour, time->minute, time->second);
        if (time->nanosecond != 0) {
            // Trailing zeros are trimmed, so 500000000 ns prints as ".5".
            std::string fraction = fmt::format("{:09}", time->nanosecond);
            while (fraction.back() == '0') fraction.pop_back();
            out += '.';
            out += fraction;
        }
    }
    if (offset_minutes) {
        const int m = *offset_minutes;
        if (m == 0) {
            out += 'Z';
        } else {
            // An offset of -330 minutes prints as -05:30, while 0 prints as Z above.
            out += fmt::format("{}{:02}:{:02}", m < 0 ? '-' : '+', std::abs(m) / 60, std::abs(m) % 60);
        }
    }
    return out;
}

// Open addressing over entry positions; a slot holds position + 1, 0 is free.
struct Table::KeyIndex {
    std::vector<std::uint32_t> slots;

    static std::size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    void rebuild(const std::vector<Entry>& entries) {
        // Capacity stays a power of two, so that & mask works as modulo, and it is at least twice
        // the entry count. The table is then at most half full, and every probe loop meets a free
        // slot.
        std::size_t capacity = 64;
        while (capacity < entries.size() * 2) capacity *= 2;
        slots.assign(capacity, 0);
        for (std::size_t i = 0; i < entries.size(); ++i) place(entries[i].key, i);
    }

    void place(std::string_view key, std::size_t position) {
        const std::size_t mask = slots.size() - 1;
        std::size_t s = hash(key) & mask;
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(position + 1);
    }

    std::optional<std::size_t> lookup(const std::vector<Entry>& entries, std::string_view key) const {
        const std::size_t mask = slots.size() - 1;
        // Linear probing stops at the first free slot. For that reason, removing a single slot
        // would cut chains, and erase rebuilds the whole index instead.
        for (std::size_t s = hash(key) & mask; slots[s] != 0; s = (s + 1) & mask) {
            const std::size_t position = slots[s] - 1;
            if (entries[position].key == key) return position;
        }
        return std::nullopt;
    }
};

namespace {
// Below this size a linear search is faster than hashing.
constexpr std::size_t index_from = 16;
}  // namespace

Table::Table() = default;
// Only the entries are copied. The index stays null until a later push brings the size to
// index_from or more.
Table::Table(const Table& other) : entries_(other.entries_) {}
Table::Table(Table&& other) noexcept = default;
Table& Table::operator=(Table&& other) noexcept = default;
Table::~Table() = default;

Table& Table::operator=(const Table& other) {
    if (this != &other) {
        entries_ = other.entries_;
        index_.reset();
    }
    return *this;
}

const Value* Table::find(std::string_view key) const {
    if (index_) {
        const auto position = index_->lookup(entries_, key);
        return position ? &entries_[*position].value : nullptr;
    }
    for (const Entry& e : entries_) {
        if (e.key == key) return &e.value;
    }
    return nullptr;
}

Value* Table::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

Value& Table::insert(std::string key, Value value) {
    // An existing key keeps its position and key span, and only its value is replaced. New keys
    // get an empty Span.
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    return push(std::move(key), Span{}, std::move(value));
}

Value& Table::push(std::string key, Span key_span, Value value) {
    entries_.push_back(Entry{std::move(key), key_span, std::move(value)});
    if (index_) {
        // The index is rebuilt into a larger capacity before it passes half full.
        if (entries_.size() * 2 > index_->slots.size()) {
            index_->rebuild(entries_);
        } else {
            index_->place(entries_.back().key, entries_.size() - 1);
        }
    } else if (entries_.size() >= index_from) {
        index_ = std::make_unique<KeyIndex>();
        index_->rebuild(entries_);
    }
    return entries_.back().value;
}

void Table::sort_by_key() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Sorting moves the positions the slots point at, so the index is dropped.
    index_.reset();
}

bool Table::erase(std::string_view key) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    if (index_) index_->rebuild(entries_);
    return true;
}

bool operator==(const Table& a, const Table& b) {
    if (a.size() != b.size()) return false;
    // Equality ignores entry order. Small tables, or a b with an index, look up each of a's keys
    // in b. Otherwise both sides are sorted so that entries can be paired in one pass.
    if (a.size() < index_from || b.index_) {
        for (const Entry& e : a.entries_) {
            const Value* other = b.find(e.key);
            if (other == nullptr || !(*other == e.value)) return false;
        }
        return true;
    }
    // Large tables: pair the entries by sorted key rather than search n times.
    auto sorted = [](const Table& t) {
        std::vector<const Entry*> v;
        v.reserve(t.size());
        for (const Entry& e : t.entries_) v.push_back(&e);
        std::sort(v.begin(), v.end(), [](const Entry* x, const Entry* y) { return x->key < y->key; });
        return v;
    };
    const auto x = sorted(a);
    const auto y = sorted(b);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i]->key != y[i]->key || !(x[i]->value == y[i]->value)) return false;
    }
    return true;
}

}  // namespace toml
