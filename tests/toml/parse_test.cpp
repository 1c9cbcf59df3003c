/*
 * Exercises toml::parse end to end. It covers byte spans on values and keys, the byte order of
 * table keys, integers and floats beyond native ranges, date-time normalisation, error messages
 * with their fault ranges, and limits on nesting depth and table size. Spans are checked by
 * slicing the original text with them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "table_keys.hpp"
#include "toml/parse.hpp"

namespace {

// Records a parse failure as a test failure with its message and returns an empty table, so the
// test can continue.
toml::Table parsed(std::string_view text) {
    auto doc = toml::parse(text);
    EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error().message);
    return doc ? std::move(*doc) : toml::Table{};
}

// A Span is a half-open byte range [begin, end) into the parsed text.
std::string_view slice(std::string_view text, toml::Span s) { return text.substr(s.begin, s.end - s.begin); }

using toml_test::keys;

TEST(TomlParse, EveryValueAndKeyCarriesItsByteRange) {
    // The three leading bytes before the first key are counted in every offset. So the spans are
    // byte positions in the raw text, not in text with those bytes removed.
    const std::string_view doc_text =
        "\xEF\xBB\xBF"
        "s = 'lit'\n"
        "[tbl]\n"
        "arr = [ 1, { a = 2 } ]\n"
        "dt = 1979-05-27T07:32:00Z\n"
        "[[rows]]\n"
        "m = \"\"\"\nline\"\"\"\n";
    const auto doc = parsed(doc_text);
    EXPECT_EQ(slice(doc_text, doc.find("s")->span), "'lit'");
    // Entries are ordered by key bytes, not by position in the file, so "rows" comes before "s"
    // and "tbl".
    EXPECT_EQ(slice(doc_text, doc.entries()[0].key_span), "rows");
    const auto& tbl = *doc.find("tbl");
    // A standard table's span is its header, brackets included; an array-of-tables element's span
    // is its [[...]] header.
    EXPECT_EQ(slice(doc_text, tbl.span), "[tbl]");
    const auto& arr = *tbl.as_table()->find("arr");
    EXPECT_EQ(slice(doc_text, arr.span), "[ 1, { a = 2 } ]");
    EXPECT_EQ(slice(doc_text, (*arr.as_array())[1].span), "{ a = 2 }");
    EXPECT_EQ(slice(doc_text, (*arr.as_array())[1].as_table()->entries()[0].key_span), "a");
    EXPECT_EQ(slice(doc_text, tbl.as_table()->find("dt")->span), "1979-05-27T07:32:00Z");
    const auto& row = (*doc.find("rows")->as_array())[0];
    EXPECT_EQ(slice(doc_text, row.span), "[[rows]]");
    // A multi-line string's span covers both triple quotes and the line break after the opening
    // one.
    EXPECT_EQ(slice(doc_text, row.as_table()->find("m")->span), "\"\"\"\nline\"\"\"");
}

TEST(TomlParse, TablesHoldTheirKeysInByteOrderOfTheDecodedNames) {
    const auto doc = parsed(
        "zeta = 1\n\"b\\u00e9\" = 2\nB = 3\n'a b' = 4\nb = 5\n_ = 6\n"
        "[t]\ny = 1\nx.k = 2\n[[t.rows]]\nq = 1\np = 2\n");
    EXPECT_EQ(keys(doc), (std::vector<std::string>{"B", "_", "a b", "b", "b\xC3\xA9", "t", "zeta"}));
    const auto& t = *doc.find("t")->as_table();
    // The dotted key x.k creates the subtable "x" inside t, which sorts between "rows" and "y".
    EXPECT_EQ(keys(t), (std::vector<std::string>{"rows", "x", "y"}));
    EXPECT_EQ(keys(*(*t.find("rows")->as_array())[0].as_table()), (std::vector<std::string>{"p", "q"}));
}

TEST(TomlParse, IntegersKeepSignAndMagnitudeWhateverTheirSize) {
    struct Case {
        const char* literal;
        std::optional<std::int64_t> i64;
        std::optional<std::uint64_t> u64;
        bool overflowed;
        const char* digits;
    };
    // i64 and u64 are present only when the value fits that type. A negative value never has a u64
    // form. digits() gives the decimal magnitude with its sign for magnitudes up to 2^128 - 1. One
    // more, or any larger negative, sets overflowed and leaves digits empty. Hex, octal and binary
    // come back as decimal, "-0" loses its sign, and underscores and a leading '+' are dropped.
    const Case cases[] = {
        {"9223372036854775807", INT64_MAX, 9223372036854775807ULL, false, "9223372036854775807"},
        {"-9223372036854775808", INT64_MIN, std::nullopt, false, "-9223372036854775808"},
        {"9223372036854775808", std::nullopt, 9223372036854775808ULL, false, "9223372036854775808"},
        {"18446744073709551615", std::nullopt, UINT64_MAX, false, "18446744073709551615"},
        {"18446744073709551616", std::nullopt, std::nullopt, false, "18446744073709551616"},
        {"170141183460469231731687303715884105728", std::nullopt, std::nullopt, false,
         "170141183460469231731687303715884105728"},
        {"340282366920938463463374607431768211455", std::nullopt, std::nullopt, false,
         "340282366920938463463374607431768211455"},
        {"340282366920938463463374607431768211456", std::nullopt, std::nullopt, true, ""},
        {"-99999999999999999999999999999999999999999", std::nullopt, std::nullopt, true, ""},
        {"0xFFFF_FFFF_FFFF_FFFF", std::nullopt, UINT64_MAX, false, "18446744073709551615"},
        {"0x1_0000_0000_0000_0000_0000_0000_0000_0000", std::nullopt, std::nullopt, true, ""},
        {"0o777", 511, 511, false, "511"},
        {"0b1010", 10, 10, false, "10"},
        {"-0", 0, 0, false, "0"},
        {"+1_000", 1000, 1000, false, "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        const auto doc = parsed(std::string("v = ") + c.literal);
        const toml::Integer* i = doc.find("v")->as_integer();
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->as_i64(), c.i64);
        EXPECT_EQ(i->as_u64(), c.u64);
        EXPECT_EQ(i->overflowed, c.overflowed);
        EXPECT_EQ(i->digits(), c.digits);
    }
}

// A finite literal too large for a double becomes a signed infinity with overflowed set. Underflow
// to zero is not flagged and keeps its sign. The inf literal itself is not an overflow.
TEST(TomlParse, FloatsFlagFiniteLiteralsBeyondTheDoubleRange) {
    struct Case {
        const char* literal;
        double value;
        bool overflowed;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1e308", 1e308, false},
        {"1.7976931348623157e308", 1.7976931348623157e308, false},
        {"1e309", inf, true},
        {"-1_000e400", -inf, true},
        {"0.0001e-400", 0.0, false},
        {"-1e-400", -0.0, false},
        {"inf", inf, false},
        {"-inf", -inf, false},
        {"3.141_592", 3.141592, false},
        {"5e+2_2", 5e22, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        const auto doc = parsed(std::string("v = ") + c.literal);
        const toml::Float* f = doc.find("v")->as_float();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->value, c.value);
        // 0.0 == -0.0 compares equal, so the sign is checked separately.
        EXPECT_EQ(std::signbit(f->value), std::signbit(c.value));
        EXPECT_EQ(f->overflowed, c.overflowed);
    }
    // NaN never equals itself, so it is checked with isnan rather than in the table.
    EXPECT_TRUE(std::isnan(parsed("v = -nan").find("v")->as_float()->value));
}

// text() gives a canonical form. A space or lowercase t separator becomes 'T', a missing seconds
// field becomes ":00", and fractional seconds are cut to nine digits. A seconds value of 60 is
// accepted.
TEST(TomlParse, DateTimesInAllFourForms) {
    const auto doc = parsed(
        "odt = 1979-05-27 07:32:00.999999999999-07:30\n"
        "ldt = 2000-02-29t23:59\n"
        "ld = 1979-05-27\n"
        "lt = 00:00:60.5\n");
    const auto odt = *doc.find("odt")->as_datetime();
    EXPECT_EQ(odt.text(), "1979-05-27T07:32:00.999999999-07:30");
    // -07:30 is stored as -(7 * 60 + 30) = -450 minutes.
    EXPECT_EQ(odt.offset_minutes, -450);
    EXPECT_EQ(doc.find("ldt")->as_datetime()->text(), "2000-02-29T23:59:00");
    EXPECT_EQ(doc.find("ld")->as_datetime()->text(), "1979-05-27");
    EXPECT_EQ(doc.find("lt")->as_datetime()->text(), "00:00:60.5");
}

TEST(TomlParse, SyntaxErrorsCarryAMessageAndTheRangeOfTheFault) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view faulty;  // the text the error's range covers
        std::string_view message;
    };
    // Each fault range names the offending piece. For a duplicate it is the second occurrence's
    // key, and for a dotted key only its last part. A missing value points at the line break that
    // follows. End of text gives an empty range at the end. Invalid UTF-8 points at its first
    // byte.
    const Case cases[] = {
        {"duplicate key", "a = 1\nb = 2\n a = 3\n", "a", "duplicate key `a`"},
        {"duplicate dotted key", "x.y = 1\nx.y = 2", "y", "duplicate key `x.y`"},
        {"table twice", "[t]\n[t]\n", "t", "the table `t` is defined twice"},
        {"inline table extended", "t = {a = 1}\n[t.b]\n", "t", "the inline table `t` cannot be extended"},
        {"missing value", "a = \n", "\n", "expected a value, found a line break"},
        {"bad escape", "a = \"x\\qy\"", "\\q", "invalid escape sequence `\\q`"},
        {"unclosed string", "a = \"abc\nb = 1", "\"abc", "the string has no closing quote on its line"},
        {"leading zero", "a = 0012", "0012", "leading zeros are not allowed in a number"},
        {"bad date", "d = 2023-02-29", "2023-02-29", "the day of a date must be 01 to 28"},
        {"bad utf-8", "a = \"\xC3\x28\"", "\xC3", "the text is not valid UTF-8"},
        {"bare carriage return", "a = 1\rb = 2", "\r", "a carriage return must be followed by a line feed"},
        {"text after value", "a = true false", "f", "expected the end of the line, found `f`"},
        {"end of text", "a = [1,", "", "expected a value, found the end of the text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = toml::parse(c.text);
        ASSERT_FALSE(doc.has_value());
        EXPECT_EQ(doc.error().message, c.message);
        ASSERT_TRUE(doc.error().span.has_value());
        EXPECT_EQ(slice(c.text, *doc.error().span), c.faulty);
    }
}

// Nesting of arrays and inline tables is limited to toml::max_nesting. One level below the limit
// parses. Going beyond it, even by 100000 levels or with 5000 unterminated inline tables, must
// fail with a "nested deeper" message rather than overflowing the stack.
TEST(TomlParse, NestingBeyondTheLimitIsAnErrorNotACrash) {
    const auto depth = [](std::size_t n, char open, char close, std::string_view inner) {
        return "v = " + std::string(n, open) + std::string(inner) + std::string(n, close);
    };
    // depth(2, '[', ']', "1") builds "v = [[1]]", so this text has max_nesting - 1 brackets on
    // each side.
    EXPECT_TRUE(toml::parse(depth(toml::max_nesting - 1, '[', ']', "1")).has_value());
    for (const std::string& text : {depth(100000, '[', ']', "1"), depth(toml::max_nesting + 1, '[', ']', ""),
                                    [] {
                                        std::string s = "v = ";
                                        for (int i = 0; i < 5000; ++i) s += "{a=";
                                        return s;
                                    }()}) {
        const auto doc = toml::parse(text);
        ASSERT_FALSE(doc.has_value());
        EXPECT_NE(doc.error().message.find("nested deeper"), std::string::npos) << doc.error().message;
    }
    std::string dotted = "a";
    for (int i = 0; i < 100000; ++i) dotted += ".a";
    // A key of 100001 dotted parts is rejected both as a key and as a table header; no message is
    // checked here.
    EXPECT_FALSE(toml::parse(dotted + " = 1").has_value());
    EXPECT_FALSE(toml::parse("[" + dotted + "]").has_value());
}

// Builds 20000 distinct keys, then appends a repeat of one from the middle. The duplicate must
// still be found and named.
TEST(TomlParse, ManyKeysInOneTableStayFastAndFindDuplicates) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    const auto doc = parsed(text);
    EXPECT_EQ(doc.size(), 20000u);
    EXPECT_EQ(doc.find("k19999")->as_integer()->as_i64(), 19999);
    const auto dup = toml::parse(text + "k777 = 1\n");
    ASSERT_FALSE(dup.has_value());
    EXPECT_EQ(dup.error().message, "duplicate key `k777`");
}

}  // namespace
