#pragma once

#include "utf/utf8.hpp"

namespace text {

using utf::append_utf8;
using utf::decode_utf8;
using utf::kReplacementCharacter;

}  // namespace text
