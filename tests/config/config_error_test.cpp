/*
 * Checks that each ConfigError kind renders as a fixed Japanese phrase with its detail inside
 * full-width brackets, both as a returned string and when appended to an existing one. An empty
 * detail still gets the brackets.
 */
#include <gtest/gtest.h>

#include "config/config_error.hpp"

namespace {

using config::ConfigError;

TEST(ConfigErrorText, EachKindHasItsFixedTextWithFullWidthBrackets) {
    struct Case { ConfigError error; std::string text; };
    const Case cases[] = {
        {{ConfigError::Kind::Io, "stream did not contain valid UTF-8"},
         "ファイルを読み書きできません（stream did not contain valid UTF-8）"},
        {{ConfigError::Kind::Parse, "1 行目、25 文字目: unknown variant `Ignore`, expected `add` or `ignore`"},
         "書式が正しくありません（1 行目、25 文字目: unknown variant `Ignore`, expected `add` or `ignore`）"},
        {{ConfigError::Kind::Serialize, "u64 value was too large"}, "設定を書き出せません（u64 value was too large）"},
        {{ConfigError::Kind::Io, ""}, "ファイルを読み書きできません（）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(config::config_error_to_string(c.error), c.text);
        std::string appended = "前: ";
        // fmt_config_error appends, so the existing prefix must stay in front of the error text.
        config::fmt_config_error(appended, c.error);
        EXPECT_EQ(appended, "前: " + c.text);
    }
}

}  // namespace
