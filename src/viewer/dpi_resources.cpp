/*
 * Builds the viewer's per-DPI fonts, tree image list, program icons and layout metrics, plus its
 * row icons. create_dpi_resources asks for the system message font at the given DPI. If either
 * font cannot be made, it falls back to the stock GUI font for both. It then measures both fonts'
 * heights to derive the metrics. Built-in pictures become icons through their RGBA data.
 */
#include "viewer/dpi_resources.hpp"

#include "ui/builtin_icons.hpp"
#include "ui/rgba_bitmaps.hpp"
#include "viewer/layout.hpp"

namespace viewer {

namespace {

// The layout of NONCLIENTMETRICSW that the DPI-aware query expects, whatever
// the headers' idea of the structure's size.
constexpr UINT kNonClientMetricsSize = 504;

win::UniqueIcon picture_icon(ui::BuiltinIcon picture) {
    auto icon = ui::icon_from_rgba(ui::builtin_icon(picture));
    // A failed conversion yields an empty icon, which each caller checks or keeps as null.
    return icon ? std::move(*icon) : win::UniqueIcon{};
}

uint32_t text_height(HWND window, HFONT font) {
    win::WindowDc dc(window);
    if (!dc) return 0;
    win::SelectGuard selected(dc.get(), font);
    TEXTMETRICW metrics{};
    const bool ok = ::GetTextMetricsW(dc.get(), &metrics);
    // A height of 0 means unknown: no window DC, failed text metrics, or a height that is not
    // positive.
    return ok && metrics.tmHeight > 0 ? static_cast<uint32_t>(metrics.tmHeight) : 0;
}

UniqueImageList tree_image_list(uint32_t dpi) {
    const int side = scale(16, dpi);
    UniqueImageList list(::ImageList_Create(side, side, ILC_COLOR32, 3, 0));
    if (!list) return {};
    // Icons are appended in the order history, folder, pin, so their indices are 0, 1 and 2. Any
    // failure discards the whole list rather than leaving it partly filled.
    for (ui::BuiltinIcon p : {ui::BuiltinIcon::History, ui::BuiltinIcon::Folder, ui::BuiltinIcon::Pin}) {
        auto icon = picture_icon(p);
        if (!icon || ::ImageList_ReplaceIcon(list.get(), -1, icon.get()) < 0) return {};
    }
    return list;
}

win::UniqueIcon program_icon(int metric, uint32_t dpi) {
    const int side = ::GetSystemMetricsForDpi(metric, dpi);
    // The import library lacks the version-6 export; the loaded module has it.
    using ScaleDown = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
    auto load = controls ? reinterpret_cast<ScaleDown>(
                               reinterpret_cast<void*>(::GetProcAddress(controls, "LoadIconWithScaleDown")))
                         : nullptr;
    HICON icon = nullptr;
    // Loads icon resource 1 of the executable scaled down to side by side pixels. A missing export
    // or a failed load gives an empty icon.
    if (!load || FAILED(load(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), side, side, &icon))) return {};
    return win::UniqueIcon(icon);
}

}  // namespace

ViewerDpiResources create_dpi_resources(HWND window, uint32_t dpi) {
    ViewerDpiResources r;
    r.dpi = dpi;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0, dpi)) {
        r.font.owned = win::UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
        LOGFONTW bold = metrics.lfMessageFont;
        bold.lfWeight = FW_BOLD;
        r.bold_font.owned = win::UniqueFont(::CreateFontIndirectW(&bold));
    }
    // Both fonts switch together, so the pair never mixes the system font with the stock one.
    // Resetting them deletes any font that was made. The stock font is held only as stock and is
    // never deleted.
    if (!r.font.owned || !r.bold_font.owned) {
        r.font = {};
        r.bold_font = {};
        r.font.stock = r.bold_font.stock = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        r.stock = true;
    }
    r.tree_images = tree_image_list(dpi);
    r.small_icon = program_icon(SM_CXSMICON, dpi);
    r.large_icon = program_icon(SM_CXICON, dpi);
    // The metrics come last because they depend on heights measured with the final fonts.
    r.metrics = viewer_metrics(dpi, text_height(window, r.bold_font.get()), text_height(window, r.font.get()));
    return r;
}

RowIcons create_row_icons() {
    return {picture_icon(ui::BuiltinIcon::Text), picture_icon(ui::BuiltinIcon::Image), picture_icon(ui::BuiltinIcon::File),
            picture_icon(ui::BuiltinIcon::Data), picture_icon(ui::BuiltinIcon::Folder)};
}

}  // namespace viewer
