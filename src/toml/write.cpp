/*
 * Turns a Table or a single Value into TOML text by appending to one growing string held by a
 * Writer. write starts at the root with an empty path, and body writes each table in three passes:
 * plain keys, then sub-tables under headers, then arrays of tables, recursing with the dotted path
 * built by child_path. Scalars go through the free helpers. Strings are sorted once by
 * StringTraits to pick a quoting form, keys go bare when they can, and floats pick plain or
 * exponent notation. A failing value makes every caller return false at once, and the half-built
 * text is dropped for a WriteError.
 */
#include "toml/write.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "toml/float_text.hpp"

namespace toml {

namespace {

// Control characters as the string forms count them: tab and line feed are
// not among them.
constexpr bool is_string_control(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

// Only ASCII letters, digits, '_' and '-' may stand unquoted; an empty key is never bare and comes
// out as "".
bool is_bare_key(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// What each byte is to the string forms, looked up rather than tested, since
// the writer passes over every byte of every string.
enum ByteTrait : unsigned char {
    kControl = 1,
    kDoubleQuote = 2,
    kSingleQuote = 4,
    kBackslash = 8,
    kLineFeed = 16,
    kTab = 32,
};

// Built at compile time: each byte's entry ORs together every trait it has, so tab is kTab alone,
// since tab is not a string control.
constexpr std::array<unsigned char, 256> kByteTraits = [] {
    std::array<unsigned char, 256> traits{};
    for (unsigned c = 0; c < traits.size(); ++c) {
        traits[c] = static_cast<unsigned char>((is_string_control(static_cast<unsigned char>(c)) ? kControl : 0) |
                                               (c == '"' ? kDoubleQuote : 0) | (c == '\'' ? kSingleQuote : 0) |
                                               (c == '\\' ? kBackslash : 0) | (c == '\n' ? kLineFeed : 0) |
                                               (c == '\t' ? kTab : 0));
    }
    return traits;
}();

unsigned char byte_traits(char c) { return kByteTraits[static_cast<unsigned char>(c)]; }

struct StringTraits {
    bool control = false;
    bool double_quote = false;
    bool single_quote = false;
    bool backslash = false;
    bool line_feed = false;
    bool tab = false;
    bool three_double = false;
    bool three_single = false;

    explicit StringTraits(std::string_view s) {
        unsigned found = 0;
        for (const char ch : s) {
            // Most bytes of most strings are none of these: one test passes them.
            const auto c = static_cast<unsigned char>(ch);
            // Every byte with a trait is a control, '"' (0x22), '\'' (0x27), the backslash or
            // 0x7F, so bytes above '\'' other than those two are skipped; the rest are looked up,
            // a space giving 0.
            if (c > '\'' && c != '\\' && c != 0x7F) continue;
            found |= kByteTraits[c];
        }
        control = found & kControl;
        double_quote = found & kDoubleQuote;
        single_quote = found & kSingleQuote;
        backslash = found & kBackslash;
        line_feed = found & kLineFeed;
        tab = found & kTab;
        // The substring searches run only when a quote of that kind was seen at all.
        three_double = double_quote && s.find("\"\"\"") != std::string_view::npos;
        three_single = single_quote && s.find("\'\'\'") != std::string_view::npos;
    }
};

// Used for the basic forms, where tab is the one trait byte left and is written as \t; without a
// tab the text is copied in one piece.
void append_with_tab_escaped(std::string& out, std::string_view s, const StringTraits& t) {
    if (!t.tab) {
        out += s;
        return;
    }
    for (const char c : s) {
        if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
}

// In multi-line mode line feeds stay raw, and a quote stays raw unless two raw quotes come just
// before it, so three never meet: a"""b becomes a""\"b.
void append_escaped(std::string& out, std::string_view s, bool multiline) {
    constexpr unsigned kEscapable = kControl | kDoubleQuote | kBackslash | kLineFeed | kTab;
    int quote_run = 0;  // quotes written unescaped just before this one
    for (std::size_t i = 0; i < s.size();) {
        // Bytes that stand for themselves go in as one piece.
        std::size_t plain_end = i;
        while (plain_end < s.size() && !(byte_traits(s[plain_end]) & kEscapable)) ++plain_end;
        // A run of bytes with no escapable trait, including every byte from 0x80 up, is copied
        // whole, and it ends any run of quotes.
        if (plain_end != i) {
            out.append(s, i, plain_end - i);
            quote_run = 0;
            i = plain_end;
            continue;
        }
        const char ch = s[i++];
        const auto c = static_cast<unsigned char>(ch);
        const int run = quote_run;
        quote_run = 0;
        switch (c) {
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += multiline ? "\n" : "\\n"; continue;
            case '"':
                // A single-line string escapes every quote; a multi-line one escapes only the
                // third of a run.
                if (!multiline || run == 2) {
                    out += "\\\"";
                } else {
                    out += '"';
                    quote_run = run + 1;
                }
                continue;
            default: break;
        }
        if (is_string_control(c)) {
            out += fmt::format("\\u{:04X}", static_cast<unsigned>(c));
        } else {
            out += ch;
        }
    }
}

// The basic and the literal form, when one fits.
bool append_plain_single_line(std::string& out, std::string_view s, const StringTraits& t) {
    // Basic form: no double quote, backslash, line feed or control inside; tabs are escaped.
    if (!t.double_quote && !t.backslash && !t.line_feed && !t.control) {
        out += '"';
        append_with_tab_escaped(out, s, t);
        out += '"';
        return true;
    }
    // The literal form has no escapes, so it takes backslashes and double quotes as they are but
    // no single quote, line feed or control.
    if (!t.single_quote && !t.line_feed && !t.control) {
        out += '\'';
        out += s;
        out += '\'';
        return true;
    }
    return false;
}

void append_string(std::string& out, std::string_view s) {
    const StringTraits t(s);
    // TOML drops a newline right after an opening triple delimiter, so a text with line feeds
    // starts on the next line and a leading line feed of its own survives the read.
    const char* opening_break = t.line_feed ? "\n" : "";
    if (append_plain_single_line(out, s, t)) return;
    // Reached for a line feed or both kinds of quote: a"b'c becomes """a"b'c""" with no opening
    // break.
    if (!t.control && !t.backslash && !t.three_double) {
        out += "\"\"\"";
        out += opening_break;
        append_with_tab_escaped(out, s, t);
        out += "\"\"\"";
    } else if (!t.control && !t.three_single) {
        out += "'''";
        out += opening_break;
        out += s;
        out += "'''";
    } else if (t.line_feed) {
        out += "\"\"\"\n";
        append_escaped(out, s, true);
        out += "\"\"\"";
    } else {
        out += '"';
        append_escaped(out, s, false);
        out += '"';
    }
}

// Bare, then basic or literal quoting; keys with line feeds or controls get an escaped basic
// string, never a multi-line form.
void append_key(std::string& out, std::string_view key) {
    if (is_bare_key(key)) {
        out += key;
    } else if (!append_plain_single_line(out, key, StringTraits(key))) {
        out += '"';
        append_escaped(out, key, false);
        out += '"';
    }
}

// NaN keeps its sign bit as -nan.
void append_float(std::string& out, double d) {
    if (std::isnan(d)) {
        out += std::signbit(d) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(d)) {
        out += d < 0 ? "-inf" : "inf";
        return;
    }
    // Plain notation for the usual magnitudes (a time in seconds stays
    // readable); exponent notation for the extremes.
    const ShortestDigits digits = shortest_digits(d);
    // Outside exponents -7 to 20, to_chars writes the shortest round-trip digits in scientific
    // form, so 1e300 comes out as 1e+300.
    if (digits.exponent >= -7 && digits.exponent <= 20) {
        out += plain_decimal(digits);
        return;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    out.append(buffer, result.ptr);
}

// An empty array, or one mixing tables with other kinds, stays an inline value on its key line.
bool is_table_array(const Value& v) {
    const Array* a = v.as_array();
    return a != nullptr && !a->empty() &&
           std::all_of(a->begin(), a->end(), [](const Value& item) { return item.kind() == Kind::Table; });
}

// Written under a header rather than on a key line.
bool is_section(const Value& v) { return v.kind() == Kind::Table || is_table_array(v); }

class Writer {
public:
    bool document(const Table& root) { return body(root, ""); }
    std::string take() { return std::move(out_); }

    // spread lets an array of two or more items take one line per item; nested values get false,
    // so only the outermost array spreads and inline tables stay on one line.
    bool value(const Value& v, bool spread) {
        switch (v.kind()) {
            case Kind::String: append_string(out_, *v.as_string()); return true;
            case Kind::Integer: {
                const Integer& i = *v.as_integer();
                // No digits were kept, so nothing can be written; the false travels up through
                // every caller.
                if (i.overflowed) return false;
                out_ += i.digits();
                return true;
            }
            case Kind::Float: append_float(out_, v.as_float()->value); return true;
            case Kind::Boolean: out_ += *v.as_bool() ? "true" : "false"; return true;
            case Kind::DateTime: out_ += v.as_datetime()->text(); return true;
            case Kind::Array: return array(*v.as_array(), spread);
            case Kind::Table: return inline_table(*v.as_table());
        }
        return false;
    }

private:
    bool array(const Array& a, bool spread) {
        // Every item, the last included, is followed by a comma, which TOML arrays allow.
        if (spread && a.size() >= 2) {
            out_ += "[\n";
            for (const Value& item : a) {
                out_ += "    ";
                if (!value(item, false)) return false;
                out_ += ",\n";
            }
            out_ += ']';
            return true;
        }
        out_ += '[';
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i != 0) out_ += ", ";
            if (!value(a[i], false)) return false;
        }
        out_ += ']';
        return true;
    }

    // Entries come in table order, as { a = 1, b = "x" }; an empty table is {} without inner
    // spaces.
    bool inline_table(const Table& t) {
        if (t.empty()) {
            out_ += "{}";
            return true;
        }
        out_ += "{ ";
        bool first = true;
        for (const Entry& e : t) {
            if (!first) out_ += ", ";
            first = false;
            append_key(out_, e.key);
            out_ += " = ";
            if (!value(e.value, false)) return false;
        }
        out_ += " }";
        return true;
    }

    // Every line written ends in a line feed, so this one makes the blank line; none at the very
    // start.
    void header(std::string_view open, const std::string& path, std::string_view close) {
        if (!out_.empty()) out_ += '\n';
        out_ += open;
        out_ += path;
        out_ += close;
        out_ += '\n';
    }

    // Keys are quoted one by one: path a with key b c gives a."b c"; the root's path is empty.
    static std::string child_path(const std::string& path, std::string_view key) {
        std::string out = path;
        if (!out.empty()) out += '.';
        append_key(out, key);
        return out;
    }

    // Plain keys must come first, since a key line after a header would belong to that header's
    // table.
    bool body(const Table& t, const std::string& path) {
        for (const Entry& e : t) {
            if (is_section(e.value)) continue;
            append_key(out_, e.key);
            out_ += " = ";
            if (!value(e.value, true)) return false;
            out_ += '\n';
        }
        for (const Entry& e : t) {
            const Table* sub = e.value.as_table();
            if (sub == nullptr) continue;
            const std::string sub_path = child_path(path, e.key);
            // An empty table still needs a header to exist; one holding only sections is created
            // by their headers, so {a = {b = {x = 1}}} gives only [a.b].
            const bool has_plain_keys = std::any_of(sub->begin(), sub->end(), [](const Entry& x) { return !is_section(x.value); });
            // A table of only tables gets its header implicitly from theirs.
            if (has_plain_keys || sub->empty()) header("[", sub_path, "]");
            if (!body(*sub, sub_path)) return false;
        }
        for (const Entry& e : t) {
            if (!is_table_array(e.value)) continue;
            const std::string sub_path = child_path(path, e.key);
            for (const Value& element : *e.value.as_array()) {
                // Sub-tables of an element follow under path.key headers, which TOML reads as
                // belonging to the element just opened.
                header("[[", sub_path, "]]");
                if (!body(*element.as_table(), sub_path)) return false;
            }
        }
        return true;
    }

    std::string out_;
};

// One shared error, since only an overflowed integer fails.
const WriteError write_failure{"an error occurred when writing a value"};

}  // namespace

// A failure discards the text written so far.
std::expected<std::string, WriteError> write(const Table& document) {
    Writer w;
    if (!w.document(document)) return std::unexpected(write_failure);
    return w.take();
}

void append_string_value(std::string& out, std::string_view s) { append_string(out, s); }

void append_float_value(std::string& out, double d) { append_float(out, d); }

// Spread as after key =, so a table comes out inline and a longer array spans lines.
std::expected<std::string, WriteError> write_value(const Value& value) {
    Writer w;
    if (!w.value(value, true)) return std::unexpected(write_failure);
    return w.take();
}

}  // namespace toml
