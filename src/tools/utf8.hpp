#pragma once

#include "win/utf8.hpp"

namespace text {

using win::append_utf8;
using win::decode_utf8;
using win::kReplacementCharacter;

}  // namespace text
