#pragma once

// What choosing a node of the viewer's tree, and emptying the search, cost
// the user-interface thread of a running TAVIN.exe, and what the copies that
// the idle viewer keeps for the first key hold.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace bench {

// Runs `runs` rounds at each of the sizes, for this build and the other
// TAVIN.exe builds given in turns, and prints the figures; false when the
// program could not be driven.
bool node_choice(const size_t* sizes, size_t size_count, int runs, const std::vector<std::filesystem::path>& others);

// In this process, over realistic histories of the sizes: the committed
// memory that the copies of every entry for the first key hold, and the
// time taken to take them.
void idle_copies(const size_t* sizes, size_t size_count);

}  // namespace bench
