#pragma once

#include <array>
#include <cstdint>

#include <windows.h>
#include <commctrl.h>

#include "viewer/metrics.hpp"
#include "win/unique.hpp"

namespace viewer {

namespace detail {
inline void destroy_image_list(HIMAGELIST list) { ::ImageList_Destroy(list); }
inline void keep_stock_font(HFONT) {}
}  // namespace detail
using UniqueImageList = win::Unique<HIMAGELIST, &detail::destroy_image_list>;

// A font that is deleted unless it is the stock one.
struct ViewerFont {
    win::UniqueFont owned;
    HFONT stock = nullptr;
    HFONT get() const { return owned ? owned.get() : stock; }
};

// Everything of the viewer that depends on its DPI; replaced as a whole when
// the DPI changes.
struct ViewerDpiResources {
    uint32_t dpi = 96;
    ViewerFont font;
    ViewerFont bold_font;
    UniqueImageList tree_images;  // history root, folder, pinned root; empty when it failed
    win::UniqueIcon small_icon;
    win::UniqueIcon large_icon;
    ViewerMetrics metrics;
    bool stock = false;  // the system's message font could not be had
};

// Never fails: a part that cannot be made stays empty.
ViewerDpiResources create_dpi_resources(HWND window, uint32_t dpi);

// The row icons: text, image, file, other data, folder; null where it failed.
using RowIcons = std::array<win::UniqueIcon, 5>;
RowIcons create_row_icons();

}  // namespace viewer
