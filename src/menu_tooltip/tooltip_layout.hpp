#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/rgba_image.hpp"

// The tooltip's sizes, place, picture pixels and line breaks, and the rules
// of its delay, without the Windows API.
namespace menu_tooltip {

struct TooltipRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const TooltipRect&, const TooltipRect&) = default;
};

struct TooltipPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const TooltipPoint&, const TooltipPoint&) = default;
};

// The spacing at a monitor's DPI: between frame and content, between picture
// and text, the width at which text wraps, and the distance from the item.
struct TooltipMetrics {
    int32_t margin = 6;
    int32_t gap = 6;
    int32_t max_text_width = 480;
    int32_t offset = 4;
    friend bool operator==(const TooltipMetrics&, const TooltipMetrics&) = default;
};
TooltipMetrics metrics_for_dpi(uint32_t dpi);

// The shown picture and the whole window; nothing when there is no content.
struct TooltipBox {
    int32_t image_width = 0;
    int32_t image_height = 0;
    int32_t window_width = 0;
    int32_t window_height = 0;
    friend bool operator==(const TooltipBox&, const TooltipBox&) = default;
};
// The text block as measured, the picture in pixels (0 × 0 without one),
// which is shown scaled to the DPI.
std::optional<TooltipBox> tooltip_box(const TooltipMetrics& metrics, uint32_t dpi, int32_t text_width,
                                      int32_t text_height, uint32_t picture_width, uint32_t picture_height);

// Right of the item when it fits there, else left of it; always inside the
// work area, top aligned with the item unless that runs off the bottom.
TooltipPoint place_tooltip(const TooltipRect& item, int32_t width, int32_t height, const TooltipRect& work,
                           int32_t offset);

// The work area to use when the monitor's cannot be had.
TooltipRect fallback_work_area(const TooltipRect& item);

// The picture over the background colour, opaque, as B, G, R, A bytes.
std::vector<uint8_t> compose_on_background(const dib::RgbaImage& picture, uint8_t red, uint8_t green, uint8_t blue);

// Runs of text without a space, tab or line break that are wider than the
// tooltip are cut into pieces, one a line. `fitting` tells how many units of
// a run fit the width; a piece never ends between the two units of a
// surrogate pair.
std::u16string break_long_words(std::u16string_view text,
                                const std::function<size_t(std::u16string_view run)>& fitting);

// Whether highlighting a menu item arms the tooltip: an entry's item, not a
// submenu, a separator, a placeholder or the menu's closing notice.
bool arms_tooltip(uint32_t item_id, uint32_t flags, size_t entry_count);

// When the delay's timer fires: the milliseconds still to wait, or nothing
// to show the tooltip now (a timer at most 20 ms early counts as on time).
std::optional<uint32_t> delay_left(uint32_t delay_ms, std::optional<std::chrono::steady_clock::duration> since_hover);

}  // namespace menu_tooltip
