#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>

#include "images/image_error.hpp"

namespace ops {

// The 14-byte BITMAPFILEHEADER that makes a packed DIB (the bytes of a
// CF_DIB) a .bmp file when the DIB's bytes follow it unchanged. The DIB
// comes from another program, so the header is checked as far as the file
// header depends on it: the pixel offset is computed in 64 bits and a colour
// table or bit-field masks beyond the data are refused as corrupt, so no
// file pointing past its own end is handed to another program.
std::expected<std::array<uint8_t, 14>, dib::ImageError> bmp_file_header(std::span<const uint8_t> dib);

}  // namespace ops
