#pragma once

#include "settings/field_tables.hpp"

namespace settings {

// The page that Ctrl+Tab (or Ctrl+Shift+Tab, `backwards`) turns to from the
// selected one, wrapping around; -1 (none selected) counts as before the
// first page.
constexpr int switched_page(int current, bool backwards) {
    const int step = backwards ? page_count - 1 : 1;
    return ((current + step) % page_count + page_count) % page_count;
}

}  // namespace settings
