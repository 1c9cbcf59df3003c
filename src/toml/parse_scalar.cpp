// Strings, numbers and date-times.

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "toml/parser.hpp"
#include "toml/utf8.hpp"

namespace toml {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
bool is_binary_digit(char c) { return c == '0' || c == '1'; }

// Called only after a digit test has passed; 'a' and 'A' both give 10, and 'f' and 'F' both give
// 15.
unsigned digit_value(char c) {
    if (is_digit(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// Tab is the one control byte allowed. Line feed and CR are caught here too, so callers that
// accept newlines test for them separately.
constexpr bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Bytes that a string copies without a second look; any other byte ends
// the run (the closing quote, a backslash, a control character).
struct PlainBytes {
    // Built at compile time, so the string loops test each byte with a single lookup. Basic
    // strings stop at '"' and backslash, literal strings only at '\'', and both stop at control
    // bytes, LF and CR. Bytes 0x80 and above are plain, since UTF-8 was validated earlier.
    std::array<bool, 256> basic{};
    std::array<bool, 256> literal{};
    constexpr PlainBytes() {
        for (int c = 0; c < 256; ++c) {
            const bool control = is_control(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
            basic[c] = !control && c != '"' && c != '\\';
            literal[c] = !control && c != '\'';
        }
    }
};
constexpr PlainBytes plain;

// 2024 and 2000 are leap years; 1900 is not.
bool is_leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// month must already be in 1..12, which parse_date checks before calling this.
int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// The power of ten of a decimal literal's leading digit, for a literal that
// the conversion found out of range: at least 0 means it is too large.
long long leading_power_of_ten(std::string_view s) {
    // Skips a leading minus; a plus has already been removed by parse_float. For "123.4e5", the
    // integer digits give power 2 and the exponent 5, so the result is 7, which is too large. For
    // "0.00012e-400", the first non-zero digit is the fourth fractional digit, so power is -4 and
    // the result -404, which is too small.
    std::size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    std::size_t int_end = i;
    while (int_end < s.size() && is_digit(s[int_end])) ++int_end;
    long long power = 0;
    bool found = false;
    for (std::size_t k = i; k < int_end && !found; ++k) {
        if (s[k] != '0') {
            power = static_cast<long long>(int_end - k - 1);
            found = true;
        }
    }
    std::size_t p = int_end;
    if (p < s.size() && s[p] == '.') {
        ++p;
        for (long long j = 1; p < s.size() && is_digit(s[p]); ++p, ++j) {
            if (!found && s[p] != '0') {
                power = -j;
                found = true;
            }
        }
    }
    long long exponent = 0;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        const bool negative = p < s.size() && s[p] == '-';
        if (p < s.size() && (s[p] == '-' || s[p] == '+')) ++p;
        for (; p < s.size() && is_digit(s[p]); ++p) {
            // Accumulation stops growing once the exponent reaches a billion, so a very long
            // exponent cannot overflow and still keeps the right sign.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[p] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return power + exponent;
}

}  // namespace

// Called on the opening quote; leaves pos_ after the closing one. Unescaped runs are copied with
// one append each, and out is appended to, not cleared.
bool Parser::parse_basic_string(std::string& out) {
    const std::size_t begin = pos_;
    ++pos_;
    std::size_t run = pos_;
    while (true) {
        while (pos_ < end_ && plain.basic[static_cast<unsigned char>(text_[pos_])]) ++pos_;
        if (at_end()) return fail("the string has no closing quote", Span{begin, end_});
        const char c = text_[pos_];
        if (c == '"') {
            out.append(text_.data() + run, pos_ - run);
            ++pos_;
            return true;
        }
        if (c == '\\') {
            out.append(text_.data() + run, pos_ - run);
            if (!parse_escape(out)) return false;
            run = pos_;
            continue;
        }
        // A line break inside a single-line string means it was never closed; the span runs from
        // the opening quote to the break.
        if (c == '\n' || c == '\r') return fail("the string has no closing quote on its line", Span{begin, pos_});
        return fail_here("control characters must be escaped in a string");
    }
}

// Called with pos_ on the backslash. No simple escape maps to 0, so simple == 0 means "not a
// simple escape".
bool Parser::parse_escape(std::string& out) {
    const std::size_t begin = pos_;
    ++pos_;
    const char c = peek();
    char simple = 0;
    switch (c) {
        case 'b': simple = '\b'; break;
        case 't': simple = '\t'; break;
        case 'n': simple = '\n'; break;
        case 'f': simple = '\f'; break;
        case 'r': simple = '\r'; break;
        case 'e': simple = '\x1B'; break;
        case '"': simple = '"'; break;
        case '\\': simple = '\\'; break;
        default: break;
    }
    if (simple != 0) {
        out += simple;
        ++pos_;
        return true;
    }
    const int digits = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : 0;
    if (digits == 0) {
        const Span span{begin, at_end() ? pos_ : pos_ + utf8::sequence_length(static_cast<unsigned char>(c))};
        // c is a plain char, so a non-ASCII byte fails c > 0x20 and gets the generic message, as
        // do space and control bytes; only printable ASCII is quoted.
        if (c > 0x20 && c < 0x7F) return fail(fmt::format("invalid escape sequence `\\{}`", c), span);
        return fail("a backslash must begin an escape sequence", span);
    }
    ++pos_;
    char32_t code_point = 0;
    for (int i = 0; i < digits; ++i) {
        if (!is_hex_digit(peek())) {
            return fail(fmt::format("`\\{}` must be followed by {} hexadecimal digits", c, digits), Span{begin, pos_});
        }
        // Eight hex digits give at most 0xFFFFFFFF, which fits in char32_t before the range check
        // below.
        code_point = code_point * 16 + digit_value(peek());
        ++pos_;
    }
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return fail("the escape sequence is not a Unicode scalar value", Span{begin, pos_});
    }
    utf8::append(out, code_point);
    return true;
}

// Drops at most one line break right after the opening delimiter. A lone CR is left for the main
// loop, which rejects it.
void Parser::skip_newline_after_opening() {
    if (peek() == '\n') {
        ++pos_;
    } else if (peek() == '\r' && peek_at(1) == '\n') {
        pos_ += 2;
    }
}

// Called on the first quote of a run. Up to two quotes before the closing three are content: with
// five quotes, out receives the pending run plus two quotes. With fewer than three, pos_ moves
// past them and they stay in the pending run.
bool Parser::quotes_in_multiline(char quote, std::size_t run, std::string& out, bool& closed) {
    std::size_t quotes = 0;
    while (peek_at(quotes) == quote) ++quotes;
    if (quotes > 5) return fail("too many quotes at the end of a multi-line string", Span{pos_, pos_ + quotes});
    closed = quotes >= 3;
    if (closed) out.append(text_.data() + run, pos_ + quotes - 3 - run);
    pos_ += quotes;
    return true;
}

// Line breaks are content: they stay in the pending run and are copied as written, CRLF included.
// out receives data only at escapes and at the close.
bool Parser::parse_multiline_basic_string(std::string& out) {
    const std::size_t begin = pos_;
    pos_ += 3;
    skip_newline_after_opening();
    std::size_t run = pos_;
    while (true) {
        while (pos_ < end_ && plain.basic[static_cast<unsigned char>(text_[pos_])]) ++pos_;
        if (at_end()) return fail("the multi-line string has no closing quotes", Span{begin, end_});
        const char c = text_[pos_];
        if (c == '"') {
            bool closed = false;
            if (!quotes_in_multiline('"', run, out, closed)) return false;
            if (closed) return true;
            continue;
        }
        if (c == '\\') {
            out.append(text_.data() + run, pos_ - run);
            // If only blanks stand between the backslash and a line end, it is a line-ending
            // backslash; otherwise it is an escape, so a backslash followed by a space and then
            // text fails.
            std::size_t p = pos_ + 1;
            while (p < end_ && (text_[p] == ' ' || text_[p] == '\t')) ++p;
            const bool line_ending = p < end_ && (text_[p] == '\n' || (text_[p] == '\r' && p + 1 < end_ && text_[p + 1] == '\n'));
            if (line_ending) {
                // A backslash at the end of a line joins it to the next
                // non-blank text.
                pos_ = p;
                // So "a \", a line break, and then "    b" give "a b".
                while (pos_ < end_) {
                    const char w = text_[pos_];
                    if (w == ' ' || w == '\t' || w == '\n') {
                        ++pos_;
                    } else if (w == '\r' && peek_at(1) == '\n') {
                        pos_ += 2;
                    } else {
                        break;
                    }
                }
            } else if (!parse_escape(out)) {
                return false;
            }
            run = pos_;
            continue;
        }
        if (c == '\n') {
            ++pos_;
            continue;
        }
        if (c == '\r') {
            if (peek_at(1) != '\n') return fail_here("a carriage return must be followed by a line feed");
            pos_ += 2;
            continue;
        }
        return fail_here("control characters must be escaped in a string");
    }
}

// The content is a single run with no escapes, so out is assigned rather than appended to, unlike
// the basic string.
bool Parser::parse_literal_string(std::string& out) {
    const std::size_t begin = pos_;
    ++pos_;
    const std::size_t run = pos_;
    while (pos_ < end_ && plain.literal[static_cast<unsigned char>(text_[pos_])]) ++pos_;
    if (at_end()) return fail("the string has no closing quote", Span{begin, end_});
    const char c = text_[pos_];
    if (c == '\'') {
        out.assign(text_.data() + run, pos_ - run);
        ++pos_;
        return true;
    }
    if (c == '\n' || c == '\r') return fail("the string has no closing quote on its line", Span{begin, pos_});
    return fail_here("control characters are not allowed in a literal string");
}

// Without escapes, run stays at the start of the content, and everything is copied once when
// quotes_in_multiline sees the close.
bool Parser::parse_multiline_literal_string(std::string& out) {
    const std::size_t begin = pos_;
    pos_ += 3;
    skip_newline_after_opening();
    const std::size_t run = pos_;
    while (true) {
        while (pos_ < end_ && plain.literal[static_cast<unsigned char>(text_[pos_])]) ++pos_;
        if (at_end()) return fail("the multi-line string has no closing quotes", Span{begin, end_});
        const char c = text_[pos_];
        if (c == '\'') {
            bool closed = false;
            if (!quotes_in_multiline('\'', run, out, closed)) return false;
            if (closed) return true;
        } else if (c == '\n') {
            ++pos_;
        } else if (c == '\r' && peek_at(1) == '\n') {
            pos_ += 2;
        } else if (c == '\r') {
            return fail_here("a carriage return must be followed by a line feed");
        } else {
            return fail_here("control characters are not allowed in a literal string");
        }
    }
}

bool Parser::parse_number_or_datetime(Value& out) {
    // Four digits then '-' (as in 1979-05-27) start a date, and two digits then ':' (as in
    // 07:32:00) start a time; anything else, including 1979 alone, is a number.
    if (is_digit(peek()) && is_digit(peek_at(1))) {
        const bool date = is_digit(peek_at(2)) && is_digit(peek_at(3)) && peek_at(4) == '-';
        const bool time = peek_at(2) == ':';
        if (date || time) return parse_datetime(out);
    }
    return parse_number(out);
}

// A digit is required first and after every underscore, so `1__2` and `1_` fail; on_digit sees
// each digit with the underscores left out.
template <typename IsDigit, typename OnDigit>
bool Parser::scan_digits(IsDigit is_digit_of_base, OnDigit on_digit) {
    if (!is_digit_of_base(peek())) return fail_here(fmt::format("expected a digit, found {}", found()));
    while (true) {
        on_digit(text_[pos_]);
        ++pos_;
        if (peek() == '_') {
            if (!is_digit_of_base(peek_at(1))) return fail_here("an underscore must stand between two digits");
            ++pos_;
        } else if (!is_digit_of_base(peek())) {
            return true;
        }
    }
}

// After a sign come inf or nan, or decimal digits with an optional fraction and exponent; a
// prefixed integer is tried only when there is no sign. The 128-bit integer value is discarded if
// a '.' or exponent makes the literal a float.
bool Parser::parse_number(Value& out) {
    const std::size_t begin = pos_;
    const bool has_sign = peek() == '+' || peek() == '-';
    const bool negative = peek() == '-';
    if (has_sign) ++pos_;
    if (peek() == 'i' || peek() == 'n') {
        const bool inf = peek() == 'i';
        if (!starts_with(inf ? "inf" : "nan")) return fail_here(fmt::format("expected a value, found {}", found()));
        pos_ += 3;
        const double magnitude = inf ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
        out = Value(Float{negative ? -magnitude : magnitude, false});
        return true;
    }
    // A signed prefix such as `+0x1` reads just the 0, and the following x is then rejected by the
    // caller's end-of-line check.
    if (!has_sign && peek() == '0' && (peek_at(1) == 'x' || peek_at(1) == 'o' || peek_at(1) == 'b')) {
        return parse_prefixed_integer(out);
    }
    const std::size_t int_begin = pos_;
    uint128 magnitude = 0;
    bool overflowed = false;
    constexpr uint128 max = ~uint128(0);
    const bool digits_ok = scan_digits(is_digit, [&](char c) {
        const unsigned d = digit_value(c);
        // Tests magnitude * 10 + d <= max before multiplying; once overflowed, later digits are
        // ignored and the flag stays set.
        if (overflowed || magnitude > (max - d) / 10) {
            overflowed = true;
        } else {
            magnitude = magnitude * 10 + d;
        }
    });
    if (!digits_ok) return false;
    // `0` and `0.5` pass, while `01` and `0_0` fail.
    if (text_[int_begin] == '0' && pos_ - int_begin > 1) {
        return fail("leading zeros are not allowed in a number", Span{int_begin, pos_});
    }
    bool is_float = false;
    if (peek() == '.') {
        ++pos_;
        is_float = true;
        if (!scan_digits(is_digit, [](char) {})) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
        ++pos_;
        is_float = true;
        if (peek() == '+' || peek() == '-') ++pos_;
        if (!scan_digits(is_digit, [](char) {})) return false;
    }
    if (is_float) return parse_float(begin, negative, out);
    Integer integer;
    integer.overflowed = overflowed;
    integer.magnitude = overflowed ? 0 : magnitude;
    // `-0` is stored as non-negative zero; an overflowed value keeps its sign.
    integer.negative = negative && (overflowed || magnitude != 0);
    out = Value(integer);
    return true;
}

bool Parser::parse_prefixed_integer(Value& out) {
    const char base = peek_at(1);
    pos_ += 2;
    // Overflow means one of the top `bits` bits is already set before the shift. Leading zeros
    // never set them, so `0x` followed by forty zeros is 0.
    const unsigned bits = base == 'x' ? 4 : base == 'o' ? 3 : 1;
    bool (*is_digit_of_base)(char) = base == 'x' ? is_hex_digit : base == 'o' ? is_octal_digit : is_binary_digit;
    Integer integer;
    const bool ok = scan_digits(is_digit_of_base, [&](char c) {
        if (integer.overflowed || (integer.magnitude >> (128 - bits)) != 0) {
            integer.overflowed = true;
            integer.magnitude = 0;
        } else {
            integer.magnitude = (integer.magnitude << bits) | digit_value(c);
        }
    });
    if (!ok) return false;
    out = Value(integer);
    return true;
}

// Rebuilds the literal without underscores or a leading '+', because from_chars accepts neither;
// for example, "+1_000.5" becomes "1000.5".
bool Parser::parse_float(std::size_t begin, bool negative, Value& out) {
    scratch_.clear();
    for (std::size_t i = begin; i < pos_; ++i) {
        const char c = text_[i];
        if (c != '_' && !(c == '+' && i == begin)) scratch_ += c;
    }
    double value = 0.0;
    const char* first = scratch_.data();
    const char* last = first + scratch_.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    Float f;
    // from_chars leaves value unchanged when out of range, so the literal's magnitude decides the
    // result: 1e400 becomes infinity flagged as overflowed, and 1e-400 becomes 0.0, unflagged.
    if (ec == std::errc::result_out_of_range) {
        f.overflowed = leading_power_of_ten(scratch_) >= 0;
        const double magnitude = f.overflowed ? std::numeric_limits<double>::infinity() : 0.0;
        f.value = negative ? -magnitude : magnitude;
    } else if (ec != std::errc{} || end != last) {
        return fail("invalid floating-point number", Span{begin, pos_});
    } else {
        f.value = value;
    }
    out = Value(f);
    return true;
}

// Reads exactly count digits with no underscores. It returns false without recording an error, so
// callers report the expected form; pos_ stays on the first non-digit.
bool Parser::parse_fixed_digits(int count, int& out) {
    out = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_digit(peek())) return false;
        out = out * 10 + (peek() - '0');
        ++pos_;
    }
    return true;
}

bool Parser::parse_date(Date& out) {
    const std::size_t begin = pos_;
    // The comma operator steps past each separator only after its check passed, because && stops
    // at the first false.
    const bool ok = parse_fixed_digits(4, out.year) && peek() == '-' && (++pos_, parse_fixed_digits(2, out.month)) &&
                    peek() == '-' && (++pos_, parse_fixed_digits(2, out.day));
    if (!ok) return fail("expected a date in the form YYYY-MM-DD", Span{begin, pos_});
    if (out.month < 1 || out.month > 12) return fail("the month of a date must be 01 to 12", Span{begin, pos_});
    // 2023-02-29 fails with "01 to 28", while 2024-02-29 passes.
    if (out.day < 1 || out.day > days_in_month(out.year, out.month)) {
        return fail(fmt::format("the day of a date must be 01 to {:02}", days_in_month(out.year, out.month)),
                    Span{begin, pos_});
    }
    return true;
}

bool Parser::parse_time(Time& out) {
    const std::size_t begin = pos_;
    const bool ok = parse_fixed_digits(2, out.hour) && peek() == ':' && (++pos_, parse_fixed_digits(2, out.minute));
    if (!ok) return fail("expected a time in the form HH:MM:SS", Span{begin, pos_});
    // Seconds are optional, so 07:32 is accepted.
    if (peek() == ':') {
        ++pos_;
        if (!parse_fixed_digits(2, out.second)) return fail("expected two digits of seconds", Span{begin, pos_});
        if (peek() == '.') {
            ++pos_;
            if (!is_digit(peek())) return fail_here(fmt::format("expected a digit after the decimal point, found {}", found()));
            int digits = 0;
            // Only the first nine fraction digits are kept; extra digits are read and dropped.
            while (is_digit(peek())) {
                if (digits < 9) {
                    out.nanosecond = out.nanosecond * 10 + static_cast<std::uint32_t>(peek() - '0');
                    ++digits;
                }
                ++pos_;
            }
            // Fewer digits are scaled up to nanoseconds: ".5" gives 500000000.
            for (; digits < 9; ++digits) out.nanosecond *= 10;
        }
    }
    // A second of 60 is accepted.
    if (out.hour > 23 || out.minute > 59 || out.second > 60) {
        return fail("a time must be 00:00:00 to 23:59:60", Span{begin, pos_});
    }
    return true;
}

// Called on the sign; "-05:30" gives -330 minutes.
bool Parser::parse_offset(int& minutes) {
    const std::size_t begin = pos_;
    const int sign = peek() == '-' ? -1 : 1;
    ++pos_;
    int hours = 0;
    int mins = 0;
    const bool ok = parse_fixed_digits(2, hours) && peek() == ':' && (++pos_, parse_fixed_digits(2, mins));
    if (!ok) return fail("expected a time offset in the form +HH:MM", Span{begin, pos_});
    if (hours > 23 || mins > 59) return fail("a time offset must be within 23:59", Span{begin, pos_});
    minutes = sign * (hours * 60 + mins);
    return true;
}

// Text with ':' in third place is a bare time. A date may be followed by a time, and an offset
// (Z/z or ±HH:MM) is read only after a time; for example, "1979-05-27T07:32:00-08:00" gives offset
// -480.
bool Parser::parse_datetime(Value& out) {
    DateTime dt;
    if (peek_at(2) == ':') {
        Time t;
        if (!parse_time(t)) return false;
        dt.time = t;
    } else {
        Date d;
        if (!parse_date(d)) return false;
        dt.date = d;
        const char c = peek();
        // T must be followed by a digit, and a space by `HH:`, so `1979-05-27 # note` stays a bare
        // date.
        const bool time_follows = ((c == 'T' || c == 't') && is_digit(peek_at(1))) ||
                                  (c == ' ' && is_digit(peek_at(1)) && is_digit(peek_at(2)) && peek_at(3) == ':');
        if (time_follows) {
            ++pos_;
            Time t;
            if (!parse_time(t)) return false;
            dt.time = t;
            if (peek() == 'Z' || peek() == 'z') {
                ++pos_;
                dt.offset_minutes = 0;
            } else if (peek() == '+' || peek() == '-') {
                int minutes = 0;
                if (!parse_offset(minutes)) return false;
                dt.offset_minutes = minutes;
            }
        }
    }
    out = Value(std::move(dt));
    return true;
}

}  // namespace toml
