/*
 * Paints the image preview pane. It fills the client area with the window colour, then
 * alpha-blends the model's preview bitmap into the rectangle that place_preview gives for the
 * client size. The bitmap is found through the viewer state of the parent window, and the model is
 * in use only while its handle and size are copied.
 */
#include "viewer/image_preview.hpp"

#include <optional>

#include "viewer/preview_content.hpp"
#include "viewer/viewer_state.hpp"
#include "win/unique.hpp"

namespace viewer {

namespace {

// The handle is not owned here; it stays with the model's preview bitmap.
struct BitmapToDraw {
    HBITMAP bitmap = nullptr;
    dib::PictureSize size;
};

// Copied out so that nothing of the model stays in use while drawing.
std::optional<BitmapToDraw> preview_bitmap(HWND window) {
    // Looked up from the parent window. Without a viewer state, only the background is painted.
    auto* state = find_viewer_state(::GetParent(window));
    if (!state) return std::nullopt;
    const auto model = state->model.use();
    if (!model->preview_bitmap) return std::nullopt;
    // Handle and size are copied out, and the model is released on return.
    return BitmapToDraw{model->preview_bitmap->bitmap.get(), {model->preview_bitmap->width, model->preview_bitmap->height}};
}

void draw_bitmap(HDC dc, const BitmapToDraw& picture, const RECT& client) {
    // Negative extents are clamped to 0 before the unsigned conversion.
    const dib::PictureSize area{static_cast<uint32_t>(std::max<LONG>(client.right, 0)),
                                static_cast<uint32_t>(std::max<LONG>(client.bottom, 0))};
    const auto place = place_preview(picture.size, area);
    win::UniqueDc memory(::CreateCompatibleDC(dc));
    if (!memory) return;
    win::SelectGuard selected(memory.get(), picture.bitmap);
    // AC_SRC_ALPHA with a constant alpha of 255 blends by each pixel's own alpha, which AlphaBlend
    // expects premultiplied.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, place.x, place.y, static_cast<int>(place.size.width), static_cast<int>(place.size.height),
                 memory.get(), 0, 0, static_cast<int>(picture.size.width), static_cast<int>(picture.size.height), blend);
}

}  // namespace

void ImagePreviewWindow::describe_class(WNDCLASSEXW& wc) {
    // Repaints on every resize, because the placement depends on the client size.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
}

LRESULT ImagePreviewWindow::on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Erasing is skipped; on_paint fills the whole client area itself.
        return 1;
    case WM_PAINT:
        on_paint(window);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

void ImagePreviewWindow::on_paint(HWND window) {
    win::PaintGuard paint(window);
    if (!paint) return;
    RECT client{};
    ::GetClientRect(window, &client);
    ::FillRect(paint.dc(), &client, ::GetSysColorBrush(COLOR_WINDOW));
    if (const auto picture = preview_bitmap(window)) draw_bitmap(paint.dc(), *picture, client);
}

}  // namespace viewer
