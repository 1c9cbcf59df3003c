// Encoding time and file size of full-HD captures: the settings the blobs are
// written with against the codec's defaults (method 4, quality 70), on a
// screenshot-like and a photo-like picture, five runs each (the minimum is the
// figure least disturbed by other load). `--grid` adds every method and a
// range of qualities, the measurement behind the choice.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "images/webp_codec.hpp"

namespace {

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
using Pixels = std::vector<std::uint8_t>;

void fill_rect(Pixels& p, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h,
               std::array<std::uint8_t, 3> rgb) {
    for (std::uint32_t y = y0; y < std::min(y0 + h, kHeight); ++y) {
        for (std::uint32_t x = x0; x < std::min(x0 + w, kWidth); ++x) std::memcpy(&p[(y * kWidth + x) * 3], rgb.data(), 3);
    }
}

// A desktop: flat window backgrounds, title bars with a gradient, lines of
// text set from one anti-aliased font of 64 glyphs, a few icons.
Pixels screenshot() {
    std::mt19937 rng(7);
    struct Glyph {
        std::uint32_t width;
        std::array<std::uint8_t, 9 * 13> ink;  // 0: paper
    };
    std::vector<Glyph> font(64);
    for (auto& g : font) {
        g.width = 5 + rng() % 5;
        for (auto& i : g.ink) i = rng() % 3 == 0 ? static_cast<std::uint8_t>(rng() % 2 ? 30 : 120 + rng() % 100) : 0;
    }
    Pixels p(kWidth * kHeight * 3);
    fill_rect(p, 0, 0, kWidth, kHeight, {0, 84, 147});
    fill_rect(p, 0, kHeight - 48, kWidth, 48, {32, 32, 36});
    const std::uint32_t windows[][4] = {{80, 60, 1100, 760}, {700, 200, 1100, 780}, {1300, 90, 560, 420}};
    for (const auto& w : windows) {
        fill_rect(p, w[0], w[1], w[2], w[3], {250, 250, 250});
        for (std::uint32_t x = 0; x < w[2]; ++x) {
            const auto shade = static_cast<std::uint8_t>(200 + 40 * x / w[2]);
            fill_rect(p, w[0] + x, w[1], 1, 32, {shade, shade, 235});
        }
        for (std::uint32_t line = w[1] + 50; line + 14 < w[1] + w[3]; line += 22) {
            std::uint32_t x = w[0] + 16;
            const std::uint32_t end = w[0] + 40 + rng() % (w[2] - 60);
            while (x + 10 < end) {
                const Glyph& g = font[rng() % font.size()];
                for (std::uint32_t gy = 0; gy < 13; ++gy) {
                    for (std::uint32_t gx = 0; gx < g.width; ++gx) {
                        if (const std::uint8_t ink = g.ink[gy * 9 + gx]) fill_rect(p, x + gx, line + gy, 1, 1, {ink, ink, ink});
                    }
                }
                x += g.width + 2 + (rng() % 6 == 0 ? 6 : 0);
            }
        }
    }
    for (std::uint32_t i = 0; i < 12; ++i) {
        fill_rect(p, 30, 30 + i * 80, 48, 48,
                  {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())});
    }
    return p;
}

// A photograph: smooth light and colour at several scales, fine texture and
// sensor noise.
Pixels photo() {
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 10.0);
    Pixels p(kWidth * kHeight * 3);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const double u = x / 1920.0;
            const double v = y / 1080.0;
            const double light = 0.5 + 0.3 * std::sin(u * 5.1 + v * 2.3) * std::cos(v * 4.7 - u * 1.3) +
                                 0.1 * std::sin(u * 37 + std::sin(v * 23) * 3) + 0.05 * std::cos(v * 91 + u * 13) +
                                 0.04 * std::sin(x * 0.9 + std::cos(y * 0.7) * 2.0);
            const double base[3] = {light * 230 + 20 * std::sin(v * 3), light * 200 + 30 * std::cos(u * 4),
                                    light * 160 + 50 * v};
            for (int c = 0; c < 3; ++c) {
                p[(y * kWidth + x) * 3 + c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise(rng), 0.0, 255.0));
            }
        }
    }
    return p;
}

// settings: nothing for the storage choice, which is part of the timing.
void encode(benchmark::State& state, const Pixels& pixels, std::optional<dib::WebpEncoderSettings> settings) {
    std::size_t size = 0;
    for (auto _ : state) {
        const auto file = settings ? dib::encode_webp_lossless(pixels, kWidth, kHeight, 3, *settings)
                                   : dib::encode_webp_lossless(pixels, kWidth, kHeight, 3);
        if (!file) {
            state.SkipWithError("encoding failed");
            return;
        }
        size = file->size();
        benchmark::DoNotOptimize(file->data());
    }
    const auto used = settings.value_or(dib::storage_encoder_for(pixels, 3));
    state.SetLabel(fmt::format("method {}, quality {}", used.method, used.quality));
    state.counters["bytes"] = static_cast<double>(size);
}

void register_pair(const std::string& name, std::optional<dib::WebpEncoderSettings> settings, int iterations) {
    static const Pixels screen = screenshot();
    static const Pixels picture = photo();
    for (const auto& [kind, pixels] : {std::pair{"screenshot", &screen}, std::pair{"photo", &picture}}) {
        benchmark::RegisterBenchmark(fmt::format("{}/{}", kind, name).c_str(), encode, *pixels, settings)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->Repetitions(5)
            ->ReportAggregatesOnly()
            ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool grid = false;
    for (int i = 1; i < argc; ++i) grid = grid || std::strcmp(argv[i], "--grid") == 0;
    dib::init_webp_codec();
    register_pair("defaults", dib::WebpEncoderSettings{4, 70.0f}, 1);
    register_pair("stored", std::nullopt, 1);
    if (grid) {
        for (int method = 0; method <= 6; ++method) {
            for (const float quality : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
                const std::string name = fmt::format("m{}_q{}", method, quality);
                register_pair(name, dib::WebpEncoderSettings{method, quality}, 1);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
