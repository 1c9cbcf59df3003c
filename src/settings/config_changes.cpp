/*
 * Derives from a configuration how many history entries it keeps, and compares two configurations
 * for the parts that must be switched while the program runs.
 */
#include "settings/config_changes.hpp"

#include "utf/saturating.hpp"

namespace settings {

uint32_t retention_limit(const config::Config& c) {
    const config::HistoryGroupingConfig& g = c.history.grouping;
    if (!g.enabled) return c.history.max;
    // For example, 20 visible items plus 5 folders of 10 items keeps 70. An overflow stops at the
    // largest 32-bit value instead of wrapping.
    return utf::saturating_add(g.visible_items, utf::saturating_mul(g.folders, g.items_per_folder));
}

ConfigChanges diff_config(const config::Config& before, const config::Config& after) {
    const config::HotkeyConfig& h0 = before.hotkey;
    const config::HotkeyConfig& h1 = after.hotkey;
    const config::HistoryGroupingConfig& g0 = before.history.grouping;
    const config::HistoryGroupingConfig& g1 = after.history.grouping;
    return {
        .hotkeys = h0.popup_menu != h1.popup_menu || h0.double_press_ctrl != h1.double_press_ctrl ||
                   h0.double_press_shift != h1.double_press_shift || h0.double_press_alt != h1.double_press_alt,
        .retention = retention_limit(before) != retention_limit(after),
        // Every grouping field counts, the on/off switch included.
        .grouping = g0 != g1,
    };
}

}  // namespace settings
