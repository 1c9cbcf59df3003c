// The preview's text box breaks lines, moves by words and selects a word on
// a double click where a text box with its own word breaks does.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"

namespace {

struct Selection {
    DWORD start = 0, end = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
};

Selection selection(HWND edit) {
    Selection s;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start), reinterpret_cast<LPARAM>(&s.end));
    return s;
}

std::vector<LRESULT> line_starts(HWND edit) {
    std::vector<LRESULT> starts;
    const auto count = ::SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    for (LRESULT line = 0; line < count; ++line) starts.push_back(::SendMessageW(edit, EM_LINEINDEX, line, 0));
    return starts;
}

void set_control_key(bool down) {
    BYTE keys[256]{};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// Ctrl+Left or Ctrl+Right from the caret at `at`.
Selection word_move(HWND edit, DWORD at, UINT key) {
    ::SendMessageW(edit, EM_SETSEL, at, at);
    set_control_key(true);
    ::SendMessageW(edit, WM_KEYDOWN, key, 0);
    set_control_key(false);
    return selection(edit);
}

Selection double_click(HWND edit, DWORD at) {
    ::SendMessageW(edit, EM_SETSEL, at, at);
    ::SendMessageW(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    ::SendMessageW(edit, WM_LBUTTONUP, 0, 0);
    return selection(edit);
}

TEST(TextBoxWordBreaks, ThePreviewBreaksAndMovesByWordsAsTheBoxsOwnBreaksDo) {
    auto host = std::make_shared<viewer_test::FakeHost>();
    HWND window = viewer_test::make_test_viewer(host);
    ASSERT_TRUE(window);
    ::ShowWindow(window, SW_SHOW);
    HWND preview = ::GetDlgItem(window, viewer::IDC_VIEWER_TEXT_PREVIEW);
    ASSERT_TRUE(preview);
    RECT box{};
    ::GetWindowRect(preview, &box);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    // The same box with the word breaks it has of its own.
    HWND own = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                                 WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, box.left, box.top,
                                 box.right - box.left, box.bottom - box.top, window, nullptr, nullptr, nullptr);
    ASSERT_TRUE(own);
    ::SendMessageW(own, WM_SETFONT, ::SendMessageW(preview, WM_GETFONT, 0, 0), FALSE);

    const std::wstring words = L"The box breaks lines after spaces,  twice spaced, and between 日本語の文字を並べた文章です。"
                               L"Words\xD842\xDFB7with\xD842\xDFB7\xD842\xDFB7pairs and more words, and again.\r\n\r\n"
                               L"A second paragraph, 漢字とかなと English.";
    std::wstring long_word;
    for (int n = 0; n < 30; ++n) long_word += L"abcdefg";
    const auto set_text = [&](const std::wstring& text) {
        for (HWND edit : {preview, own}) ::SetWindowTextW(edit, text.c_str());
    };

    set_text(words + L" A word longer than a line: " + long_word + L" end.");
    const auto starts = line_starts(own);
    ASSERT_GE(starts.size(), 8u);
    EXPECT_EQ(line_starts(preview), starts);

    // A procedure is given a line's text alone: at a line's start, a double
    // click selects the word there (the box's own selected the one before),
    // and a word longer than a line is moved in by its lines. Elsewhere
    // both answer alike.
    set_text(words);
    const auto shown_starts = line_starts(own);
    for (DWORD at = 0; at <= words.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "caret at " << at);
        if (at > 0 && words[at - 1] == L'\r') continue;  // no caret goes between "\r" and "\n"
        EXPECT_EQ(word_move(preview, at, VK_RIGHT), word_move(own, at, VK_RIGHT));
        EXPECT_EQ(word_move(preview, at, VK_LEFT), word_move(own, at, VK_LEFT));
        if (std::ranges::find(shown_starts, static_cast<LRESULT>(at)) == shown_starts.end()) {
            EXPECT_EQ(double_click(preview, at), double_click(own, at));
        }
    }
    const auto second = words.find(L"A second");
    EXPECT_EQ(double_click(preview, static_cast<DWORD>(second)),
              (Selection{static_cast<DWORD>(second), static_cast<DWORD>(second + 2)}));
    viewer::destroy_viewer(window);
}

}  // namespace
