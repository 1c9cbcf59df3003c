/*
 * Tests text::format_date_time against the live clock, so they check the shape of its results
 * (digit counts, quoted literals passed through, a non-empty default) rather than exact values.
 * They also check that text::expand_date_time replaces a %d in clipboard formats with the
 * formatted date.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "tools/date_time_format.hpp"

namespace {

// An empty string returns false, so a call that formats nothing fails these checks instead of
// passing as vacuously all digits.
bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

TEST(DateTimeFormat, PicturesFormatTheCurrentDateAndTime) {
    const std::string year = text::format_date_time("yyyy", false);
    EXPECT_EQ(year.size(), 4u);
    EXPECT_TRUE(all_digits(year)) << year;
    EXPECT_GE(std::stoi(year), 2024);
    const std::string hour = text::format_date_time("HH", true);
    EXPECT_EQ(hour.size(), 2u);
    EXPECT_TRUE(all_digits(hour)) << hour;
}

TEST(DateTimeFormat, JapaneseLiteralsPassThrough) {
    const std::string date = text::format_date_time("yyyy'年'MM'月'", false);
    EXPECT_TRUE(all_digits(date.substr(0, 4))) << date;
    EXPECT_TRUE(date.ends_with("月")) << date;
    EXPECT_NE(date.find("年"), std::string::npos) << date;
}

TEST(DateTimeFormat, EmptyPictureGivesTheUsersDefaultFormat) {
    EXPECT_FALSE(text::format_date_time("", false).empty());
    EXPECT_FALSE(text::format_date_time("", true).empty());
}

TEST(DateTimeFormat, ResultTooLongForTheBufferGivesThePictureBack) {
    std::string picture;
    // 40 repeats of the five-character piece give 200 characters once formatted. The test expects
    // the picture back unchanged when the result does not fit.
    for (int i = 0; i < 40; ++i) picture += "yyyy-";  // 200 units once formatted
    EXPECT_EQ(text::format_date_time(picture, false), picture);
}

struct Format {
    std::string format_name;
    std::vector<uint8_t> data;
    uint32_t format_id = 0;
};

TEST(DateTimeFormat, ExpansionUsesTheSystemClock) {
    text::TextToolsConfig settings;
    settings.convert_date_on_send = true;
    settings.date_format = "yyyy";
    // Two formats go in and exactly one must come out. The test reads that one as UTF-16 and
    // compares it with a separate format_date_time call for the same picture.
    const std::vector<Format> formats{{"CF_UNICODETEXT", text::string_to_unicodetext("y=%d"), 13},
                                      {"CF_TEXT", {'y', '=', '%', 'd', 0}, 1}};
    const auto result = text::expand_date_time(formats, settings);
    ASSERT_EQ(result.size(), 1u);
    const std::string expanded = text::unicodetext_to_string(result[0].data);
    EXPECT_EQ(expanded, "y=" + text::format_date_time("yyyy", false));
}

}  // namespace
