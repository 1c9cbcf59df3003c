// Document structure: lines, keys, headers, arrays and inline tables. The
// scalars are in parse_scalar.cpp.

#include <algorithm>

#include <fmt/format.h>

#include "toml/parser.hpp"
#include "toml/utf8.hpp"

namespace toml {

// Each call builds a fresh Parser over the text, so no state carries over between calls; the
// result is either the complete root table or the first error recorded.
std::expected<Table, ParseError> parse(std::string_view text) {
    return Parser(text).run();
}

namespace {

// Bare keys use only ASCII letters, digits, underscore and hyphen; any other byte, including every
// non-ASCII byte, makes key_path quote the name.
bool is_bare_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Rebuilds the first count parts of a dotted key for messages, quoting a part only when it is
// empty or holds a non-bare byte; for example, parts a and "b c" give `a."b c"`.
template <typename Parts>
std::string key_path(const Parts& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) out += '.';
        const std::string& name = parts[i].name;
        const bool bare = !name.empty() && std::all_of(name.begin(), name.end(), is_bare_key_char);
        out += bare ? name : fmt::format("\"{}\"", name);
    }
    return out;
}

// Only Integer and Array take "an"; every other kind takes "a".
std::string kind_phrase(const Value& v) {
    const bool vowel = v.kind() == Kind::Integer || v.kind() == Kind::Array;
    return fmt::format("{} {}", vowel ? "an" : "a", kind_name(v.kind()));
}

}  // namespace

// Only the first error is kept. Later failures still return false but leave error_ as it is, so
// the reported message points at the earliest problem.
bool Parser::fail(std::string message, Span span) {
    if (!error_) error_ = ParseError{std::move(message), span};
    return false;
}

// The span covers the whole UTF-8 sequence at pos_, clamped to end_, or is empty at the end of the
// text, so a multibyte character is marked as one unit.
bool Parser::fail_here(std::string message) {
    const std::size_t length = at_end() ? 0 : utf8::sequence_length(static_cast<unsigned char>(text_[pos_]));
    return fail(std::move(message), Span{pos_, std::min(pos_ + length, end_)});
}

// Describes the byte at pos_ for the "expected X, found Y" messages; line breaks and non-ASCII
// bytes are named rather than quoted, so the message stays printable.
std::string Parser::found() const {
    if (at_end()) return "the end of the text";
    const char c = text_[pos_];
    if (c == '\n' || c == '\r') return "a line break";
    if (static_cast<unsigned char>(c) >= 0x80) return "a non-ASCII character";
    // Bytes 0x80 and above were handled above, so here c is in 0x00–0x7F; byte 0x01, for example,
    // prints as `the control character U+0001`.
    if (c < 0x20 || c == 0x7F) return fmt::format("the control character U+{:04X}", static_cast<int>(c));
    return fmt::format("`{}`", c);
}

std::expected<Table, ParseError> Parser::run() {
    // Skipping the mark only moves pos_; spans are still offsets into the full text, so they count
    // those three bytes.
    if (starts_with("\xEF\xBB\xBF")) pos_ = 3;
    // The whole input is validated before any parsing, so later steps can size a character from
    // its lead byte alone.
    if (const auto bad = utf8::first_invalid(text_)) {
        return std::unexpected(ParseError{"the text is not valid UTF-8", Span{*bad, *bad + 1}});
    }
    // Key/value lines go into current_, which starts at the root and is moved by each header;
    // current_depth_ is its nesting, checked against max_nesting.
    current_ = &root_;
    current_depth_ = 0;
    while (true) {
        skip_blanks();
        if (at_end()) break;
        const char c = peek();
        bool ok = true;
        if (c == '[') {
            ok = parse_header();
        } else if (c != '#' && c != '\n' && c != '\r') {
            ok = parse_key_value(*current_, current_depth_);
        }
        // Every line, whatever it held, must end in optional blanks, an optional comment and then
        // a newline or the end of the text; error_ has already been set by whichever step failed.
        if (!ok || !end_of_line()) return std::unexpected(std::move(*error_));
    }
    // Entries stay in insertion order while the text is read; finish then sorts every table,
    // nested ones included, in a single pass at the end.
    finish(root_);
    return std::move(root_);
}

// Only space and tab count as blanks; line breaks are left to the caller so that line structure is
// kept.
void Parser::skip_blanks() {
    while (pos_ < end_ && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

// Called with pos_ on '#'. It stops before the line break, so the caller still sees the newline;
// tab is the only control character allowed.
bool Parser::skip_comment() {
    ++pos_;  // '#'
    while (pos_ < end_) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '\n' || c == '\r') break;
        if ((c < 0x20 && c != '\t') || c == 0x7F) return fail_here("control characters are not allowed in a comment");
        ++pos_;
    }
    return true;
}

// Returns false with no error when pos_ is not on a line break. A lone CR returns false with an
// error, so callers must check error_ to tell the two cases apart.
bool Parser::skip_newline() {
    if (peek() == '\n') {
        ++pos_;
        return true;
    }
    if (peek() == '\r') {
        if (peek_at(1) == '\n') {
            pos_ += 2;
            return true;
        }
        return fail_here("a carriage return must be followed by a line feed");
    }
    return false;
}

// Used between items of arrays and inline tables, where blanks, comments and newlines may appear;
// it returns false only when a comment or a CR failed.
bool Parser::skip_blanks_comments_newlines() {
    while (true) {
        skip_blanks();
        const char c = peek();
        if (c == '#') {
            if (!skip_comment()) return false;
        } else if (c == '\n' || c == '\r') {
            if (!skip_newline()) return false;
        } else {
            return true;
        }
    }
}

bool Parser::end_of_line() {
    skip_blanks();
    if (peek() == '#' && !skip_comment()) return false;
    if (at_end()) return true;
    if (skip_newline()) return true;
    // A lone CR has already recorded its own error in skip_newline; the generic message is only
    // for other bytes.
    if (error_) return false;
    return fail_here(fmt::format("expected the end of the line, found {}", found()));
}

// Reads a dotted key into parts, reusing the vector's storage. Each part records its byte span,
// quotes included. Blanks around the dots are allowed, so `a . "b" . c` gives three parts.
bool Parser::parse_key(std::vector<KeyPart>& parts) {
    parts.clear();
    while (true) {
        skip_blanks();
        KeyPart part;
        part.span.begin = pos_;
        const char c = peek();
        if (c == '"' || c == '\'') {
            // Without this check, three quotes would read as an empty string followed by a stray
            // quote.
            if (peek_at(1) == c && peek_at(2) == c) return fail_here("a key cannot be a multi-line string");
            if (!(c == '"' ? parse_basic_string(part.name) : parse_literal_string(part.name))) return false;
        } else if (is_bare_key_char(c)) {
            const std::size_t start = pos_;
            while (pos_ < end_ && is_bare_key_char(text_[pos_])) ++pos_;
            part.name.assign(text_.substr(start, pos_ - start));
        } else {
            return fail_here(fmt::format("expected a key, found {}", found()));
        }
        part.span.end = pos_;
        parts.push_back(std::move(part));
        skip_blanks();
        // Stops at the first non-blank byte that is not a dot and leaves pos_ on it, for the
        // caller to check for '=' or ']'.
        if (peek() != '.') return true;
        ++pos_;
    }
}

bool Parser::parse_key_value(Table& table, std::size_t depth) {
    if (!parse_key(key_parts_)) return false;
    if (peek() != '=') return fail_here(fmt::format("expected `=` after a key, found {}", found()));
    ++pos_;
    skip_blanks();
    const std::size_t count = key_parts_.size();
    // Each key part counts as one nesting level; for example, at depth 126 a three-part key
    // reaches 129 and is refused.
    if (depth + count > max_nesting) {
        return fail(fmt::format("keys nested deeper than {} levels", max_nesting), key_parts_.back().span);
    }
    Table* target = &table;
    // Every part except the last must name a table, and missing ones are created as Dotted. Only
    // Dotted tables may be extended by a later dotted key, so `a.b = 1` followed by `a.c = 2` both
    // extend the same a.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const KeyPart& part = key_parts_[i];
        Value* existing = target->find(part.name);
        if (existing == nullptr) {
            existing = &add(*target, part.name, part.span, Table{}, part.span, Origin::Dotted);
        } else if (existing->kind() != Kind::Table) {
            return fail(fmt::format("`{}` is already {}, not a table", key_path(key_parts_, i + 1), kind_phrase(*existing)),
                        part.span);
        } else if (origin(*existing) == Origin::Inline) {
            return fail(fmt::format("the inline table `{}` cannot be extended", key_path(key_parts_, i + 1)), part.span);
        } else if (origin(*existing) != Origin::Dotted) {
            return fail(fmt::format("the table `{}` was defined by a header and cannot be extended with a dotted key",
                                    key_path(key_parts_, i + 1)),
                        part.span);
        }
        target = existing->as_table();
    }
    KeyPart& last = key_parts_.back();
    // The duplicate is detected before the value is parsed, so the error points at the key and not
    // at something inside the value.
    if (target->find(last.name) != nullptr) {
        return fail(fmt::format("duplicate key `{}`", key_path(key_parts_, count)), last.span);
    }
    // The name and span are taken out of key_parts_ here because parse_value can reenter
    // parse_key_value through an inline table, which clears and refills key_parts_.
    std::string key = std::move(last.name);
    const Span key_span = last.span;
    Value value;
    // Nesting inside the value counts from depth + count, so an inline table under `a.b` starts
    // two levels below table.
    if (!parse_value(value, depth + count)) return false;
    target->push(std::move(key), key_span, std::move(value));
    return true;
}

// Handles both `[a.b]` and `[[a.b]]`. The path is always resolved from root_, never from current_.
bool Parser::parse_header() {
    const std::size_t begin = pos_;
    ++pos_;
    const bool table_array = peek() == '[';
    if (table_array) ++pos_;
    if (!parse_key(key_parts_)) return false;
    if (peek() != ']') return fail_here(fmt::format("expected `{}` after a table name, found {}", table_array ? "]]" : "]", found()));
    ++pos_;
    if (table_array) {
        if (peek() != ']') return fail_here(fmt::format("expected `]]` after a table name, found {}", found()));
        ++pos_;
    }
    const Span header{begin, pos_};
    const std::size_t count = key_parts_.size();
    // This first bound refuses an overlong path before the walk creates any tables.
    if (count > max_nesting) return fail(fmt::format("tables nested deeper than {} levels", max_nesting), header);

    Table* target = &root_;
    std::size_t depth = 0;
    // A missing intermediate name becomes an Implicit table, and an array of tables resolves to
    // its last element, counting one level for the array. So `[[fruit]]` followed by
    // `[fruit.variety]` places variety in the latest fruit. Unlike dotted keys, a header may pass
    // through Dotted or Header tables; only inline tables and non-table values stop it.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const KeyPart& part = key_parts_[i];
        Value* existing = target->find(part.name);
        if (existing == nullptr) {
            existing = &add(*target, part.name, part.span, Table{}, part.span, Origin::Implicit);
        } else if (existing->kind() == Kind::Array && origin(*existing) == Origin::TableArray) {
            existing = &existing->as_array()->back();
            ++depth;
        } else if (existing->kind() != Kind::Table) {
            return fail(fmt::format("`{}` is already {}, not a table", key_path(key_parts_, i + 1), kind_phrase(*existing)),
                        part.span);
        } else if (origin(*existing) == Origin::Inline) {
            return fail(fmt::format("the inline table `{}` cannot be extended", key_path(key_parts_, i + 1)), part.span);
        }
        target = existing->as_table();
        ++depth;
    }
    // An array of tables adds two levels (the array, then the element table), while a plain table
    // adds one; `[[a.b]]` at the root ends at depth 1 + 2 = 3.
    const std::size_t final_depth = depth + (table_array ? 2 : 1);
    if (final_depth > max_nesting) return fail(fmt::format("tables nested deeper than {} levels", max_nesting), header);

    KeyPart& last = key_parts_.back();
    Value* existing = target->find(last.name);
    const std::string path = key_path(key_parts_, count);
    // A plain header may claim, once, a table that exists only as Implicit (made by an earlier,
    // longer header), and that table takes the header's span. So `[a.b]` followed by `[a]` is
    // accepted, while `[a]` twice, or `[a]` after `a.x = 1`, is refused.
    if (!table_array) {
        if (existing == nullptr) {
            existing = &add(*target, std::move(last.name), last.span, Table{}, header, Origin::Header);
        } else if (existing->kind() == Kind::Table && origin(*existing) == Origin::Implicit) {
            set_origin(*existing, Origin::Header);
            existing->span = header;
        } else if (existing->kind() == Kind::Table) {
            return fail(fmt::format("the table `{}` is defined twice", path), last.span);
        } else {
            return fail(fmt::format("`{}` is already {}, not a table", path, kind_phrase(*existing)), last.span);
        }
        current_ = existing->as_table();
    } else {
        // Each `[[name]]` appends a new element table marked Header. The array itself must have
        // been created by such a header, so a static `name = []` is refused.
        if (existing == nullptr) {
            existing = &add(*target, std::move(last.name), last.span, Array{}, header, Origin::TableArray);
        } else if (existing->kind() != Kind::Array || origin(*existing) != Origin::TableArray) {
            return fail(fmt::format("`{}` is already {}, not an array of tables", path, kind_phrase(*existing)), last.span);
        }
        Value element{Table{}};
        element.span = header;
        set_origin(element, Origin::Header);
        Array& array = *existing->as_array();
        array.push_back(std::move(element));
        current_ = array.back().as_table();
    }
    current_depth_ = final_depth;
    return true;
}

// Dispatches on the first byte. The span runs from that byte to wherever parsing stopped.
bool Parser::parse_value(Value& out, std::size_t depth) {
    const std::size_t begin = pos_;
    bool ok;
    switch (peek()) {
        case '"': {
            std::string s;
            ok = starts_with("\"\"\"") ? parse_multiline_basic_string(s) : parse_basic_string(s);
            out = Value(std::move(s));
            break;
        }
        case '\'': {
            std::string s;
            ok = starts_with("'''") ? parse_multiline_literal_string(s) : parse_literal_string(s);
            out = Value(std::move(s));
            break;
        }
        case '[': ok = parse_array(out, depth); break;
        case '{': ok = parse_inline_table(out, depth); break;
        // Only the word's bytes are checked; anything glued after it, as in `trueish`, is rejected
        // later by the line or delimiter check.
        case 't': ok = parse_word("true", Value(true), out); break;
        case 'f': ok = parse_word("false", Value(false), out); break;
        case 'i':
        case 'n':
        case '+':
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        // 'i' and 'n' lead to inf and nan. A leading digit may also start a date or a time, which
        // parse_number_or_datetime tells apart.
        case '5': case '6': case '7': case '8': case '9': ok = parse_number_or_datetime(out); break;
        default: return fail_here(fmt::format("expected a value, found {}", found()));
    }
    out.span = Span{begin, pos_};
    return ok;
}

// Shared loop for `[...]` and `{...}`, entered on the opening byte. An empty `[]` closes at once,
// a trailing comma is accepted as in `[1, 2,]`, and `[,]` fails because the comma is read as an
// item.
template <typename ParseItem>
bool Parser::parse_delimited(char close, std::string_view what, ParseItem parse_item) {
    ++pos_;
    while (true) {
        if (!skip_blanks_comments_newlines()) return false;
        if (peek() == close) break;
        if (!parse_item()) return false;
        if (!skip_blanks_comments_newlines()) return false;
        if (peek() == ',') {
            ++pos_;
            continue;
        }
        if (peek() == close) break;
        return fail_here(fmt::format("expected `,` or `{}` in {}, found {}", close, what, found()));
    }
    ++pos_;
    return true;
}

bool Parser::parse_array(Value& out, std::size_t depth) {
    // The depth check runs before any item is read, so recursion is bounded before the stack
    // grows.
    if (depth > max_nesting) return fail_here(fmt::format("values nested deeper than {} levels", max_nesting));
    Array items;
    const bool ok = parse_delimited(']', "an array", [&] {
        Value item;
        if (!parse_value(item, depth + 1)) return false;
        items.push_back(std::move(item));
        return true;
    });
    if (!ok) return false;
    out = Value(std::move(items));
    // The StaticArray origin keeps a `[[name]]` header from appending to this array.
    set_origin(out, Origin::StaticArray);
    return true;
}

bool Parser::parse_inline_table(Value& out, std::size_t depth) {
    if (depth > max_nesting) return fail_here(fmt::format("values nested deeper than {} levels", max_nesting));
    Table table;
    // Each item is a key/value pair parsed into the local table at the same depth, so dotted keys
    // inside it follow the same rules as top-level ones.
    if (!parse_delimited('}', "an inline table", [&] { return parse_key_value(table, depth); })) return false;
    out = Value(std::move(table));
    // The Inline origin closes the table to later headers and dotted keys.
    set_origin(out, Origin::Inline);
    return true;
}

bool Parser::parse_word(std::string_view word, Value&& value, Value& out) {
    if (!starts_with(word)) return fail_here(fmt::format("expected a value, found {}", found()));
    pos_ += word.size();
    out = std::move(value);
    return true;
}

// Stamps the span and origin before inserting, and returns the stored value so callers can descend
// into it.
Value& Parser::add(Table& table, std::string key, Span key_span, Value value, Span span, Origin how) {
    value.span = span;
    set_origin(value, how);
    return table.push(std::move(key), key_span, std::move(value));
}

// Sorts recursively; the order of array elements is kept, and only the tables inside them are
// sorted.
void Parser::finish(Table& table) {
    table.sort_by_key();
    for (Entry& e : table.entries_) finish(e.value);
}

void Parser::finish(Value& value) {
    if (Table* t = value.as_table()) {
        finish(*t);
    } else if (Array* a = value.as_array()) {
        for (Value& item : *a) finish(item);
    }
}

}  // namespace toml
