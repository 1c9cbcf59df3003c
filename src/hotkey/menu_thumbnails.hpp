#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "hotkey/menu_content.hpp"

namespace hotkey {

// The largest decoded size of a thumbnail file the menu reads.
inline constexpr uint64_t kMenuThumbnailLimit = 16777216;

// Whether the entry names a thumbnail file for the menu to read.
bool has_menu_thumbnail(const MenuEntry& entry);

// The entry's thumbnail file, read outside the store's lock. None when it
// has none or the file cannot be read: the entry shows its built-in icon.
std::optional<std::vector<uint8_t>> read_menu_thumbnail(const MenuEntry& entry, const std::filesystem::path& data_dir);

}  // namespace hotkey
