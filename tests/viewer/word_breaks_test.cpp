// Where the preview's text box breaks lines and moves by words: the answers
// found from the marks near the place asked about are those of the whole
// line, and the marks asked for stay few on a long line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/word_breaks.hpp"

namespace {

using viewer::BreakMark;
using viewer::WordBreakAction;

bool east_asian(wchar_t c) { return (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xD800 && c <= 0xDBFF); }

// Marks by rules like the script's: a break after blanks and between East
// Asian characters (a surrogate pair counts as one, by its first half),
// none before the window's first unit; a break after blanks looks back over
// all of them, as the real rules do over spaces.
std::vector<BreakMark> fake_marks(std::wstring_view window) {
    std::vector<BreakMark> marks(window.size());
    for (size_t i = 0; i < window.size(); ++i) {
        marks[i].white_space = window[i] == L' ';
        if (i == 0 || window[i] == L' ' || (window[i] >= 0xDC00 && window[i] <= 0xDFFF)) continue;
        size_t before = i - 1;
        if (window[before] >= 0xDC00 && window[before] <= 0xDFFF && before > 0) --before;
        marks[i].soft_break = window[before] == L' ' || (east_asian(window[before]) && east_asian(window[i]));
    }
    return marks;
}

// The box's own procedure over the whole line's marks.
int whole_line_answer(std::wstring_view line, int index, WordBreakAction action) {
    const auto marks = fake_marks(line);
    const int count = static_cast<int>(line.size());
    switch (action) {
    case WordBreakAction::Left:
        if (index) --index;
        while (index && !marks[index].soft_break) --index;
        return index;
    case WordBreakAction::Right:
        if (!count) return 0;
        while (index < count && line[index] && !marks[index].soft_break) ++index;
        return index;
    case WordBreakAction::IsDelimiter:
        return index < count && marks[index].white_space ? 1 : 0;
    }
    return -1;
}

std::wstring long_word(size_t units) {
    std::wstring word;
    for (size_t i = 0; i < units; ++i) word += static_cast<wchar_t>(L'a' + i % 26);
    return word;
}

TEST(WordBreaks, AnswersAsTheWholeLinesMarksAtEveryPlace) {
    const std::wstring cases[] = {
        L"",
        L"w",
        L"one two  three",
        L"   leading and trailing   ",
        L"日本語の文章です。English words 混ざる",
        L"\xD842\xDFB7\xD842\xDFB7 \xD842\xDFB7" L"a b",
        L"short " + long_word(300) + L" after " + long_word(70),
        std::wstring(150, L' ') + L"x" + std::wstring(40, L' ') + L"y",
        L"a" + std::wstring(1, L'\0') + L"b c",
    };
    for (const auto& line : cases) {
        for (const auto action : {WordBreakAction::Left, WordBreakAction::Right, WordBreakAction::IsDelimiter}) {
            for (int index = 0; index <= static_cast<int>(line.size()); ++index) {
                SCOPED_TRACE(testing::Message() << "line of " << line.size() << " units, action "
                                                << static_cast<int>(action) << ", index " << index);
                EXPECT_EQ(viewer::word_break(line, index, action, fake_marks), whole_line_answer(line, index, action));
            }
        }
    }
}

TEST(WordBreaks, GivesTheBoxsAnswersAtTheLinesEnds) {
    struct Case {
        std::wstring_view line;
        int index;
        WordBreakAction action;
        int answer;
    };
    const Case cases[] = {
        {L"one two", 0, WordBreakAction::Left, 0},
        {L"one two", 7, WordBreakAction::Left, 4},
        {L"one two", 4, WordBreakAction::Left, 0},
        {L"one two", 0, WordBreakAction::Right, 4},
        {L"one two", 7, WordBreakAction::Right, 7},
        {L"", 0, WordBreakAction::Right, 0},
        {L"日本語", 2, WordBreakAction::Left, 1},
        {L"日本語", 1, WordBreakAction::Right, 1},
        {L"\xD842\xDFB7\xD842\xDFB7", 3, WordBreakAction::Left, 2},
        {L"a b", 1, WordBreakAction::IsDelimiter, 1},
        {L"a b", 3, WordBreakAction::IsDelimiter, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.size() << " units, index " << c.index);
        EXPECT_EQ(viewer::word_break(c.line, c.index, c.action, fake_marks), c.answer);
    }
}

// The box asks for a break left of about a line's width into the whole rest
// of a paragraph, once for every line it lays out.
TEST(WordBreaks, LooksOnlyNearThePlaceAskedAbout) {
    std::wstring paragraph;
    while (paragraph.size() < 65536) paragraph += L"w0000103 ";
    size_t analysed = 0;
    const viewer::FindBreakMarks counting = [&](std::wstring_view window) {
        analysed += window.size();
        return fake_marks(window);
    };
    EXPECT_EQ(viewer::word_break(paragraph, 70, WordBreakAction::Left, counting), 63);
    EXPECT_EQ(viewer::word_break(paragraph, 40000, WordBreakAction::Right, counting), 40005);
    EXPECT_EQ(viewer::word_break(paragraph, 40000, WordBreakAction::IsDelimiter, counting), 0);
    EXPECT_LT(analysed, 500u);
}

}  // namespace
