#pragma once

#include <functional>
#include <optional>

#include "hotkey/placement.hpp"

namespace hotkey {

using CaretFinder = std::function<std::optional<ScreenPoint>()>;

// Made on the caret worker's thread, inside its multithreaded COM apartment:
// the finder that asks UI Automation for the focused element's caret, with
// the automation object made once and kept by the finder. Nothing when the
// automation object cannot be made.
std::optional<CaretFinder> make_uia_caret_finder();

}  // namespace hotkey
