/*
 * Times how the search's readers take in text files: each file is opened, read whole, closed and
 * folded, with every step's time added to a per-thread record. read_text_files hands the files out
 * to its threads and then adds up their records, along with the wall time.
 */
#pragma once

// Reading the search's texts as its readers do it: each file opened, read,
// closed and folded, on a number of threads taking the files in turn, with
// the time each step takes (summed over the threads) and the time for all.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "viewer_search/search_fold.hpp"

namespace bench {

struct TextReadSteps {
    // Microseconds summed over every file read into this record; bytes is the folded text's size,
    // not the file's.
    double open = 0, first_read = 0, close = 0, fold = 0;  // microseconds
    size_t bytes = 0;
};

struct TextReading {
    double wall_ms = 0;
    TextReadSteps sum;
};

inline double us_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

inline void read_text_file(const std::filesystem::path& path, search::FoldBuffer& fold, TextReadSteps& s) {
    using Clock = std::chrono::steady_clock;
    const auto a = Clock::now();
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const auto b = Clock::now();
    s.open += us_between(a, b);
    // A file that cannot be opened adds only to the open time and to no other step.
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    // The buffer takes the size reported after opening, and one ReadFile fills it; the bytes
    // actually got are not checked.
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    const auto c = Clock::now();
    s.first_read += us_between(b, c);
    ::CloseHandle(file);
    const auto d = Clock::now();
    s.close += us_between(c, d);
    s.bytes += fold.utf16(bytes).size();
    s.fold += us_between(d, Clock::now());
}

inline TextReading read_text_files(const std::vector<std::filesystem::path>& files, int threads) {
    using Clock = std::chrono::steady_clock;
    std::vector<TextReadSteps> steps(static_cast<size_t>(threads));
    // Threads claim the next index atomically, so each file is read exactly once, whichever thread
    // is free first.
    std::atomic<size_t> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Each thread keeps its own FoldBuffer and its own steps slot, so nothing needs
            // locking until the sums after join.
            search::FoldBuffer fold;
            for (size_t k; (k = next++) < files.size();) read_text_file(files[k], fold, steps[static_cast<size_t>(t)]);
        });
    for (auto& thread : pool) thread.join();
    TextReading out;
    // The wall time also covers starting and joining the threads.
    out.wall_ms = us_between(start, Clock::now()) / 1000;
    for (const auto& s : steps) {
        out.sum.open += s.open, out.sum.first_read += s.first_read, out.sum.close += s.close, out.sum.fold += s.fold;
        out.sum.bytes += s.bytes;
    }
    return out;
}

}  // namespace bench
