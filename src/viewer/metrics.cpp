#include "viewer/metrics.hpp"

#include <algorithm>

#include "viewer/layout.hpp"

namespace viewer {

ViewerMetrics viewer_metrics(uint32_t dpi, uint32_t bold_height, uint32_t normal_height) {
    ViewerMetrics m;
    // Row icons round with a bias of 32, not 48, so they stay crisp at 125 %.
    m.icon_size = static_cast<uint32_t>(ui::scale_bias32(32, dpi));
    m.margin = static_cast<uint32_t>(scale(4, dpi));
    m.row_height = std::max(bold_height + m.margin + normal_height, m.icon_size) + 2 * m.margin;
    m.search_height = normal_height + 2 * m.margin + 2;
    return m;
}

}  // namespace viewer
