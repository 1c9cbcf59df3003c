/*
 * Shows a menu tooltip in a topmost pop-up window that never takes activation.
 * create_tooltip_window makes the window with a TooltipWindow behind it, and show_tooltip finds
 * that object through the window's user data. show measures the wrapped text, builds an opaque
 * bitmap of the picture, sizes and places the window on the item's monitor and asks for a repaint.
 * paint then draws the background, frame, picture and text from the state that show left behind.
 * The font is rebuilt only when the DPI at the item changes.
 */
#include "menu_tooltip/tooltip_window.hpp"

#include <string>

#include "menu_tooltip/tooltip_layout.hpp"
#include "runtime/window_class.hpp"
#include "ui/monitor_dpi.hpp"
#include "ui/passive_window.hpp"
#include "utf/wide.hpp"
#include "win/unique.hpp"

namespace menu_tooltip {

namespace {

// The layout of NONCLIENTMETRICSW that the DPI-aware query expects.
constexpr UINT kNonClientMetricsSize = 504;
// Measuring and drawing use the same flags, so the measured block matches the painted one:
// wrapping at the width, tabs expanded and ampersands shown as they are.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

struct TooltipArgs {};

class TooltipWindow {
public:
    using Args = TooltipArgs;
    static constexpr const wchar_t* class_name = tooltip_class_name;
    // Asks the class for a drop shadow under each tooltip window.
    static void describe_class(WNDCLASSEXW& wc) { wc.style = CS_DROPSHADOW; }

    // dpi_ is declared before font_, so it already holds 96 when the first font is built here.
    TooltipWindow(HWND, TooltipArgs&&) : font_(tooltip_font(dpi_)) {}

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // Messages answered by passive_window_answer never reach the switch.
        if (auto answer = ui::passive_window_answer(message)) return *answer;
        switch (message) {
        case WM_PAINT:
            paint(window);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wparam, lparam);
        }
    }

    bool show(HWND window, const TooltipContent& content, const RECT& item) {
        // The item's centre picks the monitor, both for the DPI and for the work area.
        const POINT anchor{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        const uint32_t dpi = ui::dpi_at_point(anchor);
        if (dpi != dpi_) {
            font_ = tooltip_font(dpi);
            dpi_ = dpi;
        }
        metrics_ = metrics_for_dpi(dpi_);
        // The previous picture is dropped first, so an entry without one shows no stale bitmap.
        bitmap_.reset();
        measure_text(window, content.text);
        uint32_t picture_width = 0, picture_height = 0;
        if (content.picture && content.picture->width > 0 && content.picture->height > 0) {
            make_bitmap(*content.picture);
            // If the bitmap cannot be created, the picture counts as 0 × 0 and only the text is
            // laid out.
            if (bitmap_) {
                picture_width = content.picture->width;
                picture_height = content.picture->height;
            }
        }
        const auto box = tooltip_box(metrics_, dpi_, text_width_, text_height_, picture_width, picture_height);
        // Nothing to show: the window is left as it was and false is returned.
        if (!box) return false;
        box_ = *box;

        const TooltipRect item_rect{item.left, item.top, item.right, item.bottom};
        TooltipRect work = fallback_work_area(item_rect);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (::GetMonitorInfoW(::MonitorFromPoint(anchor, MONITOR_DEFAULTTONEAREST), &info))
            work = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
        // A failed monitor query leaves the fallback area, which extends far out to the right and
        // bottom.
        const auto at = place_tooltip(item_rect, box_.window_width, box_.window_height, work, metrics_.offset);
        ::SetWindowPos(window, HWND_TOPMOST, at.x, at.y, box_.window_width, box_.window_height,
                       SWP_SHOWWINDOW | SWP_NOACTIVATE);
        ::InvalidateRect(window, nullptr, TRUE);
        return true;
    }

private:
    // Empty text leaves width and height at 0, as tooltip_box expects when there is no text.
    void measure_text(HWND window, const std::string& text) {
        text_.clear();
        text_width_ = text_height_ = 0;
        if (text.empty()) return;
        win::WindowDc window_dc(window);
        if (!window_dc) return;
        const HDC dc = window_dc.get();
        win::SelectGuard font(dc, font_.font);
        const std::wstring wide = utf::widen(text);
        const auto broken = break_long_words(
            std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()),
            [&](std::u16string_view run) {
                INT fit = 0;
                SIZE size{};
                ::GetTextExtentExPointW(dc, reinterpret_cast<const wchar_t*>(run.data()), static_cast<int>(run.size()),
                                        metrics_.max_text_width, &fit, nullptr, &size);
                return static_cast<size_t>(fit > 0 ? fit : 0);
            });
        text_.assign(reinterpret_cast<const wchar_t*>(broken.data()), broken.size());
        RECT rect{0, 0, metrics_.max_text_width, 0};
        ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &rect, DT_CALCRECT | kTextFormat);
        text_width_ = rect.right - rect.left;
        text_height_ = rect.bottom - rect.top;
    }

    void make_bitmap(const dib::RgbaImage& picture) {
        const COLORREF bg = ::GetSysColor(COLOR_INFOBK);
        // The bitmap is made opaque over the tooltip's own background colour, so no alpha is
        // needed when it is drawn.
        const auto pixels = compose_on_background(picture, GetRValue(bg), GetGValue(bg), GetBValue(bg));
        // A 32-bit, single-plane bitmap takes the BGRA bytes from compose_on_background as they
        // are.
        bitmap_.reset(::CreateBitmap(static_cast<int>(picture.width), static_cast<int>(picture.height), 1, 32,
                                     pixels.data()));
        bitmap_width_ = static_cast<int32_t>(picture.width);
        bitmap_height_ = static_cast<int32_t>(picture.height);
    }

    void paint(HWND window) {
        win::PaintGuard paint(window);
        if (!paint) return;
        const HDC dc = paint.dc();
        RECT all{0, 0, box_.window_width, box_.window_height};
        ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_INFOBK));
        ::FrameRect(dc, &all, ::GetSysColorBrush(COLOR_WINDOWFRAME));
        const int32_t margin = metrics_.margin;
        if (bitmap_) {
            if (win::UniqueDc memory(::CreateCompatibleDC(dc)); memory) {
                win::SelectGuard picture(memory.get(), bitmap_.get());
                // A picture already at the DPI-scaled size is copied directly; otherwise it is
                // stretched with halftone, whose brush origin must be reset after the mode is set.
                if (bitmap_width_ == box_.image_width && bitmap_height_ == box_.image_height) {
                    ::BitBlt(dc, margin, margin, box_.image_width, box_.image_height, memory.get(), 0, 0, SRCCOPY);
                } else {
                    ::SetStretchBltMode(dc, HALFTONE);
                    ::SetBrushOrgEx(dc, 0, 0, nullptr);
                    ::StretchBlt(dc, margin, margin, box_.image_width, box_.image_height, memory.get(), 0, 0,
                                 bitmap_width_, bitmap_height_, SRCCOPY);
                }
            }
        }
        if (!text_.empty()) {
            win::SelectGuard font(dc, font_.font);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
            // With a picture, the text starts below it plus the gap, matching tooltip_box, which
            // added the gap only when both parts are present.
            const int32_t top = bitmap_ ? margin + box_.image_height + metrics_.gap : margin;
            RECT rect{margin, top, margin + text_width_, top + text_height_};
            ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &rect, kTextFormat);
        }
    }

    uint32_t dpi_ = 96;
    TooltipFont font_;
    TooltipMetrics metrics_;
    TooltipBox box_;
    win::UniqueBitmap bitmap_;
    int32_t bitmap_width_ = 0;
    int32_t bitmap_height_ = 0;
    std::wstring text_;
    int32_t text_width_ = 0;
    int32_t text_height_ = 0;
};

}  // namespace

// Uses the status font at the given DPI; if either call fails, owned stays empty and the stock GUI
// font is used, which is never owned or deleted.
TooltipFont tooltip_font(uint32_t dpi) {
    TooltipFont font;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0, dpi))
        font.owned.reset(::CreateFontIndirectW(&metrics.lfStatusFont));
    font.font = font.owned ? font.owned.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return font;
}

std::expected<HWND, win::SystemError> create_tooltip_window(HWND owner) {
    // Created hidden at 1 × 1 under the owner; show gives it its real position and size.
    return app::create_window<TooltipWindow>(
        {.ex_style = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST,
         .style = WS_POPUP,
         .title = nullptr,
         .x = 0,
         .y = 0,
         .width = 1,
         .height = 1,
         .parent = owner},
        {});
}

bool show_tooltip(HWND tooltip, const TooltipContent& content, const RECT& item) {
    // A window without a TooltipWindow in its user data shows nothing and yields false.
    auto* state = reinterpret_cast<TooltipWindow*>(::GetWindowLongPtrW(tooltip, GWLP_USERDATA));
    return state && state->show(tooltip, content, item);
}

}  // namespace menu_tooltip
