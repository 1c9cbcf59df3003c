#pragma once

// The parser's state, shared by the files that implement it. Not a public
// header: use toml/parse.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toml/parse.hpp"
#include "toml/value.hpp"

namespace toml {

// What created a table or an array, which decides what later text may add.
enum class Origin : std::uint8_t {
    Implicit,     // a table named on the way to a header's table
    Header,       // a table defined by [a.b] or [[a.b]]
    Dotted,       // a table created by a dotted key
    Inline,       // an inline table, closed once written
    StaticArray,  // an array value, closed once written
    TableArray,   // an array made by [[a.b]] headers
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), end_(text.size()) {}

    std::expected<Table, ParseError> run();

private:
    struct KeyPart {
        std::string name;
        Span span;
    };

    // Failing records the first error; every step returns false after it.
    bool fail(std::string message, Span span);
    bool fail_here(std::string message);
    // The character at the cursor, for messages ("`x`", "a line break", ...).
    std::string found() const;

    bool at_end() const { return pos_ >= end_; }
    char peek() const { return pos_ < end_ ? text_[pos_] : '\0'; }
    char peek_at(std::size_t offset) const { return pos_ + offset < end_ ? text_[pos_ + offset] : '\0'; }
    bool starts_with(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

    // Layout.
    void skip_blanks();
    bool skip_comment();
    bool skip_newline();
    bool skip_blanks_comments_newlines();
    bool end_of_line();

    // Structure.
    bool parse_key(std::vector<KeyPart>& parts);
    bool parse_key_value(Table& table, std::size_t depth);
    bool parse_header();
    bool parse_value(Value& out, std::size_t depth);
    // The items of an array or inline table, separated by commas, after the
    // opening bracket and up to its `close` bracket.
    template <typename ParseItem>
    bool parse_delimited(char close, std::string_view what, ParseItem parse_item);
    bool parse_array(Value& out, std::size_t depth);
    bool parse_inline_table(Value& out, std::size_t depth);

    // Scalars.
    bool parse_basic_string(std::string& out);
    bool parse_multiline_basic_string(std::string& out);
    bool parse_literal_string(std::string& out);
    bool parse_multiline_literal_string(std::string& out);
    void skip_newline_after_opening();
    // At a quote inside a multi-line string whose text not yet copied starts
    // at `run`: fewer than three quotes are text; three to five end the
    // string, the extra ones being text.
    bool quotes_in_multiline(char quote, std::size_t run, std::string& out, bool& closed);
    bool parse_escape(std::string& out);
    bool parse_number_or_datetime(Value& out);
    bool parse_number(Value& out);
    bool parse_float(std::size_t begin, bool negative, Value& out);
    bool parse_prefixed_integer(Value& out);
    template <typename IsDigit, typename OnDigit>
    bool scan_digits(IsDigit is_digit, OnDigit on_digit);
    bool parse_datetime(Value& out);
    bool parse_date(Date& out);
    bool parse_time(Time& out);
    bool parse_offset(int& minutes);
    bool parse_fixed_digits(int count, int& out);
    bool parse_word(std::string_view word, Value&& value, Value& out);

    static void set_origin(Value& v, Origin o) { v.origin_ = static_cast<std::uint8_t>(o); }
    static Origin origin(const Value& v) { return static_cast<Origin>(v.origin_); }
    // Adds a table or array that the text creates to `table`.
    static Value& add(Table& table, std::string key, Span key_span, Value value, Span span, Origin how);
    static void finish(Table& table);
    static void finish(Value& value);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t end_;
    std::optional<ParseError> error_;
    Table root_;
    Table* current_ = nullptr;  // the table of the latest header
    std::size_t current_depth_ = 0;
    std::vector<KeyPart> key_parts_;
    std::string scratch_;
};

}  // namespace toml
