/*
 * Computes the tooltip's layout without Windows calls: spacing at a DPI, the window box, the place
 * on screen, opaque picture pixels, breaks inside over-long words and the timing of the hover
 * delay. tooltip_window.cpp and menu_tooltip.cpp feed these functions measured sizes, rectangles
 * and clock readings, and act on what they return.
 */
#include "menu_tooltip/tooltip_layout.hpp"

#include <algorithm>

#include "ui/dpi_scale.hpp"
#include "utf/wide.hpp"

namespace menu_tooltip {

namespace {

// Right and bottom of the fallback work area, far enough out that nothing is pushed back on those
// sides.
constexpr int32_t kNoWorkArea = 0x3FFFFFFF;
constexpr uint32_t kPopupFlag = 0x10;
constexpr uint32_t kSeparatorFlag = 0x800;
constexpr auto kEarlyEnough = std::chrono::milliseconds(20);

// The only units at which break_long_words treats a run as ended.
bool is_break(char16_t unit) { return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' '; }

// Blends with rounding: colour 200 at alpha 128 over background 0 gives (25600 + 0 + 127) / 255 =
// 100.
uint8_t over(uint8_t colour, uint8_t alpha, uint8_t background) {
    return static_cast<uint8_t>((colour * alpha + background * (255 - alpha) + 127) / 255);
}

}  // namespace

TooltipMetrics metrics_for_dpi(uint32_t dpi) {
    return {ui::scale(6, dpi), ui::scale(6, dpi), ui::scale_bias32(480, dpi), ui::scale(4, dpi)};
}

// Picture above text, the box as wide as the wider of the two; the gap is added only when both
// have height. No text and no picture give nothing.
std::optional<TooltipBox> tooltip_box(const TooltipMetrics& metrics, uint32_t dpi, int32_t text_width,
                                      int32_t text_height, uint32_t picture_width, uint32_t picture_height) {
    TooltipBox box;
    box.image_width = ui::scale(static_cast<int32_t>(picture_width), dpi);
    box.image_height = ui::scale(static_cast<int32_t>(picture_height), dpi);
    const int32_t width = std::max(text_width, box.image_width);
    int32_t height = box.image_height + text_height;
    if (box.image_height > 0 && text_height > 0) height += metrics.gap;
    if (width <= 0 || height <= 0) return std::nullopt;
    box.window_width = width + 2 * metrics.margin;
    box.window_height = height + 2 * metrics.margin;
    return box;
}

TooltipPoint place_tooltip(const TooltipRect& item, int32_t width, int32_t height, const TooltipRect& work,
                           int32_t offset) {
    // 64 bits: the fallback work area reaches far out.
    int64_t x = int64_t{item.right} + offset + width <= work.right ? int64_t{item.right} + offset
                                                                    : int64_t{item.left} - offset - width;
    // The left clamp comes last, so a box wider than the work area starts at its left edge.
    x = std::max<int64_t>(std::min<int64_t>(x, int64_t{work.right} - width), work.left);
    // The top follows the item unless the box would run past the bottom, in which case it is
    // lifted to end there.
    int64_t y = std::min<int64_t>(item.top, int64_t{work.bottom} - height);
    y = std::max<int64_t>(y, work.top);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// Left and top at most 0 keep the item's own corner inside the area.
TooltipRect fallback_work_area(const TooltipRect& item) {
    return {std::min(item.left, 0), std::min(item.top, 0), kNoWorkArea, kNoWorkArea};
}

std::vector<uint8_t> compose_on_background(const dib::RgbaImage& picture, uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> out(picture.pixels.size());
    // Four bytes at a time with R and B swapped, so RGBA in becomes BGRA out; a trailing partial
    // pixel stays zero.
    for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
        const uint8_t alpha = picture.pixels[i + 3];
        out[i] = over(picture.pixels[i + 2], alpha, blue);
        out[i + 1] = over(picture.pixels[i + 1], alpha, green);
        out[i + 2] = over(picture.pixels[i], alpha, red);
        out[i + 3] = 255;
    }
    return out;
}

std::u16string break_long_words(std::u16string_view text,
                                const std::function<size_t(std::u16string_view run)>& fitting) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (is_break(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && !is_break(text[end])) ++end;
        std::u16string_view run = text.substr(i, end - i);
        while (!run.empty()) {
            // fitting may report 0, so at least one unit is taken and the loop always advances. A
            // 10-unit run of which 4 fit splits into 4, 4 and 2 units on three lines.
            size_t n = utf::utf16_fit(run, std::max<size_t>(fitting(run), 1));
            if (n == 0) n = std::min<size_t>(2, run.size());  // a pair wider than the line still goes whole
            out += run.substr(0, n);
            run.remove_prefix(n);
            if (!run.empty()) out += u'\n';
        }
        i = end;
    }
    return out;
}

// item_id is checked to be non-zero first, so item_id − 1 cannot wrap; id 3 with two entries
// fails.
bool arms_tooltip(uint32_t item_id, uint32_t flags, size_t entry_count) {
    return item_id != 0 && (flags & (kPopupFlag | kSeparatorFlag)) == 0 && item_id - 1 < entry_count;
}

std::optional<uint32_t> delay_left(uint32_t delay_ms, std::optional<std::chrono::steady_clock::duration> since_hover) {
    const auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::milliseconds(delay_ms));
    const auto left = since_hover ? delay - *since_hover : delay;
    // With a 500 ms delay, 490 ms after the hover 10 ms is left and the tooltip shows; 300 ms
    // after, 200 ms is returned to wait. Without a hover time the full delay is returned, and a
    // late timer gives a negative remainder and shows at once.
    if (left <= kEarlyEnough) return std::nullopt;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
}

}  // namespace menu_tooltip
