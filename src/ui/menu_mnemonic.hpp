#pragma once

// Mnemonic keys of owner-drawn menus. Windows does not look into the labels of
// owner-drawn items, so the owner answers WM_MENUCHAR from these rules. Labels
// are UTF-16 code units (wchar_t on Windows; the host build stores the same
// unit values in its wider wchar_t).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ui {

// A text shown as it is in a menu label: every "&" doubled, so that names of
// entries and folders never make mnemonics. UTF-8 in and out.
std::string escape_menu_label(std::string_view text);

// The lower case that mnemonics compare in: below U+00C0 only A–Z change,
// from U+00C0 up the Unicode simple lower-case mapping.
char32_t lower_menu_char(char32_t c);

// The character after the last single "&" of a label, lower-cased; "&&" is a
// literal ampersand. None when there is no such character or when it is a
// surrogate.
std::optional<char32_t> label_mnemonic(std::wstring_view label);

enum class MenuCharAction : std::uint8_t { Ignore, Execute, Select };

struct MenuCharChoice {
    MenuCharAction action = MenuCharAction::Ignore;
    std::size_t position = 0;
    friend bool operator==(const MenuCharChoice&, const MenuCharChoice&) = default;
};

// The item a typed character chooses, searching cyclically from the item
// after the highlighted one (from the first when none is highlighted): one
// match is executed; of several the first is only selected, so that repeated
// presses step through them. `mnemonics` holds one entry per item position,
// none for items that do not take part.
MenuCharChoice find_menu_char(std::span<const std::optional<char32_t>> mnemonics,
                              std::optional<std::size_t> highlighted, char32_t typed);

}  // namespace ui
