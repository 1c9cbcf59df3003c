#pragma once

#include <cstdint>

#include <windows.h>

#include "viewer/viewer_state.hpp"
#include "win/unique.hpp"

namespace viewer {

// The translucent label TAVIN_DragImage that follows the cursor during a
// drag: a picture of the dragged row, never active, never hit by the mouse.
class DragImageWindow {
public:
    static constexpr wchar_t class_name[] = L"TAVIN_DragImage";
    static void describe_class(WNDCLASSEXW& wc);

    struct Args {
        win::UniqueBitmap bitmap;
        int32_t width = 0;
        int32_t height = 0;
    };
    DragImageWindow(HWND, Args&& args) : image_(std::move(args)) {}

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    void paint(HWND window);

    Args image_;
};

// Where the image goes for a cursor at the screen point.
POINT drag_image_position(const ViewerState& state, POINT cursor);

// The image of the row (its picture and bold title on the highlight colour)
// shown beside the cursor; an empty owner when it cannot be made.
win::OwnedWindow show_drag_image(HWND viewer, ViewerState& state, const ListRow& row, POINT cursor);

}  // namespace viewer
