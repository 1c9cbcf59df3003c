#include "images/fit_size.hpp"

#include <algorithm>
#include <cmath>

namespace dib {

std::uint32_t scale_side(std::uint32_t side, double factor) {
    const double scaled = std::round(static_cast<double>(side) * factor);
    // A NaN fails both comparisons and ends as 0, then 1.
    std::uint32_t result = 0;
    if (scaled >= 4294967295.0) {
        result = UINT32_MAX;
    } else if (scaled > 0.0) {
        result = static_cast<std::uint32_t>(scaled);
    }
    return std::max<std::uint32_t>(result, 1);
}

PictureSize thumbnail_size(PictureSize source, std::int64_t n) {
    const std::uint32_t larger = std::max(source.width, source.height);
    if (larger <= n) return source;
    const double s = static_cast<double>(n) / static_cast<double>(larger);
    return {scale_side(source.width, s), scale_side(source.height, s)};
}

PictureSize fit_to_box(PictureSize source, PictureSize box) {
    // fmin keeps the other ratio when one is not a number (a zero source side).
    const double f = std::fmin(std::fmin(static_cast<double>(box.width) / source.width,
                                         static_cast<double>(box.height) / source.height),
                               1.0);
    return {std::min(scale_side(source.width, f), source.width), std::min(scale_side(source.height, f), source.height)};
}

}  // namespace dib
