#pragma once

#include <cstdint>
#include <vector>

#include "images/webp_codec.hpp"

namespace store {

// The packed 32-bit BI_RGB bitmap that a stored WebP goes back to the
// clipboard as: a 40-byte header, then bottom-up rows of blue, green, red and
// alpha (0 for a picture without alpha, which readers take as opaque RGB).
std::vector<uint8_t> packed_dib_from_webp(const dib::DecodedWebp& image);

}  // namespace store
