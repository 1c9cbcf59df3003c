#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The program's own 32×32 pictures for the tree and the list rows, drawn in
// code so that no image file has to ship with the program.
namespace viewer {

enum class Picture : uint8_t { HistoryRoot, Folder, PinnedRoot, Text, Image, File, OtherData };

inline constexpr uint32_t kPictureSide = 32;

// Straight (not premultiplied) RGBA bytes, row by row from the top.
std::vector<uint8_t> picture_rgba(Picture picture);

}  // namespace viewer
