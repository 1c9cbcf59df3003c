#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "images/rgba_image.hpp"
#include "store/entry_id.hpp"
#include "store/store.hpp"

// What the tooltip of one pop-up menu entry shows, read from the store
// within fixed byte limits.
namespace menu_tooltip {

inline constexpr uint8_t kSourceHistory = 0;
inline constexpr uint8_t kSourcePinned = 1;

// The menu item's entry: where it lives and which it is.
struct TooltipItem {
    uint8_t source = kSourceHistory;
    store::EntryId id;
};

struct TooltipContent {
    std::optional<dib::RgbaImage> picture;  // fitted into 128 × 128
    std::string text;                       // clipped; empty for none
};

// The entry's picture (its thumbnail, else its bitmap when small enough) and
// its file list or else its text, clipped. Nothing when the entry is gone,
// the store's lock is poisoned, or there is neither picture nor text.
std::optional<TooltipContent> tooltip_content(store::Store& store, const TooltipItem& item, uint32_t max_chars,
                                              uint32_t max_lines);

}  // namespace menu_tooltip
