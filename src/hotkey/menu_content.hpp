#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/config.hpp"
#include "store/entry_label.hpp"
#include "store/grouping.hpp"
#include "store/records.hpp"
#include "store/store.hpp"

// What one pop-up menu shows, copied out of the store while its lock is held
// so that the menu is built and tracked without it.
namespace hotkey {

// Full: the hot key, the tray and the double press "menu"; the two others
// are double-press actions.
enum class MenuKind : uint8_t { Full = 0, PinnedOnly = 1, HistoryOnly = 2 };

// The built-in icon of an entry without a thumbnail.
using MenuIcon = store::EntryIcon;

inline constexpr uint8_t kSourceHistory = 0;
inline constexpr uint8_t kSourcePinned = 1;

// One choosable entry; its menu id is its index in the content's entries + 1.
struct MenuEntry {
    std::string label;                      // not yet numbered or escaped
    std::optional<std::string> thumb_name;  // of the first saved format that has one; read as its item is made
    store::EntryId id;
    uint8_t source = kSourceHistory;
    MenuIcon icon = MenuIcon::Other;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

struct MenuNode;

struct MenuFolder {
    std::string name;
    std::vector<MenuNode> children;
    friend bool operator==(const MenuFolder&, const MenuFolder&) = default;
};

struct MenuItemRef {
    size_t index = 0;  // into the content's entries
    friend bool operator==(const MenuItemRef&, const MenuItemRef&) = default;
};

// One node of the pinned part.
struct MenuNode {
    std::variant<MenuItemRef, MenuFolder> value;
    friend bool operator==(const MenuNode&, const MenuNode&) = default;
};

struct PopupMenuContent {
    // The history entries taken, newest first, then the pinned items in tree order.
    std::vector<MenuEntry> entries;
    // Index ranges into `entries`.
    std::vector<store::HistoryGroup> group_folders;
    std::vector<MenuNode> pinned;
    uint64_t visible = 0;  // history entries at the top level
    bool menu_pinned_first = false;
    MenuKind kind = MenuKind::Full;
};

// Windows hands a menu item's id back in WM_MENUSELECT in 16 bits: no entry
// past this many gets a place in the menu, so an id never stands for another
// entry there.
inline constexpr size_t kMaxMenuEntries = 0xFFFF;

// The title (even an empty one), else the preview, else what the saved
// formats are; its first line, at most 50 characters.
std::string entry_menu_label(const store::EntryMeta& meta);

// The picture, file list, text or other data icon by the formats' names.
MenuIcon menu_icon(const store::EntryMeta& meta, const std::vector<store::StoredFormat>* in_memory);

// "&1 " to "&9 " and "&0 " for the first ten of a level, nothing after.
std::string number_prefix(size_t position);

// Appends one entry per pinned item to `entries` and gives the tree; items
// that would take an id past kMaxMenuEntries are left out.
std::vector<MenuNode> build_pinned_menu_tree(const store::PinnedList& nodes, std::vector<MenuEntry>& entries);

// The copy, taken while the caller holds the data lock. With grouping on,
// the history entries that the menu shows (the plain ones and those of the
// folders; entries past the last folder have no place in it).
PopupMenuContent collect_menu_content(const store::StoreData& data, const config::Config& config, MenuKind kind);

}  // namespace hotkey
