// The preview of long texts as its user meets it: the arrow keys in the list
// of a running TAVIN.exe onto a text of many lines (1,000,000 characters)
// and onto one paragraph of 65,536 characters (words and spaces, no line
// break), each between short texts. A Windows program, run by hand (under
// Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target preview_bench TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/viewer/preview_bench.exe [runs] [-- other\TAVIN.exe...])
//
// For this build and each other build given, in turns on the same folder:
// - whole: from the key onto a long text to its preview shown whole (the
//   text box showing, with every line of the text, nothing of it left to
//   paint) and quiet (so for 300 ms);
// - next key: a key pressed 40 ms after the key onto a long text, to the
//   list showing the row it selects, painted;
// - the show: the viewer hidden and shown again (as a second start or the
//   tray shows it) with a short text or the paragraph selected, to the window
//   drawn (shown, nothing of it left to paint), to the paragraph whole, and
//   to a key pressed once it is drawn taken (its row painted).
// The keys are posted to the list as the keyboard would give them. The box
// is watched without sending it anything until it shows, then its lines are
// counted every 25 ms (a message sent to the program is taken between two
// pieces of a long text, in either build).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/data_folder.hpp"
#include "runtime/elapsed.hpp"
#include "runtime/machine_load.hpp"
#include "runtime/messages.hpp"
#include "runtime/running_tavin.hpp"
#include "store/index_files.hpp"
#include "store/realistic_folder.hpp"
#include "viewer/viewer_state.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kListId = viewer::IDC_VIEWER_LIST, kTextPreviewId = viewer::IDC_VIEWER_TEXT_PREVIEW;

enum class Kind { Short, Lines, Paragraph };

// The rows, newest first: each long text between two short ones.
const Kind kRows[] = {Kind::Short, Kind::Lines, Kind::Short, Kind::Paragraph, Kind::Short,
                      Kind::Lines, Kind::Short, Kind::Paragraph, Kind::Short};
constexpr size_t kRowCount = std::size(kRows);

std::u16string text_of(Kind kind, size_t n, const bench::Vocabulary& words) {
    std::mt19937 rng(static_cast<uint32_t>(n * 7919 + 5));
    const std::u16string first = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + n)) + u"\r\n";
    if (kind == Kind::Short) return first + words.text(rng, 200);
    if (kind == Kind::Paragraph) {
        std::u16string text = words.text(rng, 65536);
        std::ranges::replace(text, u'\r', u' ');
        std::ranges::replace(text, u'\n', u' ');
        return text;
    }
    std::u16string text = first;
    text.reserve(1'000'000 + 128);
    while (text.size() < 1'000'000) text += words.text(rng, 62) + u"\r\n";
    text.resize(1'000'000);
    return text;
}

bench::HistoryFolder make_folder(const fs::path& folder, const fs::path& tavin) {
    static const bench::Vocabulary words;
    bench::HistoryFolder made;
    fs::create_directories(folder / "blobs");
    made.exe = folder / "TAVIN.exe";
    fs::copy_file(tavin, made.exe, fs::copy_options::overwrite_existing);
    for (size_t n = 0; n < kRowCount; ++n) {
        bench::MadeEntry entry;
        entry.meta.id = bench::history_entry_id(n);
        entry.meta.modified = 1.7e9 - static_cast<double>(n) * 37.0;
        bench::make_text_entry(entry, text_of(kRows[n], n, words));
        for (const auto& [name, bytes] : entry.files) {
            if (!bench::write_plain_file(folder / "blobs" / name, bytes)) {
                std::fprintf(stderr, "cannot write blobs\\%s\n", name.c_str());
                std::exit(1);
            }
        }
        made.entries.push_back(std::move(entry.meta));
    }
    made.config = "[general]\nshow_trayicon = false\n[history]\nmax = 100\n";
    made.reset();
    return made;
}

void press(HWND window, UINT key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

std::optional<LRESULT> send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, wparam, lparam, SMTO_BLOCK, 20000, &result)) return std::nullopt;
    return static_cast<LRESULT>(result);
}

struct Viewer {
    HWND list = nullptr, box = nullptr;

    // The box's line count while it shows with nothing left to paint.
    std::optional<LRESULT> whole_lines() const {
        if (!::IsWindowVisible(box) || ::GetUpdateRect(box, nullptr, FALSE)) return std::nullopt;
        const auto lines = send(box, EM_GETLINECOUNT);
        if (!lines || !::IsWindowVisible(box) || ::GetUpdateRect(box, nullptr, FALSE)) return std::nullopt;
        return lines;
    }

    // From `start` to the box shown with the same lines for 300 ms: the time
    // it first showed them (nothing when it never settles within 30 s).
    std::optional<double> until_quiet(Clock::time_point start) const {
        constexpr auto kQuiet = std::chrono::milliseconds(300);
        const auto until = start + std::chrono::seconds(30);
        std::optional<LRESULT> seen;
        Clock::time_point since;
        auto last_count = Clock::time_point{};
        while (Clock::now() < until) {
            const auto now = Clock::now();
            std::optional<LRESULT> lines;
            const bool shown = ::IsWindowVisible(box) && !::GetUpdateRect(box, nullptr, FALSE);
            if (shown && seen && now - last_count < std::chrono::milliseconds(25)) {
                lines = seen;
            } else if (shown) {
                lines = whole_lines();
                last_count = Clock::now();
            }
            if (!lines) {
                seen.reset();
            } else if (lines != seen) {
                seen = lines;
                since = now;
            } else if (Clock::now() - since >= kQuiet) {
                return bench::ms_between(start, since);
            }
            ::Sleep(1);
        }
        return std::nullopt;
    }

    // The viewer shown with nothing of it left to paint.
    bool drawn(HWND viewer) const {
        if (!::IsWindowVisible(viewer) || ::GetUpdateRect(viewer, nullptr, FALSE)) return false;
        for (HWND child = ::GetWindow(viewer, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) return false;
        return true;
    }
    std::optional<double> until_drawn(HWND viewer, Clock::time_point start) const {
        const auto until = start + std::chrono::seconds(30);
        while (Clock::now() < until) {
            if (drawn(viewer)) return bench::ms_between(start, Clock::now());
            ::Sleep(1);
        }
        return std::nullopt;
    }

    // The key's row selected and the list painted.
    std::optional<double> until_selected(Clock::time_point start, int row) const {
        const auto until = start + std::chrono::seconds(30);
        while (Clock::now() < until) {
            const auto selected = send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
            if (selected == row && !::GetUpdateRect(list, nullptr, FALSE)) return bench::ms_between(start, Clock::now());
            ::Sleep(1);
        }
        return std::nullopt;
    }
};

struct Samples {
    std::vector<double> lines, paragraph, next_key;
    std::vector<double> show_short, show_paragraph, show_whole, show_key;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::ranges::sort(v);
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void run_once(const bench::HistoryFolder& folder, const fs::path& exe, Samples& s) {
    folder.reset();
    bench::RunningTavin tavin(exe);
    if (!tavin.wait_ready(kRowCount, Clock::now() + std::chrono::seconds(60))) fail("TAVIN.exe did not get ready");
    Viewer v{::GetDlgItem(tavin.viewer(), kListId), ::GetDlgItem(tavin.viewer(), kTextPreviewId)};
    const auto home = [&] {
        press(v.list, VK_HOME);
        if (!v.until_selected(Clock::now(), 0) || !v.until_quiet(Clock::now())) fail("the first row did not show");
    };
    // Onto each row in turn, each preview awaited.
    home();
    for (size_t row = 1; row < kRowCount; ++row) {
        const auto start = Clock::now();
        press(v.list, VK_DOWN);
        const auto whole = v.until_quiet(start);
        if (!whole) fail("a preview never settled");
        if (kRows[row] == Kind::Lines) s.lines.push_back(*whole);
        if (kRows[row] == Kind::Paragraph) s.paragraph.push_back(*whole);
    }
    // The next key 40 ms after the key onto a long text.
    home();
    for (size_t row = 1; row + 1 < kRowCount; row += 2) {
        press(v.list, VK_DOWN);
        ::Sleep(40);
        const auto start = Clock::now();
        press(v.list, VK_DOWN);
        const auto selected = v.until_selected(start, static_cast<int>(row + 1));
        if (!selected) fail("the next key's row was never selected");
        s.next_key.push_back(*selected);
        if (!v.until_quiet(Clock::now())) fail("a preview never settled");
    }
    // Hidden with a row selected and shown again.
    HWND viewer = tavin.viewer();
    const auto select = [&](size_t row) {
        home();
        for (size_t r = 0; r < row; ++r) press(v.list, VK_DOWN);
        if (!v.until_selected(Clock::now(), static_cast<int>(row)) || !v.until_quiet(Clock::now()))
            fail("the row to show with did not settle");
    };
    const auto hide_and_show = [&] {
        ::ShowWindow(viewer, SW_HIDE);
        while (::IsWindowVisible(viewer)) ::Sleep(1);
        ::Sleep(300);
        const auto start = Clock::now();
        ::PostMessageW(viewer, app::WM_APP_SHOW_VIEWER, 0, 0);
        const auto drawn = v.until_drawn(viewer, start);
        if (!drawn) fail("the viewer was not drawn after the show");
        return std::pair{start, *drawn};
    };
    constexpr size_t kShortRow = 0, kParagraphRow = 3;
    select(kShortRow);
    s.show_short.push_back(hide_and_show().second);
    select(kParagraphRow);
    const auto [shown, drawn] = hide_and_show();
    s.show_paragraph.push_back(drawn);
    const auto whole = v.until_quiet(shown);
    if (!whole) fail("the paragraph never settled after the show");
    s.show_whole.push_back(*whole);
    const auto [shown_again, drawn_again] = hide_and_show();
    press(v.list, VK_DOWN);
    const auto key = v.until_selected(shown_again, static_cast<int>(kParagraphRow + 1));
    if (!key) fail("the key after the show was never taken");
    s.show_key.push_back(*key);
    (void)drawn_again;
    tavin.close();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = 5;
    std::vector<fs::path> exes;
    const fs::path root = fs::temp_directory_path() / ("tavin-preview-bench-" + std::to_string(::GetCurrentProcessId()));
    const auto folder = make_folder(root, app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe");
    exes.push_back(folder.exe);
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--") {
            for (int j = i + 1; j < argc; ++j) {
                exes.push_back(root / ("TAVIN-" + std::to_string(j - i) + ".exe"));
                fs::copy_file(argv[j], exes.back(), fs::copy_options::overwrite_existing);
            }
            break;
        }
        runs = std::max(1, _wtoi(argv[i]));
    }
    std::printf("the arrow keys onto long texts in TAVIN.exe's list: to the preview whole and quiet, and the next key\n"
                "40 ms later to its row painted (ms); this build first, then the others given, in turns\n");
    std::vector<Samples> samples(exes.size());
    const std::string load_before = bench::machine_load();
    for (int run = 0; run < runs; ++run) {
        for (size_t e = 0; e < exes.size(); ++e) run_once(folder, exes[e], samples[e]);
        std::printf("  run %d done (load %s)\n", run + 1, bench::machine_load().c_str());
    }
    std::printf("load %s to %s\n", load_before.c_str(), bench::machine_load().c_str());
    std::printf("%-28s %22s %22s %22s\n", "build", "1,000,000 in lines", "paragraph of 65,536", "next key");
    std::printf("%-28s %22s %22s %22s\n", "", "median / p90", "median / p90", "median / p90");
    for (size_t e = 0; e < exes.size(); ++e) {
        const auto& s = samples[e];
        std::printf("%-28s %10.0f / %9.0f %10.0f / %9.0f %10.0f / %9.0f\n", e == 0 ? "this build" : exes[e].filename().string().c_str(),
                    percentile(s.lines, 0.5), percentile(s.lines, 0.9), percentile(s.paragraph, 0.5),
                    percentile(s.paragraph, 0.9), percentile(s.next_key, 0.5), percentile(s.next_key, 0.9));
    }
    std::printf("\nthe viewer hidden and shown again (ms from the show)\n");
    std::printf("%-28s %22s %22s %22s %22s\n", "build", "drawn, short selected", "drawn, paragraph", "paragraph whole",
                "a key taken");
    for (size_t e = 0; e < exes.size(); ++e) {
        const auto& s = samples[e];
        std::printf("%-28s %10.0f / %9.0f %10.0f / %9.0f %10.0f / %9.0f %10.0f / %9.0f\n",
                    e == 0 ? "this build" : exes[e].filename().string().c_str(), percentile(s.show_short, 0.5),
                    percentile(s.show_short, 0.9), percentile(s.show_paragraph, 0.5), percentile(s.show_paragraph, 0.9),
                    percentile(s.show_whole, 0.5), percentile(s.show_whole, 0.9), percentile(s.show_key, 0.5),
                    percentile(s.show_key, 0.9));
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
