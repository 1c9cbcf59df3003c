/*
 * Property tests that feed seeded random UTF-8 through the text tools. Each test checks one rule
 * over 1500 inputs: every tool under several settings returns valid UTF-8, word_break only inserts
 * LFs, the UTF-16 round trip is lossless without NUL, and unquote undoes quote. The fixed seeds
 * make every run draw the same inputs, so a failure reproduces.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tools/case_mapping.hpp"
#include "tools/text_tools.hpp"
#include "tools/unicode_text.hpp"
#include "tools/utf8.hpp"
#include "utf8_check.hpp"

namespace {

// Random well-formed UTF-8 that leans on what the tools treat specially:
// line ends, blanks, sigma and other special casings, combining marks,
// line-breaking classes, full-width forms, 4-byte characters, and now and
// then any scalar value at all.
class RandomText {
public:
    // std::mt19937 gives the same sequence for the same seed on every platform, which keeps
    // failing inputs repeatable.
    explicit RandomText(uint32_t seed) : random_(seed) {}

    std::string next() {
        // The entries listed twice (LF and U+03A3) are drawn twice as often as the others.
        static const char32_t kPool[] = {
            U'a', U'Z', U' ', U'\t', U'\r', U'\n', U'\n', U'>', U'%', U'd', U't', U'(', U')', U'$', U'.',
            U'\'', 0x00DF, 0x0130, 0x0131, 0x0149, 0x01C5, 0x03A3, 0x03A3, 0x0391, 0x03C2, 0x0390, 0x0301,
            0x0345, 0x1E9E, 0x1FB3, 0xFB03, 0x3000, 0x3001, 0x3002, 0x300C, 0x300D, 0x3042, 0x3063, 0x30FC,
            0xFF08, 0xFF09, 0xFF21, 0xFF41, 0xFF5E, 0xFF5D, 0xFF61, 0xFF9F, 0xFFE5, 0xFFFD, 0x10400,
            0x10428, 0x1F600, 0x10FFFF,
        };
        std::uniform_int_distribution<std::size_t> length(0, 40);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(kPool) - 1);
        // The range is 0x800 short of the top, and values from 0xD800 up are shifted by 0x800.
        // This covers every scalar except surrogates: for example, 0xD800 becomes 0xE000 and
        // 0x10F7FF becomes 0x10FFFF.
        std::uniform_int_distribution<uint32_t> any(0, 0x10FFFF - 0x800);
        std::string out;
        // Each string holds 0 to 40 code points, and one draw in eight comes from the whole scalar
        // range rather than the pool.
        for (std::size_t n = length(random_); n > 0; --n) {
            char32_t c;
            if (random_() % 8 == 0) {
                c = any(random_);
                if (c >= 0xD800) c += 0x800;  // skip the surrogates
            } else {
                c = kPool[pick(random_)];
            }
            text::append_utf8(out, c);
        }
        return out;
    }

private:
    std::mt19937 random_;
};

// Six settings, one per width. Even widths turn leading-blank trimming on and odd widths turn it
// off. The quote is empty for width 0, the multi-byte "｜" for width 1 and "> " otherwise, so width
// 7 gives trim off with quote "> ".
std::vector<text::TextToolsConfig> settings_variants() {
    std::vector<text::TextToolsConfig> variants;
    for (const uint32_t width : {0u, 1u, 2u, 3u, 7u, 80u}) {
        text::TextToolsConfig s;
        s.word_break_width = width;
        s.delete_crlf_trim_leading = width % 2 == 0;
        s.quote_char = width == 0 ? "" : width == 1 ? "｜" : "> ";
        s.put_text_open = "「";
        s.put_text_close = "😀";
        variants.push_back(s);
    }
    return variants;
}

constexpr text::TextTool kTools[] = {
    text::TextTool::Lowercase, text::TextTool::Uppercase, text::TextTool::Quote,      text::TextTool::Unquote,
    text::TextTool::WordBreak, text::TextTool::PutText,   text::TextTool::DeleteCrlf, text::TextTool::ToHalfWidth,
};

TEST(ToolsProperty, EveryToolTurnsValidUtf8IntoValidUtf8) {
    RandomText random(20240611);
    const auto variants = settings_variants();
    // 1500 inputs × 6 settings × 8 tools give 72000 checked calls.
    for (int round = 0; round < 1500; ++round) {
        const std::string in = random.next();
        ASSERT_TRUE(test::is_valid_utf8(in));
        for (const auto& settings : variants) {
            for (const auto tool : kTools) {
                const std::string out = text::apply_text_tool(tool, in, settings);
                ASSERT_TRUE(test::is_valid_utf8(out))
                    << "tool " << static_cast<int>(tool) << ", width " << settings.word_break_width << ", input "
                    << testing::PrintToString(in);
            }
        }
        // first_line_title returns nullopt for an empty first line, so only a title that is
        // present is checked.
        const auto title = text::first_line_title(in);
        ASSERT_TRUE(!title || test::is_valid_utf8(*title));
    }
}

TEST(ToolsProperty, WordBreakOnlyAddsLineFeeds) {
    RandomText random(7);
    for (int round = 0; round < 1500; ++round) {
        std::string in = random.next();
        std::erase(in, '\n');  // so that every line feed of the result is one the tool added
        for (const uint32_t width : {1u, 2u, 3u, 5u, 11u}) {
            std::string out = text::word_break(in, width);
            // Once the LFs are removed from both sides, any difference means the tool changed,
            // dropped or reordered characters rather than just adding breaks.
            std::erase(out, '\n');
            ASSERT_EQ(out, in) << "width " << width;
        }
    }
}

TEST(ToolsProperty, UnicodeTextRoundTripsTextWithoutNul) {
    RandomText random(99);
    for (int round = 0; round < 1500; ++round) {
        std::string in = random.next();
        // NUL is removed first because reading UTF-16 stops at the first zero unit, which would
        // cut the text short.
        std::erase(in, '\0');
        ASSERT_EQ(text::unicodetext_to_string(text::string_to_unicodetext(in)), in);
    }
}

TEST(ToolsProperty, QuoteThenUnquoteGivesTheTextBack) {
    RandomText random(5);
    for (int round = 0; round < 1500; ++round) {
        const std::string in = random.next();
        // The quotes include a multi-byte one and a two-character one, so a partial quote match
        // would break the round trip.
        for (const std::string_view quote : {">", "｜", "> "}) {
            ASSERT_EQ(text::unquote_lines(text::quote_lines(in, quote), quote), in);
        }
    }
}

}  // namespace
