// Keys typed into the search box of a running TAVIN.exe over a realistic
// history (bench/store/realistic_history.hpp), each timed from the key to
// the list showing its new rows with nothing left to paint, less the search
// box's delay of 150 ms. The rows each key must bring are counted here, from
// the same blob files, so that a key is done only when its whole answer is
// shown; the first rows of an answer that is completed later are timed too.
//
// Four moments: the first key right after start (the list painted, the texts
// not read yet), the first key 60 s after start, the keys after the first of
// a word (later keys), and the keys after 20 new captures (the first of each
// word and the later ones apart). Only keys that change the number of rows
// are timed: otherwise nothing shows that the key is done, so typing a word
// stops there and the box is emptied (Ctrl+A, Backspace) before the next.
#include "typed_search.hpp"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/data_folder.hpp"
#include "runtime/locale_line.hpp"
#include "runtime/elapsed.hpp"
#include "runtime/machine_load.hpp"
#include "runtime/messages.hpp"
#include "runtime/clipboard_writes.hpp"
#include "runtime/running_tavin.hpp"
#include "store/entry_label.hpp"
#include "store/entry_rules.hpp"
#include "store/realistic_folder.hpp"
#include "tools/case_mapping.hpp"
#include "utf/wide.hpp"
#include "viewer_search/search_fold.hpp"
#include "viewer_search/search_match.hpp"
#include "viewer_search/search_request.hpp"
#include "text_reading.hpp"
#include "viewer/viewer_state.hpp"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSearchId = viewer::IDC_VIEWER_SEARCH;
constexpr int kSearchMarkId = viewer::IDC_VIEWER_SEARCH_MARK;
constexpr double kSearchDelayMs = 150;
constexpr size_t kCaptures = 20;
constexpr auto kLongWait = std::chrono::seconds(120);

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "typed search: %s\n", what);
    std::exit(1);
}

std::string utf8_of(const std::u16string& text) { return utf::narrow(std::wstring(text.begin(), text.end())); }

// What every entry can be found by, folded as the search folds it.
class Expected {
public:
    void add(const std::optional<std::string>& title, std::string folded_text) {
        entries_.push_back({title ? search::fold_text(*title) : std::string(), std::move(folded_text)});
    }

    size_t rows(const std::u16string& typed) const {
        const search::Needle needle(text::to_lower_utf8(utf8_of(typed)));
        return static_cast<size_t>(std::ranges::count_if(
            entries_, [&](const Entry& e) { return needle.found_in(e.title) || needle.found_in(e.text); }));
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string title, text;
    };
    std::vector<Entry> entries_;
};

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A running TAVIN.exe with its viewer painted.
class Tavin {
public:
    Tavin(const fs::path& exe, size_t rows) : tavin_(exe) {
        if (!tavin_.wait_ready(rows, tavin_.started() + kLongWait))
            fail("TAVIN.exe did not get ready with its history listed whole: trimmed at start?");
        search_ = ::GetDlgItem(tavin_.viewer(), kSearchId);
    }

    std::optional<size_t> painted_rows() const { return tavin_.painted_rows(); }

    // Hidden as closing the viewer hides it when the tray icon is shown.
    void hide() const {
        ::ShowWindow(tavin_.viewer(), SW_HIDE);
        const auto until = Clock::now() + kLongWait;
        while (::IsWindowVisible(tavin_.viewer())) {
            if (Clock::now() > until) fail("the viewer did not hide");
            ::Sleep(1);
        }
    }

    // Shown again as a second start, or the tray's command, shows it; the
    // time until it shows its list whole again (ms).
    double show_again(size_t rows) {
        const auto start = Clock::now();
        DWORD_PTR ignored = 0;
        if (!::SendMessageTimeoutW(tavin_.viewer(), app::WM_APP_SHOW_VIEWER, 0, 0, SMTO_NORMAL, 30000, &ignored) ||
            !tavin_.wait_ready(rows, start + kLongWait))
            fail("the viewer did not show its history again");
        return ms_between(start, Clock::now());
    }
    bool wait_rows(size_t rows, Clock::time_point until) const { return tavin_.wait_rows(rows, until); }

    void type(char16_t unit) const { ::PostMessageW(search_, WM_CHAR, unit, 1); }

    // Ctrl+A and Backspace, waiting for the whole history to be listed.
    void clear(size_t history) const {
        ::PostMessageW(search_, EM_SETSEL, 0, -1);
        type(u'\b');
        if (!wait_rows(history, Clock::now() + kLongWait)) fail("the emptied search did not list the history");
    }

    // Types one key and times it: until the first answer's rows (the count
    // changed) and until the whole answer (the count expected and the mark
    // of the reading gone), looking every `poll`.
    struct Key {
        double rows_ms, complete_ms;
    };
    Key time_key(char16_t unit, size_t before, size_t expected, DWORD poll = 1) const {
        const auto start = Clock::now();
        type(unit);
        std::optional<Clock::time_point> rows_at;
        const auto until = start + kLongWait;
        while (Clock::now() < until) {
            const auto rows = painted_rows();
            const auto now = Clock::now();
            if (rows && *rows != before && !rows_at) rows_at = now;
            // An answer given before every text was read may show every
            // row already; it is whole once the mark of the reading goes.
            if (rows == expected && !reading()) {
                if (!rows_at) rows_at = now;
                const double complete = ms_between(start, now) - kSearchDelayMs;
                return {ms_between(start, *rows_at) - kSearchDelayMs, complete};
            }
            ::Sleep(poll);
        }
        fail("a key was not answered in time");
    }

    // Whether the viewer shows that its search is still reading texts.
    bool reading() const {
        HWND mark = ::GetDlgItem(tavin_.viewer(), kSearchMarkId);
        return mark && ::IsWindowVisible(mark);
    }

    double private_mb() const {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (!::GetProcessMemoryInfo(tavin_.process(), &counters, sizeof counters)) return 0;
        return static_cast<double>(counters.PagefileUsage) / 1e6;
    }

private:
    RunningTavin tavin_;
    HWND search_ = nullptr;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Samples {
    std::vector<double> start_rows, start_complete, minute, later, captured_first, captured_later;
    std::vector<double> memory_mb;
};

// Types each word key by key from an empty box while the rows change; the
// first key goes to `first`, the others to `later`.
void type_words(const Tavin& tavin, const Expected& expected, const std::vector<std::u16string>& words, size_t history,
                std::vector<double>* first, std::vector<double>& later) {
    for (const auto& word : words) {
        size_t shown = history;
        for (size_t k = 0; k < word.size(); ++k) {
            const size_t want = expected.rows(word.substr(0, k + 1));
            if (want == shown) break;
            const auto key = tavin.time_key(word[k], shown, want);
            if (k == 0) {
                if (first) first->push_back(key.complete_ms);
            } else {
                later.push_back(key.complete_ms);
            }
            shown = want;
        }
        tavin.clear(history);
    }
}

// The history folder of one size, with what each query must find in it.
struct Folder {
    HistoryFolder files;
    Expected expected;

    const fs::path& exe() const { return files.exe; }
    void reset() const { files.reset(); }
};

Folder make_folder(const fs::path& root, size_t entries, FolderEntries kind = FolderEntries::Realistic) {
    Folder folder;
    // Room for the captures: the history is kept whole, never trimmed.
    folder.files = make_history_folder(root / std::to_string(entries), app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe",
                                       entries,
                                       "[general]\nshow_trayicon = false\n[history]\nmax = " +
                                           std::to_string(entries + 10 * kCaptures) + "\n",
                                       kind);
    for (const auto& meta : folder.files.entries) {
        std::string text;
        if (const auto* blob = search::text_blob_of(meta))
            text = search::fold_utf16(read_file(folder.exe().parent_path() / "blobs" / *blob));
        folder.expected.add(meta.title, std::move(text));
    }
    return folder;
}

void run_once(const Folder& folder, const fs::path& exe, size_t history, const std::vector<std::u16string>& words,
              Samples& s) {
    {
        folder.reset();
        Tavin tavin(exe, history);
        const std::u16string first = words[1].substr(0, 1);
        const auto key = tavin.time_key(first[0], history, folder.expected.rows(first));
        s.start_rows.push_back(key.rows_ms);
        s.start_complete.push_back(key.complete_ms);
    }
    folder.reset();
    Tavin tavin(exe, history);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    const std::u16string first = words[2].substr(0, 1);
    s.minute.push_back(tavin.time_key(first[0], history, folder.expected.rows(first)).complete_ms);
    s.memory_mb.push_back(tavin.private_mb());
    tavin.clear(history);
    type_words(tavin, folder.expected, words, history, nullptr, s.later);

    // Captures that hold the typed words among others.
    Expected after = folder.expected;
    static const Vocabulary vocabulary;
    std::mt19937 rng(static_cast<uint32_t>(s.minute.size()));
    for (size_t c = 0; c < kCaptures; ++c) {
        std::u16string text = vocabulary.text(rng, 40 + rng() % 400) + u" " + words[c % words.size()];
        text += u" " + std::u16string(u"run ") + static_cast<char16_t>(u'0' + s.minute.size()) +
                static_cast<char16_t>(u'a' + c);  // never the same text twice
        put_text_on_clipboard(text);
        if (!tavin.wait_rows(history + c + 1, Clock::now() + kLongWait)) fail("a capture did not arrive");
        after.add(std::nullopt, search::fold_text(utf8_of(text)));
    }
    type_words(tavin, after, words, history + kCaptures, &s.captured_first, s.captured_later);
}

void print_row(const char* what, const std::vector<double>& v) {
    std::printf("    %-34s %8.1f %8.1f %8.1f   (%zu keys)\n", what, percentile(v, 0.5), percentile(v, 0.9),
                percentile(v, 1.0), v.size());
}

// The folder of this run's histories. A run that was interrupted leaves
// its folder, whose name (from the process id, which Wine hands out again)
// may come back: it is emptied first, and when something of it cannot go
// (a TAVIN.exe of that run still running there) another name is taken.
fs::path fresh_root() {
    const fs::path base = fs::temp_directory_path() / ("tavin-typed-search-" + std::to_string(::GetCurrentProcessId()));
    fs::path root = base;
    for (int n = 2;; ++n) {
        std::error_code error;
        fs::remove_all(root, error);
        if (!fs::exists(root, error)) return root;
        std::printf("(%s is still in use; this run takes another folder)\n", root.string().c_str());
        root = base.string() + "-" + std::to_string(n);
    }
}

// Runs `body` on a folder of each size in turn, each removed after it.
void each_size(const size_t* sizes, size_t size_count, FolderEntries kind,
               const std::function<void(size_t entries, const Folder& folder)>& body) {
    const fs::path root = fresh_root();
    for (size_t i = 0; i < size_count; ++i) {
        body(sizes[i], make_folder(root, sizes[i], kind));
        std::error_code ignored;
        fs::remove_all(root / std::to_string(sizes[i]), ignored);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

uint64_t file_time_now() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

uint64_t file_time(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// The texts as never read: the file system marks the first reading of a
// file written since its last one (Linux's relatime, which Wine passes on)
// with its time, so the texts read after a moment can be told afterwards.
// That marking is a write of the file's record, which the first reading
// pays: the texts are marked unread again before they are read for the
// comparison, which pays it as the search did.
void mark_unread(const std::vector<fs::path>& texts) {
    FILETIME long_ago{};
    const uint64_t days_ago = file_time_now() - 2ULL * 86400 * 10000000;
    long_ago.dwLowDateTime = static_cast<DWORD>(days_ago);
    long_ago.dwHighDateTime = static_cast<DWORD>(days_ago >> 32);
    for (const auto& text : texts) {
        HANDLE file = ::CreateFileW(text.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE || !::SetFileTime(file, nullptr, &long_ago, nullptr)) fail("cannot mark a text unread");
        ::CloseHandle(file);
    }
}

std::vector<fs::path> text_files(const Folder& folder) {
    std::vector<fs::path> texts;
    for (const auto& meta : folder.files.entries) {
        if (const auto* text = search::text_blob_of(meta)) texts.push_back(folder.exe().parent_path() / "blobs" / utf::widen(*text));
    }
    return texts;
}

void mark_unread(const Folder& folder) { mark_unread(text_files(folder)); }

// The blob files first read at `since` or later.
std::vector<fs::path> read_since(const Folder& folder, uint64_t since) {
    std::vector<fs::path> read;
    const fs::path blobs = folder.exe().parent_path() / "blobs";
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileExW((blobs / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) fail("cannot list the blobs");
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && file_time(found.ftLastAccessTime) >= since)
            read.push_back(blobs / found.cFileName);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return read;
}

// Waits until every one of `texts` has been read since `since`, looking
// every 250 ms, or until `until`; how many were read.
size_t wait_texts_read(const Folder& folder, const std::vector<fs::path>& texts, uint64_t since,
                       Clock::time_point until) {
    std::unordered_set<std::wstring> wanted;
    for (const auto& text : texts) wanted.insert(text.filename().wstring());
    for (;;) {
        const auto read = static_cast<size_t>(std::ranges::count_if(
            read_since(folder, since), [&](const fs::path& p) { return wanted.contains(p.filename().wstring()); }));
        if (read >= texts.size() || Clock::now() >= until) return read;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

// The texts of a folder that every build reads ahead, and those whose
// previews hold them whole, which some builds never read: they take the
// preview for the text.
struct TextsAhead {
    std::vector<fs::path> read, whole;
};

TextsAhead texts_ahead(const Folder& folder) {
    TextsAhead texts;
    for (const auto& meta : folder.files.entries) {
        const auto* text = store::first_format_named(meta, text::kUnicodeTextFormat);
        if (!text) continue;
        const auto path = folder.exe().parent_path() / "blobs" / utf::widen(text->blob);
        (store::preview_is_whole_text(meta.preview, *text) ? texts.whole : texts.read).push_back(path);
    }
    return texts;
}

// Waits until the reading ahead is over: every text that every build reads
// ahead has been read since `since`, and the texts held whole by their
// previews too, or no text for `still`; or until `until`. How many of each
// were read.
std::pair<size_t, size_t> wait_reading_ahead(const Folder& folder, const TextsAhead& texts, uint64_t since,
                                             std::chrono::seconds still, Clock::time_point until) {
    std::unordered_map<std::wstring, bool> whole;  // by file name
    for (const auto& text : texts.read) whole.emplace(text.filename().wstring(), false);
    for (const auto& text : texts.whole) whole.emplace(text.filename().wstring(), true);
    std::pair<size_t, size_t> read{0, 0};
    auto last_read = Clock::now();
    for (;;) {
        std::pair<size_t, size_t> now_read{0, 0};
        for (const auto& path : read_since(folder, since)) {
            if (const auto it = whole.find(path.filename().wstring()); it != whole.end())
                ++(it->second ? now_read.second : now_read.first);
        }
        const auto now = Clock::now();
        if (now_read != read) last_read = now;
        read = now_read;
        if (read.first >= texts.read.size() && (read.second >= texts.whole.size() || now - last_read >= still))
            return read;
        if (now >= until) return read;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

// The copies of the builds run in turns on a folder: its own (this build's),
// then one of each other build beside it.
std::vector<fs::path> builds_in(const Folder& folder, const std::vector<fs::path>& others) {
    std::vector<fs::path> exes{folder.exe()};
    for (size_t i = 0; i < others.size(); ++i) {
        exes.push_back(folder.exe().parent_path() / ("TAVIN-" + std::to_string(i + 1) + ".exe"));
        fs::copy_file(others[i], exes.back(), fs::copy_options::overwrite_existing);
    }
    return exes;
}

std::string build_name(size_t e, const std::vector<fs::path>& others) {
    return e == 0 ? "this build" : others[e - 1].string();
}

// "median (fastest-slowest)".
std::string median_and_range(const std::vector<double>& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%7.0f (%3.0f-%3.0f)", percentile(v, 0.5), percentile(v, 0.0), percentile(v, 1.0));
    return text;
}

}  // namespace

bool past_the_previews(const size_t* sizes, size_t size_count, int runs) {
    constexpr DWORD kPastPoll = 10;
    constexpr int kReaders = 2;  // the threads the search reads its texts on
    const std::u16string key(1, kPastThePreviews);
    std::printf("the first key right after start, its matches past the previews: long texts only (250 to 4,000\n"
                "characters), one in ten holding the key's character after its 200th; the key's whole answer\n"
                "(to the rows painted, less the 150 ms delay) against reading the texts it read, on %d threads (ms)\n",
                kReaders);
    print_locale_line();
    std::printf("%8s %6s %10s %10s %8s %8s   %s\n", "entries", "rows", "texts read", "answer", "reading", "ratio",
                "load");
    each_size(sizes, size_count, FolderEntries::LongTexts, [&](size_t n, const Folder& folder) {
        const size_t rows = folder.expected.rows(key);
        for (int run = 0; run < runs; ++run) {
            mark_unread(folder);
            folder.reset();
            double answer_ms = 0;
            uint64_t searched_at = 0;
            {
                Tavin tavin(folder.exe(), n);
                // The search begins after the search box's delay: what was
                // read before that was read ahead of it.
                searched_at = file_time_now() + static_cast<uint64_t>(kSearchDelayMs * 10000);
                // Each look is a message to the program and rounds through
                // Wine's server, which the reading of the texts waits for:
                // looked at every 1 ms, the program would read more slowly.
                answer_ms = tavin.time_key(key[0], n, rows, kPastPoll).complete_ms;
            }
            const auto texts = read_since(folder, searched_at);
            mark_unread(texts);
            const double reading_ms = read_text_files(texts, kReaders).wall_ms;
            std::printf("%8zu %6zu %10zu %10.0f %8.0f %8.2f   %s\n", n, rows, texts.size(), answer_ms, reading_ms,
                        reading_ms > 0 ? answer_ms / reading_ms : 0.0, machine_load().c_str());
            std::fflush(stdout);
        }
    });
    return true;
}

bool reading_ahead(const size_t* sizes, size_t size_count, int runs) {
    std::printf("the reading ahead of every text after start, from starting TAVIN.exe to its last text file read\n"
                "(told by the file system's marks of each file's first reading, looked at every 250 ms), and to\n"
                "its list painted (ms)\n");
    each_size(sizes, size_count, FolderEntries::Realistic, [&](size_t n, const Folder& folder) {
        const auto texts = text_files(folder);
        for (int run = 0; run < runs; ++run) {
            mark_unread(texts);
            folder.reset();
            const uint64_t since = file_time_now();
            const auto start = Clock::now();
            Tavin tavin(folder.exe(), n);
            const double ready_ms = ms_between(start, Clock::now());
            const size_t read = wait_texts_read(folder, texts, since, start + kLongWait);
            std::printf("%8zu entries: %zu of %zu texts read %8.0f ms after start (list painted at %.0f ms; load %s)\n",
                        n, read, texts.size(), ms_between(start, Clock::now()), ready_ms, machine_load().c_str());
            std::fflush(stdout);
        }
    });
    return true;
}

bool first_key_in_turns(const size_t* sizes, size_t size_count, int runs, const std::vector<fs::path>& others) {
    static const Vocabulary vocabulary;
    // The first key of typed_search's first key right after start.
    const std::u16string key = vocabulary.word(4).substr(0, 1);
    std::printf("the first key right after start, to its first rows and its whole answer painted, less the 150 ms\n"
                "delay (ms), this build and the others given, in turns on the same folders\n");
    print_locale_line();
    each_size(sizes, size_count, FolderEntries::Realistic, [&](size_t n, const Folder& folder) {
        const auto exes = builds_in(folder, others);
        const size_t rows = folder.expected.rows(key);
        std::vector<std::vector<double>> first(exes.size()), whole(exes.size());
        const std::string load_before = machine_load();
        for (int run = 0; run < runs; ++run) {
            for (size_t e = 0; e < exes.size(); ++e) {
                folder.reset();
                Tavin tavin(exes[e], n);
                const auto timed = tavin.time_key(key[0], n, rows);
                first[e].push_back(timed.rows_ms);
                whole[e].push_back(timed.complete_ms);
            }
        }
        std::printf("\n%zu entries, %zu rows (load %s to %s)\n", n, rows, load_before.c_str(), machine_load().c_str());
        std::printf("    %-40s %16s %16s\n", "build", "rows: median", "whole: median");
        for (size_t e = 0; e < exes.size(); ++e) {
            std::printf("    %-40s %s %s\n", build_name(e, others).c_str(), median_and_range(first[e]).c_str(),
                        median_and_range(whole[e]).c_str());
        }
        std::fflush(stdout);
    });
    return true;
}

bool first_key_after_show(const size_t* sizes, size_t size_count, int runs, const std::vector<fs::path>& others) {
    // A user who hides the viewer and shows it again some time later.
    constexpr auto kHidden = std::chrono::seconds(2);
    // What the reading ahead still does with the last text once its file is
    // read (folding it, keeping it) is over by then.
    constexpr auto kSettle = std::chrono::seconds(2);
    constexpr auto kReadingLimit = std::chrono::seconds(300);
    // Some builds never read the texts that their previews hold whole.
    constexpr auto kNothingRead = std::chrono::seconds(3);
    const std::u16string key = u"e";
    std::printf("the first key after the viewer was hidden and shown again, every text read ahead before the hide,\n"
                "beside the first key right after start (each in a TAVIN.exe of its own, so that no answer of the\n"
                "one is at hand for the other): the key \"e\", which the previews hold, over long texts (250 to 4,000\n"
                "characters, their previews holding only their beginnings) and, one entry in ten, short Japanese\n"
                "texts that it does not find; to the first rows and the whole answer painted, less the 150 ms\n"
                "delay (ms), this build and the others given, in turns on the same folders\n");
    print_locale_line();
    each_size(sizes, size_count, FolderEntries::LongAndJapaneseTexts, [&](size_t n, const Folder& folder) {
        const auto exes = builds_in(folder, others);
        const auto texts = text_files(folder);
        const auto ahead = texts_ahead(folder);
        const size_t rows = folder.expected.rows(key);
        struct Figures {
            std::vector<double> start_rows, start_whole, shown, shown_rows, shown_whole;
        };
        std::vector<Figures> f(exes.size());
        const std::string load_before = machine_load();
        std::printf("\n%zu entries, %zu texts (%zu of them held whole by their previews), the key finds %zu (load %s)\n",
                    n, texts.size(), ahead.whole.size(), rows, load_before.c_str());
        std::fflush(stdout);
        for (int run = 0; run < runs; ++run) {
            for (size_t e = 0; e < exes.size(); ++e) {
                {
                    folder.reset();
                    Tavin tavin(exes[e], n);
                    const auto timed = tavin.time_key(key[0], n, rows);
                    f[e].start_rows.push_back(timed.rows_ms);
                    f[e].start_whole.push_back(timed.complete_ms);
                }
                mark_unread(texts);
                folder.reset();
                const uint64_t since = file_time_now();
                const auto start = Clock::now();
                Tavin tavin(exes[e], n);
                const auto [read, whole] = wait_reading_ahead(folder, ahead, since, kNothingRead, start + kReadingLimit);
                const double read_s = ms_between(start, Clock::now()) / 1000;
                std::this_thread::sleep_for(kSettle);
                tavin.hide();
                std::this_thread::sleep_for(kHidden);
                f[e].shown.push_back(tavin.show_again(n));
                const auto timed = tavin.time_key(key[0], n, rows);
                f[e].shown_rows.push_back(timed.rows_ms);
                f[e].shown_whole.push_back(timed.complete_ms);
                std::printf("  run %d, %s: read ahead %zu of %zu texts and %zu of the %zu held whole by their "
                            "previews %.1f s after start%s; after start %.0f / %.0f, after the show %.0f / %.0f (load %s)\n",
                            run + 1, build_name(e, others).c_str(), read, ahead.read.size(), whole, ahead.whole.size(),
                            read_s, read < ahead.read.size() ? " (NOT ALL: the hide came before the reading ended)" : "",
                            f[e].start_rows.back(), f[e].start_whole.back(), timed.rows_ms, timed.complete_ms,
                            machine_load().c_str());
                std::fflush(stdout);
            }
        }
        std::printf("%zu entries (load %s to %s)\n", n, load_before.c_str(), machine_load().c_str());
        std::printf("    %-40s %16s %16s %16s %16s %16s\n", "build", "start: rows", "start: whole", "shown again",
                    "shown: rows", "shown: whole");
        for (size_t e = 0; e < exes.size(); ++e) {
            std::printf("    %-40s %s %s %s %s %s\n", build_name(e, others).c_str(),
                        median_and_range(f[e].start_rows).c_str(), median_and_range(f[e].start_whole).c_str(),
                        median_and_range(f[e].shown).c_str(), median_and_range(f[e].shown_rows).c_str(),
                        median_and_range(f[e].shown_whole).c_str());
        }
        std::fflush(stdout);
    });
    return true;
}

bool typed_search(const size_t* sizes, size_t size_count, int runs, const std::vector<fs::path>& others) {
    static const Vocabulary vocabulary;
    // Words of several frequencies, Latin and Japanese, and one found nowhere.
    const std::vector<std::u16string> words{vocabulary.word(3),    vocabulary.word(4),    vocabulary.word(150),
                                            vocabulary.word(151),  vocabulary.word(2400), vocabulary.word(9001),
                                            vocabulary.word(18000), u"zzqx"};
    std::printf("keys typed into TAVIN.exe's search box, to the rows painted, less the 150 ms delay (ms), this\n"
                "build and the others given, in turns on the same folders\n");
    print_locale_line();
    each_size(sizes, size_count, FolderEntries::Realistic, [&](size_t n, const Folder& folder) {
        std::printf("\n%zu entries (load %s)\n", n, machine_load().c_str());
        std::fflush(stdout);
        const auto exes = builds_in(folder, others);
        std::vector<Samples> s(exes.size());
        for (int run = 0; run < runs; ++run) {
            for (size_t e = 0; e < exes.size(); ++e) {
                run_once(folder, exes[e], n, words, s[e]);
                std::printf("  run %d of %s done (load %s)\n", run + 1, build_name(e, others).c_str(),
                            machine_load().c_str());
                std::fflush(stdout);
            }
        }
        for (size_t e = 0; e < exes.size(); ++e) {
            std::printf("  %s\n    %-34s %8s %8s %8s\n", build_name(e, others).c_str(), "", "median", "p90", "slowest");
            print_row("first key right after start: rows", s[e].start_rows);
            print_row("  and the rows complete", s[e].start_complete);
            print_row("first key 60 s after start", s[e].minute);
            print_row("later keys", s[e].later);
            print_row("after 20 captures: first keys", s[e].captured_first);
            print_row("after 20 captures: later keys", s[e].captured_later);
            std::printf("    TAVIN.exe private bytes 60 s after start: %.0f MB (median)\n", percentile(s[e].memory_mb, 0.5));
        }
        std::printf("  load at the end: %s\n", machine_load().c_str());
        std::fflush(stdout);
    });
    return true;
}

}  // namespace bench
