// The box filter on any sizes and pixels: every target pixel is an average of
// the source pixels it covers, so it lies between their smallest and largest
// value, equals their exact (rounded down) mean where the sides divide, and a
// picture of the target's own size comes back as it was.
//
// Input: source width, source height, target width, target height (one byte
// each, taken modulo 129: 0 … 128, the thumbnail side), a flags byte (bit 0: four channels; bit 1: through the RGBA
// widening that the WebP readers use), then the pixels, repeated to fill the
// source.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "images/box_filter.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Case {
    std::uint32_t sw, sh, tw, th;
    unsigned channels;  // of the source
    bool widen;         // to RGBA, alpha 255 where the source has none
    std::vector<std::uint8_t> pixels;
};

// The source pixel at (x, y) as the target sees it.
std::uint8_t source_value(const Case& c, std::uint64_t x, std::uint64_t y, unsigned channel) {
    if (channel == 3 && c.channels == 3) return 255;
    return c.pixels[(y * c.sw + x) * c.channels + channel];
}

// Source cells that target cell i of `target` can cover: from its scaled
// start up to its scaled end rounded up, at least one cell.
std::pair<std::uint64_t, std::uint64_t> cover(std::uint64_t i, std::uint32_t source, std::uint32_t target) {
    const std::uint64_t first = i * source / target;
    const std::uint64_t end = ((i + 1) * source + target - 1) / target;
    return {first, std::max(end, first + 1)};
}

void check_scaled(const Case& c, const std::vector<std::uint8_t>& out, unsigned out_channels) {
    check(out.size() == std::uint64_t{c.tw} * c.th * out_channels);
    if (c.tw == 0 || c.th == 0) return;
    if (c.sw == 0 || c.sh == 0) {
        check(std::all_of(out.begin(), out.end(), [](std::uint8_t v) { return v == 0; }));
        return;
    }
    const bool divides = c.sw % c.tw == 0 && c.sh % c.th == 0;
    for (std::uint32_t y = 0; y < c.th; ++y) {
        const auto [y0, y1] = cover(y, c.sh, c.th);
        for (std::uint32_t x = 0; x < c.tw; ++x) {
            const auto [x0, x1] = cover(x, c.sw, c.tw);
            for (unsigned ch = 0; ch < out_channels; ++ch) {
                unsigned low = 255, high = 0;
                std::uint64_t sum = 0;
                for (std::uint64_t sy = y0; sy < y1; ++sy) {
                    for (std::uint64_t sx = x0; sx < x1; ++sx) {
                        const unsigned v = source_value(c, sx, sy, ch);
                        low = std::min(low, v);
                        high = std::max(high, v);
                        sum += v;
                    }
                }
                const unsigned got = out[(std::uint64_t{y} * c.tw + x) * out_channels + ch];
                check(low <= got && got <= high);
                if (divides) check(got == sum / ((y1 - y0) * (x1 - x0)));
                if (c.sw == c.tw && c.sh == c.th) check(got == source_value(c, x, y, ch));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const auto side = [&](int i) { return std::uint32_t{data[i]} % 129; };
    Case c{side(0), side(1), side(2), side(3), (data[4] & 1) ? 4u : 3u, (data[4] & 2) != 0, {}};
    const std::span<const std::uint8_t> fill(data + 5, size - 5);
    c.pixels.resize(std::size_t{c.sw} * c.sh * c.channels);
    for (std::size_t i = 0; i < c.pixels.size() && !fill.empty(); ++i) c.pixels[i] = fill[i % fill.size()];

    if (c.widen) {
        const auto out = dib::detail::scale_packed(c.pixels, c.sw, c.sh, dib::detail::packed_to_rgba(c.channels == 4),
                                                   c.tw, c.th);
        check_scaled(c, out, 4);
    } else {
        const auto out = dib::downscale_box(c.pixels, c.sw, c.sh, c.channels, c.tw, c.th);
        check_scaled(c, out, c.channels);
    }
    return 0;
}
