/*
 * Tests the date and time expansion applied to clipboard text before it is sent.
 * expand_date_time_text replaces %d and %t through the formatter it is given and returns nullopt
 * when the text does not change. expand_date_time applies this to a list of stored formats. It
 * returns the list as it is when expansion is off or no text changes. Otherwise only the
 * CF_UNICODETEXT entries remain. FakeClock's formatter returns fixed words tagged with the picture
 * it received and counts its calls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tools/date_time_expansion.hpp"

namespace {

// The fields the expansion reads of a stored clipboard format.
struct Format {
    std::string format_name;
    std::vector<uint8_t> data;
    uint32_t format_id = 0;

    bool operator==(const Format&) const = default;
};

// Writes which picture it was given, so a swapped picture shows; counts calls.
struct FakeClock {
    int calls = 0;
    std::string date = "DATE";
    text::DateTimeFormatter formatter() {
        return [this](std::string_view picture, bool time) {
            ++calls;
            // Date calls return date, which a test may set to text containing marks; a non-empty
            // picture is appended in angle brackets.
            return (time ? std::string("TIME") : date) + (picture.empty() ? "" : "<" + std::string(picture) + ">");
        };
    }
};

text::TextToolsConfig expanding() {
    text::TextToolsConfig settings;
    settings.convert_date_on_send = true;
    return settings;
}

// Builds a CF_UNICODETEXT entry in the same form the expansion produces, so results compare by
// value.
Format unicode(std::string_view text) { return {"CF_UNICODETEXT", text::string_to_unicodetext(text), 13}; }

TEST(DateTimeExpansion, ReplacesDateThenTimeMarks) {
    struct Case { const char* name; std::string_view in; std::optional<std::string> out; };
    // Only lowercase %d and %t are marks. %% is no escape, since %%d gives %DATE. Text with no
    // replacement gives nullopt rather than a copy.
    const Case cases[] = {
        {"date", "today %d.", "today DATE."},
        {"time", "%t", "TIME"},
        {"both, at both ends", "%dabc%t", "DATEabcTIME"},
        {"every mark", "%d %d %t %t", "DATE DATE TIME TIME"},
        {"two percent signs and d", "%%d", "%DATE"},
        {"mark followed by its letter", "%dd%tt", "DATEdTIMEt"},
        {"percent before a mark", "100%%t", "100%TIME"},
        {"other letters stay", "%D %T %x %", std::nullopt},
        {"percent at the end", "abc%", std::nullopt},
        {"no marks", "plain text", std::nullopt},
        {"empty", "", std::nullopt},
        {"multi-byte text around", "日付：%d😀", "日付：DATE😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        EXPECT_EQ(text::expand_date_time_text(c.in, expanding(), clock.formatter()), c.out);
    }
}

TEST(DateTimeExpansion, FormatsBothWithTheirPicturesOnceAMarkOccurs) {
    auto settings = expanding();
    settings.date_format = "yyyy";
    settings.time_format = "HH";
    FakeClock clock;
    // Once any mark occurs, both date and time are formatted with their own pictures, so a lone %t
    // still costs two calls; with no mark there are none.
    EXPECT_EQ(text::expand_date_time_text("%d %t", settings, clock.formatter()), "DATE<yyyy> TIME<HH>");
    EXPECT_EQ(clock.calls, 2);
    clock.calls = 0;
    EXPECT_EQ(text::expand_date_time_text("%t", settings, clock.formatter()), "TIME<HH>");
    EXPECT_EQ(clock.calls, 2);
    clock.calls = 0;
    EXPECT_EQ(text::expand_date_time_text("none", settings, clock.formatter()), std::nullopt);
    EXPECT_EQ(clock.calls, 0);
}

TEST(DateTimeExpansion, TimeMarksThatTheDateProducesAreReplaced) {
    FakeClock clock;
    clock.date = "%t|%d";
    // Date marks are replaced first, and time marks are then replaced in that result. A %t
    // produced by the date therefore becomes TIME, while the %d it produced stays.
    EXPECT_EQ(text::expand_date_time_text("%d", expanding(), clock.formatter()), "TIME|%d");
}

TEST(DateTimeExpansion, ResultEqualToTheTextCountsAsUnchanged) {
    FakeClock clock;
    clock.date = "%d";
    // a%d expands back to a%d, and a result equal to the input counts as no change.
    EXPECT_EQ(text::expand_date_time_text("a%d", expanding(), clock.formatter()), std::nullopt);
}

TEST(DateTimeExpansion, OffSendsTheFormatsAsStored) {
    FakeClock clock;
    const std::vector<Format> formats{unicode("%d"), {"CF_TEXT", {'%', 'd', 0}, 1}};
    // The default config leaves convert_date_on_send off, so nothing is read and the formatter is
    // never called.
    EXPECT_EQ(text::expand_date_time(formats, text::TextToolsConfig{}, clock.formatter()), formats);
    EXPECT_EQ(clock.calls, 0);
}

TEST(DateTimeExpansion, OnlyTheExpandedUnicodeTextRemains) {
    FakeClock clock;
    const std::vector<Format> formats{
        {"HTML Format", {'%', 't'}, 49356}, unicode("at %t"), {"CF_TEXT", {'a', 't', ' ', '%', 't', 0}, 1}};
    const auto result = text::expand_date_time(formats, expanding(), clock.formatter());
    EXPECT_EQ(result, std::vector<Format>{unicode("at TIME")});
}

TEST(DateTimeExpansion, MarksOutsideUnicodeTextChangeNothing) {
    FakeClock clock;
    // A %d in CF_TEXT alone is not a change, so every entry is kept.
    const std::vector<Format> formats{unicode("plain"), {"CF_TEXT", {'%', 'd', 0}, 1}, {"CF_DIB", {1, 2, 3}, 8}};
    EXPECT_EQ(text::expand_date_time(formats, expanding(), clock.formatter()), formats);
}

TEST(DateTimeExpansion, UnchangedTextKeepsItsDataByteForByte) {
    FakeClock clock;
    // No terminating unit 0 and text after a unit 0: rewriting would change both.
    const std::vector<Format> formats{{"CF_UNICODETEXT", {'a', 0, 0, 0, '%', 0, 'd', 0}, 13},
                                      {"CF_TEXT", {'a', 0}, 1}};
    // The data is read as 16-bit little-endian units up to the first zero unit, so the %d after it
    // is not seen as a mark.
    EXPECT_EQ(text::expand_date_time(formats, expanding(), clock.formatter()), formats);
}

TEST(DateTimeExpansion, TextAfterAUnitZeroIsLostWhenExpanded) {
    FakeClock clock;
    const std::vector<Format> formats{{"CF_UNICODETEXT", {'%', 0, 'd', 0, 0, 0, 'x', 0}, 13}};
    // Here %d lies before the zero unit, so it expands, and the x after the zero is dropped.
    EXPECT_EQ(text::expand_date_time(formats, expanding(), clock.formatter()), std::vector<Format>{unicode("DATE")});
}

TEST(DateTimeExpansion, EveryUnicodeTextFormatIsExpandedInOrder) {
    FakeClock clock;
    const std::vector<Format> formats{unicode("%d"), {"CF_LOCALE", {0x11, 0x04, 0, 0}, 16}, unicode("same"),
                                      unicode("%t")};
    // The CF_LOCALE entry is dropped, the unchanged unicode entry is kept, and the unicode entries
    // stay in their order.
    EXPECT_EQ(text::expand_date_time(formats, expanding(), clock.formatter()),
              (std::vector<Format>{unicode("DATE"), unicode("same"), unicode("TIME")}));
}

}  // namespace
