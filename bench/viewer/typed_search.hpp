#pragma once

// The search as its user meets it: keys typed into the search box of a
// running TAVIN.exe, each done when the list shows its new rows with nothing
// left to paint.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace bench {

// Runs `runs` rounds at each of the sizes, for this build and the other
// TAVIN.exe builds given in turns, and prints the figures; false when the
// program could not be driven.
bool typed_search(const size_t* sizes, size_t size_count, int runs, const std::vector<std::filesystem::path>& others);

// The first key right after start whose matches all lie past the entries'
// previews, over histories of long texts only: its whole answer against
// the reading of the texts it still had to read, on the search's threads, in
// the same run.
bool past_the_previews(const size_t* sizes, size_t size_count, int runs);

// How long after start the program has read every text ahead.
bool reading_ahead(const size_t* sizes, size_t size_count, int runs);

// The first key right after start, to its first rows and its whole answer,
// for this build and the other TAVIN.exe builds given, in turns on the same
// folders.
bool first_key_in_turns(const size_t* sizes, size_t size_count, int runs,
                        const std::vector<std::filesystem::path>& others);

// The first key after the viewer was hidden and shown again, every text
// read ahead before the hide, beside the first key right after start, to
// their first rows and whole answers, for this build and the other TAVIN.exe
// builds given, in turns on the same folders.
bool first_key_after_show(const size_t* sizes, size_t size_count, int runs,
                          const std::vector<std::filesystem::path>& others);

}  // namespace bench
