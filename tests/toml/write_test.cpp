/*
 * Tests the TOML writer by writing tables and parsing the text back. written and read_back wrap
 * write and parse, flag a failure through EXPECT, and fall back to an empty string or table so
 * that later checks still run. Exact-text cases fix the layout: plain keys first in insertion
 * order, then sub-tables under [section] headers, then arrays of tables as [[rows]], with a blank
 * line before each header. String and float cases check that each spelling parses back to the same
 * value, and an overflowed integer makes write fail.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "toml/parse.hpp"
#include "toml/write.hpp"

namespace {

std::string written(const toml::Table& t) {
    auto text = toml::write(t);
    EXPECT_TRUE(text.has_value());
    return text ? *text : std::string{};
}

toml::Table read_back(const std::string& text) {
    auto doc = toml::parse(text);
    // On a failed parse, the text and the parser's message are printed with the failure.
    EXPECT_TRUE(doc.has_value()) << text << "\n" << (doc ? "" : doc.error().message);
    return doc ? *doc : toml::Table{};
}

// Entries go in in list order; a repeated key would replace the earlier value in place, as
// Table::insert does.
toml::Table table(std::initializer_list<std::pair<const char*, toml::Value>> entries) {
    toml::Table t;
    for (const auto& [key, value] : entries) t.insert(key, value);
    return t;
}

// limit is taken as uint64 so that the stored value is an unsigned integer.
toml::Table format_filter(const char* name, std::uint64_t limit) {
    return table({{"format_name", name}, {"action", "add"}, {"save", true}, {"limit_size", limit}});
}

// A configuration holding every default, built the way the settings are
// turned into a table: nested tables under their parent key in declaration
// order, the filter lists as arrays.
toml::Table default_config() {
    return table({
        {"general", table({{"clipboard_watch", true},
                           {"show_trayicon", true},
                           {"viewer_always_on_top", false},
                           {"start_hidden", false},
                           {"startup_clipboard_sync", true},
                           {"notify_action_errors", true},
                           {"check_folder_permissions", false},
                           {"viewer_width", 900},
                           {"viewer_height", 700},
                           {"settings_width", 600},
                           {"settings_height", 640}})},
        {"history", table({{"max", 30},
                           {"overlap_check", "last"},
                           {"add_interval_ms", 1000},
                           {"save_on_exit", true},
                           {"save_on_change", false},
                           {"delete_on_send", true},
                           {"sound_on_add", false},
                           {"sound_file", ""},
                           {"grouping", table({{"enabled", false},
                                               {"visible_items", 10},
                                               {"folders", 5},
                                               {"items_per_folder", 10},
                                               {"folder_name_format", "%1\xE3\x80\x9C%2"}})}})},
        {"hotkey", table({{"popup_menu", table({{"enabled", true}, {"modifiers", toml::Array{"alt"}}, {"key", "C"}})},
                          {"auto_paste", true},
                          {"menu_max_items", 20},
                          {"menu_pinned_first", false},
                          {"menu_position", "caret_uia"},
                          {"double_press_ctrl", "none"},
                          {"double_press_shift", "none"},
                          {"double_press_alt", "none"},
                          {"tooltip", table({{"enabled", true}, {"delay_ms", 500}, {"max_chars", 1024}, {"max_lines", 20}})}})},
        {"tools", table({{"text", table({{"quote_char", ">"},
                                         {"put_text_open", "<TAG>"},
                                         {"put_text_close", "</TAG>"},
                                         {"delete_crlf_trim_leading", true},
                                         {"word_break_width", 80},
                                         {"convert_date_on_send", false},
                                         {"date_format", ""},
                                         {"time_format", ""}})}})},
        {"format_filter_default", "ignore"},
        {"format_filters", toml::Array{format_filter("CF_UNICODETEXT", 33554432), format_filter("CF_DIB", 268435456),
                                       format_filter("CF_HDROP", 1048576)}},
        {"capture_total_limit", 335544320},
        {"window_filters", toml::Array{}},
    });
}

TEST(TomlWrite, DefaultConfigurationGivesTheCanonicalFile) {
    // The expected text puts the plain top-level keys first, with the empty window_filters written
    // inline as []. tools has no plain keys, so only [tools.text] appears, and the three
    // format_filters rows come last even though they were inserted before capture_total_limit.
    const std::string expected =
        "format_filter_default = \"ignore\"\n"
        "capture_total_limit = 335544320\n"
        "window_filters = []\n"
        "\n[general]\n"
        "clipboard_watch = true\nshow_trayicon = true\nviewer_always_on_top = false\nstart_hidden = false\n"
        "startup_clipboard_sync = true\nnotify_action_errors = true\ncheck_folder_permissions = false\n"
        "viewer_width = 900\nviewer_height = 700\nsettings_width = 600\nsettings_height = 640\n"
        "\n[history]\n"
        "max = 30\noverlap_check = \"last\"\nadd_interval_ms = 1000\nsave_on_exit = true\nsave_on_change = false\n"
        "delete_on_send = true\nsound_on_add = false\nsound_file = \"\"\n"
        "\n[history.grouping]\n"
        "enabled = false\nvisible_items = 10\nfolders = 5\nitems_per_folder = 10\n"
        "folder_name_format = \"%1\xE3\x80\x9C%2\"\n"
        "\n[hotkey]\n"
        "auto_paste = true\nmenu_max_items = 20\nmenu_pinned_first = false\nmenu_position = \"caret_uia\"\n"
        "double_press_ctrl = \"none\"\ndouble_press_shift = \"none\"\ndouble_press_alt = \"none\"\n"
        "\n[hotkey.popup_menu]\n"
        "enabled = true\nmodifiers = [\"alt\"]\nkey = \"C\"\n"
        "\n[hotkey.tooltip]\n"
        "enabled = true\ndelay_ms = 500\nmax_chars = 1024\nmax_lines = 20\n"
        "\n[tools.text]\n"
        "quote_char = \">\"\nput_text_open = \"<TAG>\"\nput_text_close = \"</TAG>\"\n"
        "delete_crlf_trim_leading = true\nword_break_width = 80\nconvert_date_on_send = false\n"
        "date_format = \"\"\ntime_format = \"\"\n"
        "\n[[format_filters]]\n"
        "format_name = \"CF_UNICODETEXT\"\naction = \"add\"\nsave = true\nlimit_size = 33554432\n"
        "\n[[format_filters]]\n"
        "format_name = \"CF_DIB\"\naction = \"add\"\nsave = true\nlimit_size = 268435456\n"
        "\n[[format_filters]]\n"
        "format_name = \"CF_HDROP\"\naction = \"add\"\nsave = true\nlimit_size = 1048576\n";
    const toml::Table config = default_config();
    const std::string text = written(config);
    EXPECT_EQ(text, expected);
    // Reading the text back must give the same table, so the layout never costs a value.
    EXPECT_EQ(read_back(text), config);
}

TEST(TomlWrite, ArraysSpreadOverLinesFromTwoElementsAndTableRowsComeLast) {
    toml::Table config = default_config();
    auto& general = *config.find("general")->as_table();
    toml::Table reordered;
    // general is rebuilt because insert appends new keys at the end; this is the only way to put
    // viewer_position right after viewer_height.
    for (const auto& e : general) {
        reordered.insert(e.key, e.value);
        if (e.key == "viewer_height") reordered.insert("viewer_position", toml::Array{120, -8});
    }
    // Assigning through the reference replaces the general table inside config.
    general = reordered;
    // Replacing modifiers keeps it between enabled and key, but with two elements it now spreads
    // over lines.
    config.find("hotkey")->as_table()->find("popup_menu")->as_table()->insert("modifiers", toml::Array{"ctrl", "alt"});
    // window_filters becomes a one-row array of tables and format_filters becomes empty, so the
    // two swap roles: format_filters moves into the plain block as [], and window_filters moves to
    // the [[rows]] at the end.
    config.insert("window_filters", toml::Array{table({{"title", ""}, {"class_name", "EDIT"}, {"ignore", true}})});
    config.insert("format_filters", toml::Array{});

    const std::string text = written(config);
    // The text before the first blank line is the plain top-level block; format_filters keeps its
    // second position although its value changed.
    EXPECT_EQ(text.substr(0, text.find("\n\n")),
              "format_filter_default = \"ignore\"\nformat_filters = []\ncapture_total_limit = 335544320");
    // A two-element array is written one element per line, indented four spaces, each with a
    // trailing comma, while the one-element modifiers array in the default config stayed inline.
    EXPECT_NE(text.find("viewer_height = 700\nviewer_position = [\n    120,\n    -8,\n]\nsettings_width = 600\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n[hotkey.popup_menu]\nenabled = true\nmodifiers = [\n    \"ctrl\",\n    \"alt\",\n]\nkey = \"C\"\n"),
              std::string::npos);
    // The [[window_filters]] row follows [tools.text], so arrays of tables come after every
    // sub-table section.
    EXPECT_TRUE(text.ends_with("\n[tools.text]\nquote_char = \">\"\nput_text_open = \"<TAG>\"\nput_text_close = \"</TAG>\"\n"
                               "delete_crlf_trim_leading = true\nword_break_width = 80\nconvert_date_on_send = false\n"
                               "date_format = \"\"\ntime_format = \"\"\n"
                               "\n[[window_filters]]\ntitle = \"\"\nclass_name = \"EDIT\"\nignore = true\n"));
    EXPECT_EQ(read_back(text), config);
}

TEST(TomlWrite, HistoryIndexLayout) {
    // format_id is taken as uint32 and size as uint64, so that both unsigned widths pass through
    // the writer.
    const auto format = [](const char* name, std::uint32_t id, const char* blob, std::uint64_t size) {
        return table({{"format_name", name}, {"format_id", id}, {"blob", blob}, {"size", size}});
    };
    // The size is UINT64_MAX, above the int64 range, and must still be written with all its
    // digits.
    toml::Table with_thumb = format("CF_DIB", 8, "e1-1.webp", 18446744073709551615ULL);
    with_thumb.insert("thumb", "e1-1.thumb.webp");
    const toml::Table history = table({
        {"schema_version", 1},
        {"entries", toml::Array{table({{"id", "0b6e2f3c-8a1d-4c3e-9f00-1234567890ab"},
                                       {"title", ""},
                                       {"modified", 1712345678.125},
                                       {"hash", "00000000000000ff"},
                                       {"formats", toml::Array{format("CF_UNICODETEXT", 13, "e1-0.bin", 10), with_thumb}}}),
                                table({{"id", "7f000000-0000-4000-8000-000000000001"},
                                       {"modified", 1e9},
                                       {"hash", "0000000000000000"},
                                       {"preview", "line one\nline two"},
                                       {"formats", toml::Array{}}})}},
    });
    const std::string text = written(history);
    // Inside each entry, plain keys come first and the formats rows follow as [[entries.formats]].
    // The float 1e9 is written as 1000000000.0, keeping the .0 that marks it as a float. The
    // preview with a line feed becomes a multi-line basic string that opens with a newline. The
    // second entry's empty formats array stays an inline plain key.
    EXPECT_EQ(text,
              "schema_version = 1\n"
              "\n[[entries]]\n"
              "id = \"0b6e2f3c-8a1d-4c3e-9f00-1234567890ab\"\ntitle = \"\"\nmodified = 1712345678.125\n"
              "hash = \"00000000000000ff\"\n"
              "\n[[entries.formats]]\n"
              "format_name = \"CF_UNICODETEXT\"\nformat_id = 13\nblob = \"e1-0.bin\"\nsize = 10\n"
              "\n[[entries.formats]]\n"
              "format_name = \"CF_DIB\"\nformat_id = 8\nblob = \"e1-1.webp\"\nsize = 18446744073709551615\n"
              "thumb = \"e1-1.thumb.webp\"\n"
              "\n[[entries]]\n"
              "id = \"7f000000-0000-4000-8000-000000000001\"\nmodified = 1000000000.0\n"
              "hash = \"0000000000000000\"\npreview = \"\"\"\nline one\nline two\"\"\"\nformats = []\n");
    EXPECT_EQ(read_back(text), history);

    // An empty array counts as a plain value, so a document of plain keys alone has no header and
    // no blank line.
    EXPECT_EQ(written(table({{"schema_version", 1}, {"nodes", toml::Array{}}})), "schema_version = 1\nnodes = []\n");
}

TEST(TomlWrite, StringsTakeTheFirstFormThatFits) {
    struct Case {
        const char* name;
        std::string text;
        std::string_view written;
    };
    const Case cases[] = {
        {"plain", "abc \xE3\x81\x82", "\"abc \xE3\x81\x82\""},
        {"tab escaped in basic", "a\tb", "\"a\\tb\""},
        {"windows path", "C:\\Windows\\Media\\ding.wav", "'C:\\Windows\\Media\\ding.wav'"},
        {"double quote", "say \"hi\"", "'say \"hi\"'"},
        {"tab kept in literal", "\"a\tb\"", "'\"a\tb\"'"},
        {"both quotes, a tab and a closing quote", "it's \"x\t\"", "\"\"\"it's \"x\\t\"\"\"\""},
        {"line feed", "one\ntwo", "\"\"\"\none\ntwo\"\"\""},
        {"backslash and apostrophe", "C:\\it's", "'''C:\\it's'''"},
        {"line feed and backslash", "a\\b\nc", "'''\na\\b\nc'''"},
        {"carriage return", "a\r\nb", "\"\"\"\na\\r\nb\"\"\""},
        {"control characters", std::string("\x01\x7F\x1B\b\f\"\\", 7), "\"\\u0001\\u007F\\u001B\\b\\f\\\"\\\\\""},
        {"three double quotes and a backslash", "\\\"\"\"'''", "\"\\\\\\\"\\\"\\\"'''\""},
        {"quote runs in multi-line escapes", "\"\"\"\"\"\"\n\x01''''", "\"\"\"\n\"\"\\\"\"\"\\\"\n\\u0001''''\"\"\""},
        {"empty", "", "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = toml::write_value(toml::Value(c.text));
        ASSERT_TRUE(w.has_value());
        EXPECT_EQ(*w, c.written);
        // Each spelling is read back as the value of key v and must give the original text.
        EXPECT_EQ(*read_back("v = " + *w).find("v")->as_string(), c.text);
    }
}

TEST(TomlWrite, AnyStringAndKeyReadsBackUnchanged) {
    // The alphabet mixes both quote kinds, a backslash, line breaks, control bytes, a non-ASCII
    // sequence, spaces and TOML syntax characters. Random strings built from it therefore reach
    // every string form and every key quoting case.
    const std::string alphabet[] = {"a", "\"", "'", "\\", "\n", "\t", "\r", "\x01", "\x7F", "\xC3\xA9", " ", "#", "="};
    // A fixed seed makes every run produce the same 2000 strings, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        // Lengths run from 0 to 8, so the empty string and the empty key are included.
        const int length = static_cast<int>(random() % 9);
        for (int i = 0; i < length; ++i) s += alphabet[random() % std::size(alphabet)];
        toml::Table doc;
        // s is written as a top-level key and value, and again as a key inside table t, holding an
        // array that contains s.
        doc.insert(s, s);
        doc.insert("t", table({{s.c_str(), toml::Array{s, 1}}}));
        const auto text = written(doc);
        // The written text is printed with a failure so the offending string can be seen.
        ASSERT_EQ(read_back(text), doc) << text;
    }
}

TEST(TomlWrite, FloatsReadBackBitForBitInAFloatForm) {
    struct Case {
        double value;
        std::string_view written;
    };
    // Decimal notation is used here from 1e-7 up to 1.25e20, with .0 added to whole numbers so
    // they stay floats. 1e21 and 1.5e-8 use exponent form without a .0. The subnormal 5e-324 and
    // the largest double keep only the digits their round trip needs.
    const Case cases[] = {
        {1.5, "1.5"},
        {100.0, "100.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1e16, "10000000000000000.0"},
        {1e21, "1e+21"},
        {-1.25e20, "-125000000000000000000.0"},
        {1e-7, "0.0000001"},
        {1.5e-8, "1.5e-08"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1712345678.1234567, "1712345678.1234567"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const auto w = toml::write_value(toml::Value(c.value));
        EXPECT_EQ(*w, c.written);
        const double back = read_back("v = " + *w).find("v")->as_float()->value;
        // The bits are compared, not the values, so -0.0 must come back negative and no last-digit
        // rounding can slip through.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.value));
    }
    // Random 64-bit patterns reach subnormals and every exponent; patterns that are infinity or
    // NaN are skipped, and the fixed cases above cover infinity.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        const double d = std::bit_cast<double>(random());
        if (!std::isfinite(d)) continue;
        const auto w = toml::write_value(toml::Value(d));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read_back("v = " + *w).find("v")->as_float()->value),
                  std::bit_cast<std::uint64_t>(d))
            << *w;
    }
    // NaN is checked by its spelling alone; its bits are not compared.
    EXPECT_EQ(*toml::write_value(toml::Value(std::numeric_limits<double>::quiet_NaN())), "nan");
}

TEST(TomlWrite, NestedValuesKeysAndEmptyTablesReadBack) {
    toml::DateTime when;
    when.date = toml::Date{1979, 5, 27};
    when.time = toml::Time{7, 32, 0, 500000000};
    when.offset_minutes = -420;
    // The keys "a b", "x.y" and the empty key need quoting. The mixed and nested arrays put tables
    // and arrays inside arrays, so they must be written inline rather than as headers.
    const toml::Table doc = table({
        {"a b", table({{"x.y", 1}})},
        {"", "empty key"},
        {"mixed", toml::Array{1, "two", table({{"k", toml::Array{}}}), toml::Array{toml::Array{}, 2.5}}},
        {"nested", toml::Array{toml::Array{table({{"deep", true}})}}},
        {"when", when},
        {"big", std::uint64_t{18446744073709551615ULL}},
        {"empty", toml::Table{}},
        {"only_tables", table({{"inner", table({{"v", 1}})}, {"rows", toml::Array{table({}), table({{"r", 2}})}}})},
    });
    const std::string text = written(doc);
    // only_tables holds nothing but a sub-table and an array of tables, so it gets no
    // [only_tables] header of its own.
    EXPECT_EQ(text.find("[only_tables]"), std::string::npos) << text;
    // The 500000000 nanoseconds print as .5, and the -420 minute offset prints as -07:00.
    EXPECT_NE(text.find("when = 1979-05-27T07:32:00.5-07:00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("big = 18446744073709551615\n"), std::string::npos) << text;
    // An empty table still gets its header, so it reads back as a table instead of vanishing.
    EXPECT_NE(text.find("\n[empty]\n"), std::string::npos) << text;
    EXPECT_EQ(read_back(text), doc);
}

TEST(TomlWrite, IntegersThatLostTheirDigitsCannotBeWritten) {
    // An Integer marked overflowed has no digits to write, so the whole write returns this fixed
    // error.
    toml::Integer lost;
    lost.overflowed = true;
    toml::Table doc;
    doc.insert("n", lost);
    const auto w = toml::write(doc);
    ASSERT_FALSE(w.has_value());
    EXPECT_EQ(w.error().message, "an error occurred when writing a value");
}

}  // namespace
