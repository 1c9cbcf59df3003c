#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "store/index_quick_read.hpp"
#include "store/index_text.hpp"
#include "store_test_helpers.hpp"

namespace {

using namespace store;
using store_test::id;

// What the general reader gives for a text: its entries, or nothing for a
// fault or a newer version.
std::optional<std::vector<EntryMeta>> general_read(std::string_view text) {
    auto entries = history_entries_from_toml(text);
    if (!entries) return std::nullopt;
    return std::move(*entries);
}

// Strings of every form the writer chooses: plain, literal, multi-line with
// and without escapes, quotes next to the closing ones, controls, tabs and
// text beyond ASCII.
const std::vector<std::string> kStrings = {
    "", "plain text", "tab\there", "say \"hi\"", "C:\\Users\\me", "it's \"both\" \\",
    "line one\nline two", "windows\r\nline", "quote at end\"", "two at end\"\"", "three \"\"\" inside",
    "'''", "a\x01" "b", "del\x7f", "日本語のテキスト", "mixed\n\"quoted\"\n\ttabbed\\", "\n", "\"",
    "ends with newline\n", "éà \u03a3\U0001F600"};

std::vector<EntryMeta> sample_entries() {
    std::vector<EntryMeta> entries;
    for (size_t i = 0; i < kStrings.size(); ++i) {
        EntryMeta e;
        e.id = id(static_cast<uint8_t>(i + 1));
        e.modified = i % 3 == 0 ? 1700000000.125 * static_cast<double>(i + 1) : (i % 3 == 1 ? 1e-300 : -2.5e21);
        e.hash = 0x0123456789abcdefULL * i;
        if (i % 2 == 0) e.title = kStrings[(i * 7) % kStrings.size()];
        if (i % 4 != 3) e.preview = kStrings[i];
        if (i % 5 != 4) {
            e.formats.push_back({"CF_UNICODETEXT", 13, e.id.text() + "_0.bin", i * 1000, std::nullopt});
            if (i % 3 == 0) e.formats.push_back({kStrings[i], 4294967295u, "b'l\"o\\b", UINT64_MAX, kStrings[i]});
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

TEST(QuickHistoryRead, ReadsWhatTheWriterWritesExactly) {
    const auto entries = sample_entries();
    const auto text = *history_index_text(entries);
    const auto quick = read_written_history_text(text);
    ASSERT_TRUE(quick);
    EXPECT_EQ(*quick, entries);
    EXPECT_EQ(read_written_history_text(*history_index_text({})), std::vector<EntryMeta>{});
}

// A text that must be written in a multi-line form and ends in one or two
// quotes gets four or five closing quotes (or starts with more than three
// opening ones); the writer's own output is still read the quick way.
TEST(QuickHistoryRead, ReadsTextsEndingInQuotesAsWritten) {
    const std::pair<std::string, const char*> cases[] = {
        {"it's \"quoted\"", "\"\"\"\"\n"},
        {"it's \"\"", "\"\"\"\"\"\n"},
        {"\"\"it's", "= \"\"\"\"\"it's"},
        {"C:\\ \"x\" 'y'", "''''\n"},
        {"C:\\ \"x\" ''", "'''''\n"},
        {"bell\x07\nsays \"\"", "\"\"\"\"\"\n"},
        {"bell\x07\nsays \"\"\"\"", "\\\"\"\"\"\"\n"},
    };
    for (const auto& [text, written_as] : cases) {
        SCOPED_TRACE(text);
        EntryMeta e;
        e.id = id(1);
        e.modified = 1.5;
        e.title = text;
        e.preview = text + "\n" + text;
        e.formats.push_back({text, 1, "b", 1, text});
        const std::vector<EntryMeta> entries = {e};
        const auto written = *history_index_text(entries);
        ASSERT_NE(written.find(written_as), std::string::npos) << written;
        EXPECT_EQ(read_written_history_text(written), entries) << written;
        EXPECT_EQ(general_read(written), entries) << written;
    }
}

// A time that a hand-edited file gave as infinity or not-a-number is written
// back in TOML's words, which are read the quick way to the same value.
TEST(QuickHistoryRead, ReadsTheWordsForInfinityAndNotANumber) {
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    for (const double value : values) {
        EntryMeta e;
        e.id = id(1);
        e.modified = value;
        const auto written = *history_index_text({e});
        SCOPED_TRACE(written);
        const auto quick = read_written_history_text(written);
        const auto general = general_read(written);
        ASSERT_TRUE(quick);
        ASSERT_TRUE(general);
        EXPECT_EQ(std::bit_cast<uint64_t>(quick->at(0).modified), std::bit_cast<uint64_t>(general->at(0).modified));
        EXPECT_EQ(std::signbit(quick->at(0).modified), std::signbit(value));
        EXPECT_EQ(std::isnan(quick->at(0).modified), std::isnan(value));
    }
}

// Any other text is left to the general reader: nothing is returned.
TEST(QuickHistoryRead, LeavesEveryOtherFormToTheGeneralReader) {
    const std::string written = *history_index_text({sample_entries()[1]});
    const std::string entry = written.substr(written.find("\n[[entries]]"));
    const std::pair<const char*, std::string> others[] = {
        {"another version", "schema_version = 2\n" + entry},
        {"no version", entry},
        {"a comment", "schema_version = 1 # v\n" + entry},
        {"CR LF line ends", "schema_version = 1\r\n" + entry},
        {"an unknown key", "schema_version = 1\n" + entry + "extra = 1\n"},
        {"an integer time", "schema_version = 1\n\n[[entries]]\nid = \"" + id(1).text() +
                                "\"\nmodified = 17\nhash = \"0000000000000001\"\nformats = []\n"},
        {"formats missing", "schema_version = 1\n\n[[entries]]\nid = \"" + id(1).text() +
                                "\"\nmodified = 1.5\nhash = \"0000000000000001\"\n"},
        {"a leading zero", "schema_version = 1\n\n[[entries]]\nid = \"" + id(1).text() +
                               "\"\nmodified = 01.5\nhash = \"0000000000000001\"\nformats = []\n"},
        {"a line-ending backslash", "schema_version = 1\n\n[[entries]]\nid = \"" + id(1).text() +
                                        "\"\nmodified = 1.5\nhash = \"0000000000000001\"\npreview = \"\"\"a \\\n  b\"\"\"\n"
                                        "formats = []\n"},
        {"a format id over 32 bits", "schema_version = 1\n\n[[entries]]\nid = \"" + id(1).text() +
                                         "\"\nmodified = 1.5\nhash = \"0000000000000001\"\n\n[[entries.formats]]\n"
                                         "format_name = \"x\"\nformat_id = 4294967296\nblob = \"b\"\nsize = 1\n"},
        {"six closing quotes", "schema_version = 1\n\n[[entries]]\nid = \"" + id(1).text() +
                                   "\"\nmodified = 1.5\nhash = \"0000000000000001\"\npreview = \"\"\"a\"\"\"\"\"\"\n"
                                   "formats = []\n"},
        {"text after the end", written + "x"},
        {"inline entries", "schema_version = 1\nentries = [{id = \"" + id(1).text() + "\"}]\n"},
    };
    for (const auto& [name, text] : others) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(read_written_history_text(text));
    }
}

// Whatever a changed byte makes of a written text, the quick read either
// steps aside or gives what the general reader gives.
TEST(QuickHistoryRead, NeverDiffersFromTheGeneralReader) {
    const std::string written = *history_index_text(sample_entries());
    const std::string alphabet = std::string("\"'\\\n\r\t 01e.-+=[]#abxuU") + '\0' + "\x7f\xc3\xa9";
    std::mt19937 rng(11);
    int quick_reads = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = written;
        for (int k = 0; k < 1 + static_cast<int>(rng() % 2); ++k) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
                case 1: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                default: text.erase(at, 1); break;
            }
        }
        const auto quick = read_written_history_text(text);
        if (!quick) continue;
        ++quick_reads;
        const auto general = general_read(text);
        ASSERT_TRUE(general) << "the quick read took a text the general reader refuses:\n" << text;
        ASSERT_EQ(*quick, *general) << text;
    }
    EXPECT_GT(quick_reads, 500) << "most changes inside strings and numbers are still the writer's form";
}

}  // namespace
