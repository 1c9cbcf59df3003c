/*
 * Checks that leaves_lone_modifier is true exactly when Alt or Win is among the modifiers, with or
 * without Ctrl or Shift, and that modifier_mask is one press and release of kVkUnassigned.
 */
#include "hotkey/modifier_mask.hpp"

#include <gtest/gtest.h>

#include "hotkey/binding.hpp"

namespace {

using namespace hotkey;

TEST(ModifierMask, OnlyAltAndWinAreMasked) {
    struct Case {
        uint32_t modifiers;
        bool masked;
    };
    const Case cases[] = {
        {kModAlt, true},
        {kModWin, true},
        {kModControl | kModAlt, true},
        {kModShift | kModWin, true},
        {kModControl, false},
        {kModControl | kModShift, false},
        {0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifiers);
        EXPECT_EQ(leaves_lone_modifier(c.modifiers), c.masked);
    }
    // A key press that is let go at once: no key stays down.
    EXPECT_EQ(modifier_mask(), (std::array{KeyStroke{kVkUnassigned, false}, KeyStroke{kVkUnassigned, true}}));
}

}  // namespace
