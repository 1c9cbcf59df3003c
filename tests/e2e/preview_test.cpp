// A copied picture, selected in TAVIN.exe's viewer, is drawn in its preview.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "e2e/tavin_process.hpp"
#include "images/dib_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

constexpr COLORREF kPictureColour = RGB(200, 30, 160);

std::vector<uint8_t> picture() {
    // A DIB stores each pixel blue first, so the channels are taken in reverse of COLORREF's
    // red-first order.
    const std::array<uint8_t, 4> pixel{GetBValue(kPictureColour), GetGValue(kPictureColour), GetRValue(kPictureColour), 0};
    // Every pixel has the same colour, so the preview's middle shows it however the picture is
    // scaled.
    return test::make_dib({640, 480, 24}, [pixel](uint32_t, uint32_t) { return pixel; });
}

// The colour on the screen at the middle of a window.
COLORREF colour_at_middle(HWND window) {
    RECT r{};
    // CLR_INVALID never equals the picture's colour, so a failed read just makes the wait try
    // again.
    if (!::GetWindowRect(window, &r)) return CLR_INVALID;
    HDC screen = ::GetDC(nullptr);
    // This reads the screen rather than the window, so the preview must be on top and already
    // painted.
    const COLORREF colour = ::GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

TEST(Preview, ACopiedPictureIsShownWhenItsRowIsSelected) {
    DataFolder folder;
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    TavinProcess tavin(folder.exe());
    const auto viewer = tavin.wait_for_window(L"TAVIN_Viewer");
    ASSERT_TRUE(viewer) << tavin.standard_error();
    ASSERT_TRUE(e2e::wait_until([&] { return ::IsWindowVisible(*viewer) != FALSE; }));

    ASSERT_TRUE(e2e::write_clipboard_dib(picture()));
    ASSERT_TRUE(e2e::wait_until([&] {
        const auto rows = e2e::list_rows(*viewer);
        // The row counts only once it is the sole row and is titled as a picture.
        return rows.size() == 1 && rows.front().starts_with("（画像）");
    })) << tavin.standard_error();

    HWND text = ::GetDlgItem(*viewer, 102);
    HWND image = ::GetDlgItem(*viewer, 104);
    EXPECT_TRUE(::IsWindowVisible(text)) << "nothing is selected yet: the placeholder";
    ::PostMessageW(::GetDlgItem(*viewer, 101), WM_KEYDOWN, VK_HOME, 1);  // the first row selected by its key

    // Selecting the row swaps the placeholder text for the image control.
    ASSERT_TRUE(e2e::wait_until([&] { return ::IsWindowVisible(image) && !::IsWindowVisible(text); }));
    EXPECT_TRUE(e2e::wait_until([&] { return colour_at_middle(image) == kPictureColour; }))
        << "the picture is drawn in the middle of the preview";

    // With the no-tray settings, closing the viewer ends the program.
    ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
}

}  // namespace
