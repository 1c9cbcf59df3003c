#include "viewer/image_preview.hpp"

namespace viewer {

void ImagePreviewWindow::describe_class(WNDCLASSEXW& wc) {
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
}

LRESULT ImagePreviewWindow::on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace viewer
