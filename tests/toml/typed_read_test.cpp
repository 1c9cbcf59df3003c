/*
 * Tests the typed readers that turn parsed TOML values into C++ values: scalar readers and their
 * messages, string descriptions, enumerations, and records built from tables or positional arrays
 * through RecordShape. Every read returns a toml::Read<T> that holds either the value or an error
 * with a message, a span and a key path. The helpers parse "v = <literal>" and reduce each result
 * to its message.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "toml/parse.hpp"
#include "toml/typed_read.hpp"

namespace {

// Returns a copy of the parsed value. On a parse failure it records a test failure and returns a
// default Value.
toml::Value value_of(std::string_view text) {
    auto doc = toml::parse("v = " + std::string(text));
    EXPECT_TRUE(doc.has_value()) << text;
    return doc ? *doc->find("v") : toml::Value{};
}

// Maps a successful read to "(no error)", so passing and failing cases share one expected-message
// column.
template <typename T>
std::string message_of(const toml::Read<T>& r) {
    return r ? std::string("(no error)") : r.error().message;
}

TEST(TomlTypedRead, FieldReadersAcceptTheirRangeAndNameWhatTheyFound) {
    struct Case {
        const char* name;
        std::string_view literal;
        std::function<std::string(const toml::Value&)> read;
        std::string_view message;
    };
    auto u32 = [](const toml::Value& v) { return message_of(toml::read_u32(v)); };
    auto u64 = [](const toml::Value& v) { return message_of(toml::read_u64(v)); };
    auto i32 = [](const toml::Value& v) { return message_of(toml::read_i32(v)); };
    auto boolean = [](const toml::Value& v) { return message_of(toml::read_bool(v)); };
    auto string = [](const toml::Value& v) { return message_of(toml::read_string(v)); };
    auto strings = [](const toml::Value& v) { return message_of(toml::read_string_list(v)); };
    auto pair = [](const toml::Value& v) { return message_of(toml::read_i32_pair(v)); };
    // Floats are shown in a canonical form: 1e0 as `1.0`, 1.5e20 written out in full with ".0",
    // NaN as `NaN`. u64 accepts everything up to 2^64 - 1, including values above i64. A value
    // beyond 128 bits reports the overflow itself, because its digits were not kept. Arrays are
    // called "sequence", and both tables and date-times are called "map". The pair reader uses the
    // first two elements and ignores the rest.
    const Case cases[] = {
        {"u32 max", "4294967295", u32, "(no error)"},
        {"u32 above", "4294967296", u32, "invalid value: integer `4294967296`, expected u32"},
        {"u32 negative", "-1", u32, "invalid value: integer `-1`, expected u32"},
        {"u32 float", "1.5", u32, "invalid type: floating point `1.5`, expected u32"},
        {"u32 whole float", "1e0", u32, "invalid type: floating point `1.0`, expected u32"},
        {"u32 large float", "1.5e20", u32, "invalid type: floating point `150000000000000000000.0`, expected u32"},
        {"u32 small float", "-2.5e-5", u32, "invalid type: floating point `-0.000025`, expected u32"},
        {"u32 nan", "nan", u32, "invalid type: floating point `NaN`, expected u32"},
        {"u32 inf", "-inf", u32, "invalid type: floating point `-inf`, expected u32"},
        {"u64 i64 max", "9223372036854775807", u64, "(no error)"},
        {"u64 above i64", "9223372036854775808", u64, "(no error)"},
        {"u64 max", "18446744073709551615", u64, "(no error)"},
        {"u64 above", "18446744073709551616", u64, "invalid value: integer `18446744073709551616`, expected u64"},
        {"u64 2^127", "170141183460469231731687303715884105728", u64,
         "invalid value: integer `170141183460469231731687303715884105728`, expected u64"},
        {"u64 beyond 128 bits", "340282366920938463463374607431768211456", u64, "integer number overflowed"},
        {"u64 negative", "-1", u64, "invalid value: integer `-1`, expected u64"},
        {"u64 hex", "0xFFFFFFFFFFFFFFFF", u64, "(no error)"},
        {"u64 float overflow", "1e999", u64, "floating-point number overflowed"},
        {"i32 min", "-2147483648", i32, "(no error)"},
        {"i32 above", "3000000000", i32, "invalid value: integer `3000000000`, expected i32"},
        {"bool from integer", "1", boolean, "invalid type: integer `1`, expected a boolean"},
        {"bool from string", "\"yes\"", boolean, "invalid type: string \"yes\", expected a boolean"},
        {"bool from array", "[]", boolean, "invalid type: sequence, expected a boolean"},
        {"bool from table", "{}", boolean, "invalid type: map, expected a boolean"},
        {"bool from date-time", "1979-05-27", boolean, "invalid type: map, expected a boolean"},
        {"string escapes", "true", string, "invalid type: boolean `true`, expected a string"},
        {"string list", "'alt'", strings, "invalid type: string \"alt\", expected a sequence"},
        {"string list element", "['alt', 1]", strings, "invalid type: integer `1`, expected a string"},
        {"pair short", "[10]", pair, "invalid length 1, expected an array of length 2"},
        {"pair extra", "[10, -20, 'x']", pair, "(no error)"},
        {"pair element", "[10, 3000000000]", pair, "invalid value: integer `3000000000`, expected i32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(value_of(c.literal)), c.message);
    }
    EXPECT_EQ(*toml::read_u64(value_of("18446744073709551615")), UINT64_MAX);
    EXPECT_EQ(*toml::read_i32_pair(value_of("[10, -20, 30]")), (std::pair<std::int32_t, std::int32_t>{10, -20}));
    // read_f64 also accepts an integer: 1700000000 reads as 1.7e9.
    EXPECT_EQ(*toml::read_f64(value_of("1700000000")), 1.7e9);
    EXPECT_EQ(message_of(toml::read_f64(value_of("'x'"))), "invalid type: string \"x\", expected f64");
}

TEST(TomlTypedRead, StringsAreShownWithQuotesAndControlCharactersEscaped) {
    toml::Value v(std::string("a\"b\\c\td\ne\x01\x7F\xC2\x85 \xE3\x81\x82"));
    EXPECT_EQ(toml::describe(v), "string \"a\\\"b\\\\c\\td\\ne\\u{1}\\u{7f}\\u{85} \xE3\x81\x82\"");
    EXPECT_EQ(toml::describe(toml::Value(std::string("\0\r", 2))), "string \"\\0\\r\"");
}

TEST(TomlTypedRead, ErrorsPointAtTheFaultyValue) {
    const std::string text = "v = [1, \"two\"]";
    const auto doc = toml::parse(text);
    const auto r = toml::read_list(*doc->find("v"), toml::read_u32);
    ASSERT_FALSE(r.has_value());
    // read_list reports the span of the faulty element, not of the whole array.
    EXPECT_EQ(text.substr(r.error().span->begin, r.error().span->end - r.error().span->begin), "\"two\"");
}

enum class Action { Add, Ignore };
// Names are listed in enumerator order; the test expects "ignore", at index 1, to produce
// Action::Ignore.
constexpr std::array<std::string_view, 2> action_names{"add", "ignore"};
constexpr std::array<std::string_view, 3> check_names{"none", "last", "all"};

// An enumeration reads from an exact, case-sensitive name or from a table with exactly one entry,
// whose value must be an empty table or empty array. A list of two names is shown as "`a` or `b`";
// longer lists use "one of".
TEST(TomlTypedRead, EnumerationsFromAStringOrAOneEntryTable) {
    struct Case {
        std::string_view literal;
        std::string_view message;
    };
    const Case cases[] = {
        {"'ignore'", "(no error)"},
        {"{ ignore = {} }", "(no error)"},
        {"{ ignore = [] }", "(no error)"},
        {"'Ignore'", "unknown variant `Ignore`, expected `add` or `ignore`"},
        {"{ Add = {} }", "unknown variant `Add`, expected `add` or `ignore`"},
        {"{ ignore = 1 }", "expected table, found integer"},
        {"{ ignore = 'x' }", "expected table, found string"},
        {"{ ignore = { a = 1 } }", "expected empty table"},
        {"{ ignore = [1] }", "expected empty array"},
        {"{}", "wanted exactly 1 element, found 0 elements"},
        {"{ add = {}, ignore = {} }", "wanted exactly 1 element, more than 1 element"},
        {"3", "wanted string or table"},
        {"[]", "wanted string or table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        const auto r = toml::read_enum<Action>(value_of(c.literal), action_names);
        EXPECT_EQ(message_of(r), c.message);
        if (r) {
            EXPECT_EQ(*r, Action::Ignore);
        }
    }
    // read_variant is checked only for its message on an unknown name; the result it would give is
    // not checked.
    EXPECT_EQ(message_of(toml::read_variant(value_of("'any'"), check_names)),
              "unknown variant `any`, expected one of `none`, `last`, `all`");
}

struct Row {
    std::string name;
    Action action = Action::Add;
    bool save = false;
    std::uint64_t limit = 0;
};

struct Section {
    bool watch = true;
    std::uint32_t width = 900;
    std::optional<std::pair<std::int32_t, std::int32_t>> position;
    std::optional<std::string> title;
    // The default holds one row, which an empty document keeps.
    std::vector<Row> rows{Row{"default"}};
};

toml::Read<Row> read_row(const toml::Value& v) {
    // The shape's first string is the record name used in messages such as "expected struct Row".
    // name, action and save must be present, and limit keeps the value from the starting Row when
    // absent. A three-element positional row is accepted, while a two-element one is rejected with
    // "expected struct Row with 4 elements".
    static const toml::RecordShape<Row> shape{
        "struct Row",
        {
            toml::field("name", &Row::name, toml::read_string, toml::Presence::Required),
            toml::field("action", &Row::action,
                        [](const toml::Value& x) { return toml::read_enum<Action>(x, action_names); },
                        toml::Presence::Required),
            toml::field("save", &Row::save, toml::read_bool, toml::Presence::Required),
            toml::field("limit", &Row::limit, toml::read_u64),
        }};
    // The third argument supplies the starting values, so any field the input omits keeps its
    // default from Row{}.
    return toml::read_record(v, shape, Row{});
}

toml::Read<Section> read_section(const toml::Value& v) {
    static const toml::RecordShape<Section> shape{
        "struct Section",
        {
            toml::field("watch", &Section::watch, toml::read_bool),
            toml::field("width", &Section::width, toml::read_u32),
            toml::field("position", &Section::position, toml::read_i32_pair),
            toml::field("title", &Section::title, toml::read_string, toml::Presence::Positional),
            toml::field("rows", &Section::rows, [](const toml::Value& x) { return toml::read_list(x, read_row); }),
        }};
    return toml::read_record(v, shape, Section{});
}

struct Root {
    Section section;
    std::uint64_t limit = 7;
};

toml::Read<Root> read_root(std::string_view text) {
    static const toml::RecordShape<Root> shape{"struct Root",
                                               {
                                                   toml::field("section", &Root::section, read_section),
                                                   toml::field("limit", &Root::limit, toml::read_u64),
                                               }};
    // Reads the whole parsed document as a Root; an empty text gives an empty table, so every
    // default survives.
    auto doc = toml::parse(text);
    EXPECT_TRUE(doc.has_value()) << text;
    return toml::read_record(*doc, shape, Root{});
}

TEST(TomlTypedRead, RecordsFromTablesKeepDefaultsAndSkipUnknownKeys) {
    // colour, Watch and limit_size are not fields, so they are skipped, even when their values are
    // mixed arrays. Fields missing from the input keep their defaults, such as watch = true and
    // the row's limit of 0.
    const auto r = read_root(
        "limit = 18446744073709551615\n"
        "colour = [1, 'a', {x = 2}]\n"
        "[section]\n"
        "Watch = false\n"  // letter case matters: unknown, skipped
        "width = 40\n"
        "[[section.rows]]\nname = 'CF_DIB'\naction = 'ignore'\nsave = true\nlimit_size = 9\n");
    ASSERT_TRUE(r.has_value()) << r.error().message;
    EXPECT_EQ(r->limit, UINT64_MAX);
    EXPECT_TRUE(r->section.watch);
    EXPECT_EQ(r->section.width, 40u);
    EXPECT_FALSE(r->section.position.has_value());
    ASSERT_EQ(r->section.rows.size(), 1u);
    EXPECT_EQ(r->section.rows[0].name, "CF_DIB");
    EXPECT_EQ(r->section.rows[0].action, Action::Ignore);
    EXPECT_EQ(r->section.rows[0].limit, 0u);

    // An empty document keeps every default, including the single default row and limit 7.
    const auto empty = read_root("");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->section.rows.size(), 1u);
    EXPECT_EQ(empty->limit, 7u);
}

TEST(TomlTypedRead, RecordErrorsNameTheKeyPathAndTheFirstFaultInByteOrder) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view message;
        std::vector<std::string> path;
    };
    // Keys are visited in byte order, so "watch" is read before "width" even when it comes later
    // in the text. Overflowed numbers are reported even inside skipped keys. Present keys are read
    // before missing required fields are reported, so save's wrong type wins over the missing
    // action. The path names the keys down to the fault but no array index.
    const Case cases[] = {
        {"two faults, first in byte order wins", "[section]\nwidth = 'a'\nwatch = 'b'\n",
         "invalid type: string \"b\", expected a boolean", {"section", "watch"}},
        {"scalar where a record is expected", "section = 5", "invalid type: integer `5`, expected struct Section",
         {"section"}},
        {"overflow in a skipped value", "[section]\nunknown = [1, {x = 1e999}]\nwidth = 'x'\n",
         "floating-point number overflowed", {"section", "unknown"}},
        {"huge integer in a skipped key", "z = 999999999999999999999999999999999999999999", "integer number overflowed",
         {"z"}},
        {"missing fields reported in declaration order", "[[section.rows]]\nlimit = 1\n", "missing field `name`",
         {"section", "rows"}},
        {"missing field after the present keys were read", "[[section.rows]]\nname = 'x'\nsave = 3\n",
         "invalid type: integer `3`, expected a boolean", {"section", "rows", "save"}},
        {"rows must be a sequence", "[section.rows]\nname = 'x'\n", "invalid type: map, expected a sequence",
         {"section", "rows"}},
        {"row of the wrong kind", "section = { rows = [true] }", "invalid type: boolean `true`, expected struct Row",
         {"section", "rows"}},
        {"positional row too short", "section = { rows = [['x', 'add']] }",
         "invalid length 2, expected struct Row with 4 elements", {"section", "rows"}},
        {"positional record with an optional gap", "section = [true, 1]",
         "invalid length 3, expected struct Section with 5 elements", {"section"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = read_root(c.text);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(r.error().path, c.path);
    }
}

TEST(TomlTypedRead, RecordsFromArraysAndDateTimes) {
    // Positional elements fill the fields in declaration order. A nested array can itself be a
    // positional Row, and an element past the last field, like 'extra', is ignored.
    const auto positional = read_root("section = [false, 3, [1, 2], 'T', [['n', 'add', true], ['m', 'ignore', false, 5, 'extra']]]");
    ASSERT_TRUE(positional.has_value()) << positional.error().message;
    EXPECT_FALSE(positional->section.watch);
    EXPECT_EQ(positional->section.width, 3u);
    EXPECT_EQ(positional->section.position, (std::pair<std::int32_t, std::int32_t>{1, 2}));
    EXPECT_EQ(positional->section.title, "T");
    ASSERT_EQ(positional->section.rows.size(), 2u);
    EXPECT_EQ(positional->section.rows[1].limit, 5u);

    // Elements beyond the last field are not examined.
    EXPECT_TRUE(read_root("section = [true, 1, [1, 2], 'T', [], 1e999]").has_value());

    // A date-time read as a record is expected to behave like a table without any of the fields.
    // So Section keeps its defaults, while Row fails on its first required field.
    const auto from_date = read_root("section = 1979-05-27");
    ASSERT_TRUE(from_date.has_value());
    EXPECT_EQ(from_date->section.width, 900u);
    const auto row_from_date = read_root("section = { rows = [1979-05-27] }");
    ASSERT_FALSE(row_from_date.has_value());
    EXPECT_EQ(row_from_date.error().message, "missing field `name`");
}

// A table filled by insert keeps the same key order as a parsed one, so "watch" is visited first.
// With no parent key, the path holds only that key.
TEST(TomlTypedRead, TablesBuiltByCodeAreVisitedInKeyOrderToo) {
    toml::Table t;
    t.insert("width", "a");
    t.insert("watch", "b");
    const auto r = read_section(toml::Value(t));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().path, std::vector<std::string>{"watch"});
}

}  // namespace
