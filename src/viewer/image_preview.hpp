#pragma once

#include <windows.h>

namespace viewer {

// The image preview TAVIN_ImagePreview: hidden until an image is shown. It
// draws the preview bitmap of its parent's model, scaled down to fit (never
// up) and centred on the window colour.
class ImagePreviewWindow {
public:
    static constexpr wchar_t class_name[] = L"TAVIN_ImagePreview";
    static void describe_class(WNDCLASSEXW& wc);

    struct Args {};
    ImagePreviewWindow(HWND, Args&&) {}

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    static void on_paint(HWND window);
};

}  // namespace viewer
