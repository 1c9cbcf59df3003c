#pragma once

#include <cstdint>

// The viewer's sizes that follow from the DPI and the fonts' heights.
namespace viewer {

struct ViewerMetrics {
    uint32_t icon_size = 0;      // side of row icons and thumbnails
    uint32_t margin = 0;
    uint32_t row_height = 0;     // one list row: bold title, normal line, margins
    uint32_t search_height = 0;  // the search box
    friend bool operator==(const ViewerMetrics&, const ViewerMetrics&) = default;
};

// `bold_height` and `normal_height` are the fonts' text heights in pixels.
ViewerMetrics viewer_metrics(uint32_t dpi, uint32_t bold_height, uint32_t normal_height);

}  // namespace viewer
