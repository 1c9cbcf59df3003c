/*
 * Checks that a log record becomes exactly one line: the stamp in brackets, a space, the text with
 * each run of LF or CRLF breaks turned into one space and leading or trailing breaks dropped, then
 * a newline.
 */
#include "runtime/log_line.hpp"

#include <gtest/gtest.h>

namespace {

// One record is one line, whatever its text holds.
TEST(LogLine, AnyTextIsOneStampedLine) {
    const struct {
        std::string_view text;
        std::string line;
    } cases[] = {
        {"one line", "[42] one line\n"},
        {"終了時に履歴を保存できませんでした。\n\nファイルを読み書きできません",
         "[42] 終了時に履歴を保存できませんでした。 ファイルを読み書きできません\n"},
        {"windows\r\nline ends\r\n", "[42] windows line ends\n"},
        {"\n\nonly after breaks", "[42] only after breaks\n"},
        {"", "[42] \n"},
        {"\r\n", "[42] \n"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::stamped_log_line(42, c.text), c.line) << c.text;
}

}  // namespace
