/*
 * Checks the settings dialog's text helpers. parse_number_text drops white space anywhere,
 * ideographic and no-break spaces included, while parse_trimmed_number_text allows it only at the
 * ends. Both accept one leading plus and reject other signs, full-width digits, hex and anything
 * above 2^64 − 1. Further tests cover size captions, the retention-total caption, percentage
 * column widths and Ctrl+Tab page wrapping.
 */
#include "settings/number_text.hpp"

#include <gtest/gtest.h>

#include "settings/column_widths.hpp"
#include "settings/page_order.hpp"

namespace {

TEST(NumberText, ParsesWhatTheUserTyped) {
    struct Case {
        const char* text;
        std::optional<uint64_t> loose;    // white space anywhere dropped
        std::optional<uint64_t> trimmed;  // white space only at the ends
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"1000", 1000, 1000},
        {"+7", 7, 7},
        {" 10 ", 10, 10},
        {"1 000", 1000, std::nullopt},
        {" 2 0 ", 20, std::nullopt},
        {"\xE3\x80\x80" "5\xC2\xA0" "0\t", 50, std::nullopt},  // U+3000, U+00A0, tab
        {"18446744073709551615", 18446744073709551615u, 18446744073709551615u},
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt},
        {"1+", std::nullopt, std::nullopt},
        {"１２", std::nullopt, std::nullopt},  // full-width digits
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings::parse_number_text(c.text), c.loose);
        EXPECT_EQ(settings::parse_trimmed_number_text(c.text), c.trimmed);
    }
}

TEST(NumberText, SizeTexts) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Empty or unparsable text shows nothing and 0 means unlimited. Below 1024 the size is shown
    // in bytes; from there it is divided by 1024 with one decimal, so 1536 / 1024 = 1.5 KB. TB is
    // the largest unit, so 2^50 shows as 1024.0 TB.
    const Case cases[] = {
        {"", ""},
        {"x", ""},
        {"0", "（無制限）"},
        {"1023", "= 1023 バイト"},
        {"1024", "= 1.0 KB"},
        {"1536", "= 1.5 KB"},
        {"2048", "= 2.0 KB"},
        {"335544320", "= 320.0 MB"},
        {"1 048 576", "= 1.0 MB"},
        {"1099511627776", "= 1.0 TB"},
        {"1125899906842624", "= 1024.0 TB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings::format_size_text(c.text), c.shown);
    }
}

TEST(NumberText, RetentionTotal) {
    EXPECT_EQ(settings::retention_total_text("10", "5", "10"), "有効な間の保持総数: 60件（「最大件数」より優先）");
    EXPECT_EQ(settings::retention_total_text(" 10 ", "5", "10"), "有効な間の保持総数: 60件（「最大件数」より優先）");
    // The fields are parsed with trimming only, so "1 0" is not a number and the total shows a
    // dash.
    EXPECT_EQ(settings::retention_total_text("1 0", "5", "10"), "有効な間の保持総数: —");
    EXPECT_EQ(settings::retention_total_text("10", "", "10"), "有効な間の保持総数: —");
    // 1 + 18446744073709551615 × 2 overflows, so the total is held at the 64-bit maximum.
    EXPECT_EQ(settings::retention_total_text("1", "18446744073709551615", "2"),
              "有効な間の保持総数: 18446744073709551615件（「最大件数」より優先）");
    EXPECT_EQ(settings::retention_total_text("18446744073709551615", "1", "1"),
              "有効な間の保持総数: 18446744073709551615件（「最大件数」より優先）");
}

TEST(ColumnWidths, PercentagesRoundDownAndTheLastTakesTheRest) {
    const auto format = settings::format_list_spec.columns;
    const auto window = settings::window_list_spec.columns;
    // The format list's first three columns are 40, 20 and 15 percent, rounded down: at 399 that
    // gives 159, 79 and 59, and the last takes 399 − 297 = 102.
    EXPECT_EQ(settings::column_widths(399, format), (std::vector<int>{159, 79, 59, 102}));
    EXPECT_EQ(settings::column_widths(400, format), (std::vector<int>{160, 80, 60, 100}));
    // 601 × 45% = 270.45 gives 270 and 601 × 40% = 240.4 gives 240, so the rest is 91.
    EXPECT_EQ(settings::column_widths(601, window), (std::vector<int>{270, 240, 91}));
    EXPECT_EQ(settings::column_widths(0, window), (std::vector<int>{0, 0, 0}));
    // A negative width is treated like zero.
    EXPECT_EQ(settings::column_widths(-10, window), (std::vector<int>{0, 0, 0}));
}

TEST(PageOrder, CtrlTabWrapsBothWays) {
    EXPECT_EQ(settings::switched_page(0, false), 1);
    EXPECT_EQ(settings::switched_page(5, false), 0);
    EXPECT_EQ(settings::switched_page(0, true), 5);
    EXPECT_EQ(settings::switched_page(3, true), 2);
    // An index of -1 is wrapped too: forward gives 0, and backward gives 4, the page before 5.
    EXPECT_EQ(settings::switched_page(-1, false), 0);
    EXPECT_EQ(settings::switched_page(-1, true), 4);
}

}  // namespace
