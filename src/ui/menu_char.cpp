/*
 * Answers WM_MENUCHAR for owner-drawn menus. It reads each item's state, type and data, and
 * collects the mnemonic of each enabled owner-drawn item under its position. It then hands that
 * list and the highlighted position to find_menu_char.
 */
#include <vector>

#include "ui/menu_messages.hpp"
#include "ui/menu_mnemonic.hpp"
#include "utf/surrogates.hpp"

namespace ui {

std::optional<LRESULT> on_menu_char(wchar_t typed, HMENU menu) {
    // A lone surrogate half can never match, since label_mnemonic never yields one, so the message
    // goes on to DefWindowProcW.
    if (utf::is_surrogate(typed)) return std::nullopt;
    const int count = ::GetMenuItemCount(menu);
    if (count <= 0) return std::nullopt;
    std::vector<std::optional<char32_t>> mnemonics(static_cast<std::size_t>(count));
    std::optional<std::size_t> highlighted;
    bool any_owner_drawn = false;
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
        const auto at = static_cast<std::size_t>(position);
        // Only the first highlighted position counts as the start of the search.
        if ((info.fState & MFS_HILITE) && !highlighted) highlighted = at;
        if (!(info.fType & MFT_OWNERDRAW)) continue;
        any_owner_drawn = true;
        // Separators, disabled items and items without an OwnerDrawItem keep an empty slot, so
        // slots still line up with menu positions.
        if ((info.fType & MFT_SEPARATOR) || (info.fState & (MFS_GRAYED | MFS_DISABLED)) || info.dwItemData == 0) {
            continue;
        }
        mnemonics[at] = label_mnemonic(reinterpret_cast<const OwnerDrawItem*>(info.dwItemData)->label);
    }
    // A menu of plain items only is left to DefWindowProcW.
    if (!any_owner_drawn) return std::nullopt;
    const MenuCharChoice choice = find_menu_char(mnemonics, highlighted, static_cast<char32_t>(typed));
    switch (choice.action) {
    case MenuCharAction::Execute: return MAKELRESULT(choice.position, MNC_EXECUTE);
    case MenuCharAction::Select: return MAKELRESULT(choice.position, MNC_SELECT);
    case MenuCharAction::Ignore: break;
    }
    // No match still gives a handled answer (MNC_IGNORE), not none.
    return MNC_IGNORE;
}

}  // namespace ui
