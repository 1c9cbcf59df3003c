// Encoding time and file size of real pictures: the settings the blobs are
// written with against the codec's defaults (method 4, quality 75). One plain
// program for both builds, so the Windows build is measured under Wine too:
//
//   bash bench/images/make_pictures.sh build/bench-pictures
//   build/bench/bench/images/webp_encode_bench build/bench-pictures
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target webp_encode_bench
//   (root=$PWD; source scripts/wine-env.sh; wine build/windows-bench/bench/images/webp_encode_bench.exe build/bench-pictures)
//
// Each picture is a binary PPM file; its name before the first '-' is its
// kind (photo, render, …). Each picture is encoded cold, as the first picture
// after a pause (the usual case: someone copies a picture now and then), after
// the codec was made ready as the capture worker does it in its quiet second
// and with whatever of that runs past the second, and warm, repeated at once. The two settings alternate, so that load from other
// programs falls on both alike, and the median of the runs is reported. Every
// stored file is decoded once and compared with the picture. `--grid` times
// every method with a range of qualities instead, and `--settings 0:0,1:25`
// the methods and qualities given: the measurements behind the choice;
// `--traits` shows what the choice looks at in each picture.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <expected>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "images/codec_memory.hpp"
#include "images/webp_codec.hpp"
#ifdef _WIN32
#include "win/resident_pages.hpp"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr dib::WebpEncoderSettings kCodecDefaults{4, 75.0f};

struct Picture {
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// The next header number of a PPM file, after white space and comments.
std::optional<std::uint32_t> header_number(std::istream& in) {
    for (int c = in.peek(); in && (std::isspace(c) || c == '#'); c = in.peek()) {
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else {
            in.get();
        }
    }
    std::uint32_t value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

std::optional<Picture> read_ppm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6') return std::nullopt;
    const auto width = header_number(in);
    const auto height = header_number(in);
    const auto maximum = header_number(in);
    if (!width || !height || maximum != 255u || *width == 0 || *height == 0) return std::nullopt;
    in.get();  // the one white-space byte before the samples
    Picture p{path.stem().string(), *width, *height, std::vector<std::uint8_t>(std::size_t{*width} * *height * 3)};
    if (!in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()))) return std::nullopt;
    return p;
}

// The encoding thread's processor time: steadier than the clock on a machine
// shared with other work, and it counts the page faults a fresh block costs.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Encoded {
    double cpu_ms = 0;
    double wall_ms = 0;
    std::vector<std::uint8_t> file;
};

// settings: nothing for the storage choice, which is part of the timing. The
// picture is encoded `repeats` times and the time of one encode is returned,
// since the processor time may be counted in steps of 10 ms (under Wine).
Encoded encode(const Picture& p, std::optional<dib::WebpEncoderSettings> settings, int repeats = 1) {
    const auto wall_start = Clock::now();
    const double cpu_start = thread_cpu_ms();
    std::expected<std::vector<std::uint8_t>, dib::ImageError> file;
    for (int i = 0; i < repeats; ++i) {
        file = settings ? dib::encode_webp_lossless(p.rgb, p.width, p.height, 3, *settings)
                        : dib::encode_webp_lossless(p.rgb, p.width, p.height, 3);
    }
    const double cpu = (thread_cpu_ms() - cpu_start) / repeats;
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - wall_start).count() / repeats;
    if (!file) {
        std::fprintf(stderr, "%s: encoding failed: %s\n", p.name.c_str(), dib::fmt_image_error(file.error()).c_str());
        std::exit(1);
    }
    return {cpu, wall, std::move(*file)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Enough encodes per timing that it spans some 200 ms.
int repeats_for(const Picture& p, std::optional<dib::WebpEncoderSettings> settings) {
    const Encoded first = encode(p, settings);
    return std::clamp(static_cast<int>(200.0 / std::max(first.wall_ms, 0.1)), 1, 100);
}

// Median times of one setting.
struct Timed {
    double cpu_ms = 0;
    double wall_ms = 0;
    std::vector<std::uint8_t> file;
};

// The settings are measured in alternation, run after run, so that load
// from other programs falls on all alike.
std::vector<Timed> measure(const Picture& p, const std::vector<std::optional<dib::WebpEncoderSettings>>& settings,
                           int runs) {
    std::vector<int> repeats;
    for (const auto& s : settings) repeats.push_back(repeats_for(p, s));
    std::vector<std::vector<double>> cpu(settings.size()), wall(settings.size());
    std::vector<Timed> out(settings.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < settings.size(); ++i) {
            Encoded e = encode(p, settings[i], repeats[i]);
            cpu[i].push_back(e.cpu_ms);
            wall[i].push_back(e.wall_ms);
            out[i].file = std::move(e.file);
        }
    }
    for (std::size_t i = 0; i < settings.size(); ++i) {
        out[i].cpu_ms = median(cpu[i]);
        out[i].wall_ms = median(wall[i]);
    }
    return out;
}

bool decodes_exactly(const Picture& p, const std::vector<std::uint8_t>& file) {
    const auto decoded = dib::decode_webp(file);
    return decoded && !decoded->has_alpha && decoded->width == p.width && decoded->height == p.height &&
           decoded->pixels == p.rgb;
}

// The capture worker's quiet period with the default add_interval_ms: the
// clipboard settles, the codec is made ready meanwhile, then the capture.
constexpr double kQuietPeriodMs = 1000;

// The preparation while the clipboard settles, and the part of it that lies
// on the capture's path: what runs past the quiet period holds the capture
// up, processor time in proportion.
struct Preparation {
    double cpu_ms = 0;
    double wall_ms = 0;
    double cpu_on_path_ms = 0;
    double wall_on_path_ms = 0;
};

// What a pause in the use of the clipboard leaves behind before the next
// picture: the capture worker's idle step that gives the codec's memory
// back, and caches that other programs took over meanwhile. Then what the
// worker does while it waits for the clipboard to settle: the codec made
// ready again, its pages brought in as the program does, until the quiet
// period ends.
Preparation pause_as_a_user_does() {
    dib::release_kept_codec_memory();
    static std::vector<std::uint8_t> other_work(std::size_t{64} << 20);
    for (std::size_t i = 0; i < other_work.size(); i += 64) ++other_work[i];
    const auto wall_start = Clock::now();
    const double start = thread_cpu_ms();
    const auto quiet_end = wall_start + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double, std::milli>(kQuietPeriodMs));
#ifdef _WIN32
    dib::prepare_webp_encoder(quiet_end, &win::bring_pages_in);
#else
    dib::prepare_webp_encoder(quiet_end);
#endif
    Preparation p;
    p.cpu_ms = thread_cpu_ms() - start;
    p.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - wall_start).count();
    p.wall_on_path_ms = std::max(0.0, p.wall_ms - kQuietPeriodMs);
    p.cpu_on_path_ms = p.wall_ms > 0 ? p.cpu_ms * p.wall_on_path_ms / p.wall_ms : 0;
    return p;
}

// The first encode after a pause, the usual case when someone copies a
// picture now and then, with the part of the preparation that lies on the
// capture's path: median times of one encode per run for each setting, in
// alternation. Each timing adds up cold encodes until they span some
// 200 ms, since the processor time may be counted in steps of 10 ms.
std::vector<Timed> measure_cold(const Picture& p, const std::vector<std::optional<dib::WebpEncoderSettings>>& settings,
                                int runs, Timed& preparation) {
    std::vector<int> repeats;
    for (const auto& s : settings) repeats.push_back(repeats_for(p, s));
    std::vector<std::vector<double>> cpu(settings.size()), wall(settings.size());
    std::vector<double> prepare_cpu, prepare_wall;
    std::vector<Timed> out(settings.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < settings.size(); ++i) {
            // The picture before, with the same settings, leaves the codec
            // memory of their kind.
            (void)encode(p, settings[i]);
            double cpu_sum = 0, wall_sum = 0;
            for (int r = 0; r < repeats[i]; ++r) {
                const Preparation prepared = pause_as_a_user_does();
                if (!settings[i]) {
                    prepare_cpu.push_back(prepared.cpu_ms);
                    prepare_wall.push_back(prepared.wall_ms);
                }
                Encoded e = encode(p, settings[i]);
                cpu_sum += prepared.cpu_on_path_ms + e.cpu_ms;
                wall_sum += prepared.wall_on_path_ms + e.wall_ms;
                out[i].file = std::move(e.file);
            }
            cpu[i].push_back(cpu_sum / repeats[i]);
            wall[i].push_back(wall_sum / repeats[i]);
        }
    }
    for (std::size_t i = 0; i < settings.size(); ++i) {
        out[i].cpu_ms = median(cpu[i]);
        out[i].wall_ms = median(wall[i]);
    }
    preparation.cpu_ms = prepare_cpu.empty() ? 0 : median(prepare_cpu);
    preparation.wall_ms = prepare_wall.empty() ? 0 : median(prepare_wall);
    return out;
}

std::string kind_of(const std::string& name) { return name.substr(0, name.find('-')); }

// Per kind of picture: the speed-ups against the defaults, cold and warm,
// the size ratios, and the stored settings' cold time against their warm.
struct KindFigures {
    std::vector<double> cold_speed, warm_speed, size, cold_over_warm;
};

std::string median_and_worst(const std::vector<double>& v, bool worst_is_largest, const char* unit) {
    const double worst = worst_is_largest ? *std::max_element(v.begin(), v.end()) : *std::min_element(v.begin(), v.end());
    return fmt::format("{:.2f}{} [{:.2f}{}]", median(v), unit, worst, unit);
}

int compare(const std::vector<Picture>& pictures, int runs) {
    std::printf("Processor time of one encode in ms, the median of %d runs (wall-clock time in brackets);\n"
                "cold: the first encode after a pause, with what the preparation adds past the quiet second;\n"
                "warm: repeated at once; prepare: the processor time (wall-clock) that the capture worker\n"
                "spends on making the codec ready in its quiet second; kept: the codec memory kept after an\n"
                "encode until the worker's idle release\n\n",
                runs);
    std::printf("%-24s %-9s %15s %15s %15s %15s %6s %6s %6s %15s %8s %9s %9s %6s\n", "picture", "stored",
                "default cold", "stored cold", "default warm", "stored warm", "cold", "warm", "c/w", "prepare",
                "kept MiB", "default B", "stored B", "size");
    std::map<std::string, KindFigures> kinds;
    std::vector<double> prepare_cpu, prepare_wall;
    bool exact = true;
    for (const Picture& p : pictures) {
        const std::vector<std::optional<dib::WebpEncoderSettings>> both{kCodecDefaults, std::nullopt};
        Timed preparation;
        const auto cold = measure_cold(p, both, runs, preparation);
        const auto warm = measure(p, both, runs);
        // What the program keeps after one picture, without the blocks
        // of the defaults' encodes.
        dib::release_kept_codec_memory();
        (void)encode(p, std::nullopt);
        (void)encode(p, std::nullopt);
        const double kept_mib = static_cast<double>(dib::kept_codec_memory().bytes) / (1 << 20);
        const auto used = dib::storage_encoder_for(p.rgb, 3);
        const double cold_speed = cold[0].cpu_ms / cold[1].cpu_ms;
        const double warm_speed = warm[0].cpu_ms / warm[1].cpu_ms;
        const double cold_over_warm = cold[1].cpu_ms / warm[1].cpu_ms;
        const double size = static_cast<double>(warm[1].file.size()) / static_cast<double>(warm[0].file.size());
        const bool same = decodes_exactly(p, warm[1].file) && cold[1].file == warm[1].file;
        exact = exact && same;
        const auto ms = [](const Timed& t) { return fmt::format("{:6.1f} ({:6.1f})", t.cpu_ms, t.wall_ms); };
        std::printf("%-24s %-9s %15s %15s %15s %15s %5.1fx %5.1fx %6.2f %15s %8.1f %9zu %9zu %6.3f%s\n",
                    p.name.c_str(), fmt::format("m{} q{}", used.method, used.quality).c_str(), ms(cold[0]).c_str(),
                    ms(cold[1]).c_str(), ms(warm[0]).c_str(), ms(warm[1]).c_str(), cold_speed, warm_speed,
                    cold_over_warm, ms(preparation).c_str(), kept_mib, warm[0].file.size(), warm[1].file.size(),
                    size, same ? "" : "  DECODES DIFFERENTLY");
        prepare_cpu.push_back(preparation.cpu_ms);
        prepare_wall.push_back(preparation.wall_ms);
        std::fflush(stdout);
        KindFigures& k = kinds[kind_of(p.name)];
        k.cold_speed.push_back(cold_speed);
        k.warm_speed.push_back(warm_speed);
        k.size.push_back(size);
        k.cold_over_warm.push_back(cold_over_warm);
    }
    std::printf("\nPer kind, median [worst]: speed against the defaults cold and warm, size against theirs,\n"
                "and the stored settings' cold encode against their warm one\n\n");
    std::printf("%-14s %3s %17s %17s %17s %17s\n", "kind", "n", "cold speed", "warm speed", "size", "cold/warm");
    for (const auto& [kind, k] : kinds) {
        std::printf("%-14s %3zu %17s %17s %17s %17s\n", kind.c_str(), k.size.size(),
                    median_and_worst(k.cold_speed, false, "x").c_str(),
                    median_and_worst(k.warm_speed, false, "x").c_str(), median_and_worst(k.size, true, "").c_str(),
                    median_and_worst(k.cold_over_warm, true, "").c_str());
    }
    std::printf("\nThe preparation in the quiet second, median [largest]: processor time %s, wall-clock %s\n",
                median_and_worst(prepare_cpu, true, " ms").c_str(), median_and_worst(prepare_wall, true, " ms").c_str());
    return exact ? 0 : 1;
}

// Every method with a range of qualities, or the settings given.
std::vector<dib::WebpEncoderSettings> grid_settings(const char* given) {
    std::vector<dib::WebpEncoderSettings> out;
    if (given == nullptr) {
        for (int method = 0; method <= 6; ++method) {
            for (const float quality : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) out.push_back({method, quality});
        }
        return out;
    }
    int method = 0;
    float quality = 0;
    int used = 0;
    while (std::sscanf(given, "%d:%f%n", &method, &quality, &used) == 2) {
        out.push_back({method, quality});
        given += used;
        if (*given == ',') ++given;
    }
    return out;
}

void grid(const std::vector<Picture>& pictures, const std::vector<dib::WebpEncoderSettings>& chosen, int runs) {
    std::vector<std::optional<dib::WebpEncoderSettings>> settings{kCodecDefaults};
    settings.insert(settings.end(), chosen.begin(), chosen.end());
    std::printf("%-24s %-9s %10s %10s %7s %6s\n", "picture", "settings", "default ms", "ms", "faster", "size");
    for (const Picture& p : pictures) {
        const auto m = measure(p, settings, runs);
        for (std::size_t i = 1; i < settings.size(); ++i) {
            std::printf("%-24s %-9s %10.1f %10.1f %6.1fx %6.3f\n", p.name.c_str(),
                        fmt::format("m{} q{}", settings[i]->method, settings[i]->quality).c_str(), m[0].cpu_ms,
                        m[i].cpu_ms, m[0].cpu_ms / m[i].cpu_ms,
                        static_cast<double>(m[i].file.size()) / static_cast<double>(m[0].file.size()));
        }
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool with_grid = false;
    bool traits_only = false;
    const char* given = nullptr;  // method:quality,…
    int runs = 5;
    std::optional<fs::path> folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--grid") == 0) {
            with_grid = true;
        } else if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
            with_grid = true;
            given = argv[++i];
        } else if (std::strcmp(argv[i], "--traits") == 0) {
            traits_only = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            folder = argv[i];
        }
    }
    if (!folder || !fs::is_directory(*folder)) {
        std::fprintf(stderr, "usage: webp_encode_bench [--runs N] [--grid | --settings M:Q,... | --traits] FOLDER-OF-PPM-PICTURES\n"
                             "(bench/images/make_pictures.sh makes the folder)\n");
        return 2;
    }
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(*folder)) {
        if (e.path().extension() == ".ppm") paths.push_back(e.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<Picture> pictures;
    for (const auto& path : paths) {
        auto p = read_ppm(path);
        if (!p) {
            std::fprintf(stderr, "%s: not a binary PPM picture\n", path.string().c_str());
            return 1;
        }
        pictures.push_back(std::move(*p));
    }
    if (traits_only) {
        for (const Picture& p : pictures) {
            const auto t = dib::picture_traits(p.rgb, 3);
            const auto used = dib::storage_encoder_for(p.rgb, 3);
            std::printf("%-24s repeats %.3f steps %.3f edges %.3f  m%d q%g\n", p.name.c_str(), t.repeats, t.steps,
                        t.edges, used.method, used.quality);
        }
        return 0;
    }
    dib::init_webp_codec();
    if (with_grid) {
        grid(pictures, grid_settings(given), runs);
        return 0;
    }
    return compare(pictures, runs);
}
