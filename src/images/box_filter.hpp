#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "images/byte_order.hpp"

namespace dib {

// Shrinks (or, picking one source pixel per target pixel, enlarges) packed
// top-down pixels of 3 or 4 channels with a box filter: every target pixel is
// the average, rounded down, of the source rectangle it covers, every channel
// alike (no premultiplication). The source must hold sw × sh × channels bytes.
std::vector<std::uint8_t> downscale_box(std::span<const std::uint8_t> pixels, std::uint32_t sw, std::uint32_t sh,
                                        unsigned channels, std::uint32_t tw, std::uint32_t th);

namespace detail {

// How a source pixel becomes target channels: `from[c]` is the source byte of
// target channel c, or kOpaque for a constant 255.
struct PixelMap {
    unsigned source_bytes;
    unsigned channels;
    std::array<std::uint8_t, 4> from;
};
inline constexpr std::uint8_t kOpaque = 0xFF;

inline std::uint8_t mapped(const std::uint8_t* pixel, std::uint8_t from) {
    return from == kOpaque ? std::uint8_t{255} : pixel[from];
}

// Source columns [first, end) that a target column covers; rows alike.
struct Span {
    std::uint64_t first;
    std::uint64_t end;
};

inline std::vector<Span> box_spans(std::uint32_t source, std::uint32_t target) {
    std::vector<Span> spans(target);
    for (std::uint64_t i = 0; i < target; ++i) {
        const std::uint64_t first = i * source / target;
        spans[i] = {first, std::max((i + 1) * source / target, first + 1)};
    }
    return spans;
}

// The box filter over any row layout: row_at(y) gives the start of top-down
// source row y, whose pixels lie map.source_bytes apart. `out` receives
// tw × th × map.channels bytes. Each source row is visited once per target row
// that covers it, so shrinking reads every source pixel about once.
template <class RowAt>
void box_filter(RowAt row_at, std::uint32_t sw, std::uint32_t sh, const PixelMap& map, std::uint32_t tw,
                std::uint32_t th, std::uint8_t* out) {
    const unsigned ch = map.channels;
    if (tw == 0 || th == 0) return;
    if (sw == 0 || sh == 0) {  // nothing to average
        std::fill_n(out, buffer_size(tw, th, ch), std::uint8_t{0});
        return;
    }
    if (tw == sw && th == sh) {
        for (std::uint32_t y = 0; y < sh; ++y) {
            const std::uint8_t* row = row_at(y);
            for (std::uint32_t x = 0; x < sw; ++x, row += map.source_bytes) {
                for (unsigned c = 0; c < ch; ++c) *out++ = mapped(row, map.from[c]);
            }
        }
        return;
    }
    const std::vector<Span> columns = box_spans(sw, tw);
    const std::vector<Span> rows = box_spans(sh, th);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(tw) * ch);
    for (const Span& rs : rows) {
        std::fill(sums.begin(), sums.end(), 0);
        for (std::uint64_t y = rs.first; y < rs.end; ++y) {
            const std::uint8_t* row = row_at(static_cast<std::uint32_t>(y));
            std::uint64_t* sum = sums.data();
            for (const Span& cs : columns) {
                for (std::uint64_t x = cs.first; x < cs.end; ++x) {
                    const std::uint8_t* pixel = row + x * map.source_bytes;
                    for (unsigned c = 0; c < ch; ++c) sum[c] += mapped(pixel, map.from[c]);
                }
                sum += ch;
            }
        }
        const std::uint64_t* sum = sums.data();
        for (const Span& cs : columns) {
            const std::uint64_t count = (cs.end - cs.first) * (rs.end - rs.first);
            for (unsigned c = 0; c < ch; ++c) *out++ = static_cast<std::uint8_t>(sum[c] / count);
            sum += ch;
        }
    }
}

// Packed RGB (no alpha) or RGBA pixels to RGBA, alpha 255 where none is stored.
inline PixelMap packed_to_rgba(bool has_alpha) {
    return {has_alpha ? 4u : 3u, 4, {0, 1, 2, has_alpha ? std::uint8_t{3} : kOpaque}};
}

// The box filter over packed top-down pixels of map.source_bytes a pixel.
std::vector<std::uint8_t> scale_packed(std::span<const std::uint8_t> pixels, std::uint32_t sw, std::uint32_t sh,
                                       const PixelMap& map, std::uint32_t tw, std::uint32_t th);

}  // namespace detail
}  // namespace dib
