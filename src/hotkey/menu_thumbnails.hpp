#pragma once

#include <filesystem>

#include "hotkey/menu_content.hpp"

namespace hotkey {

// The largest decoded size of a thumbnail file the menu reads.
inline constexpr uint64_t kMenuThumbnailLimit = 16777216;

// Reads each entry's thumbnail file, after the store's lock was let go. A
// file that cannot be read leaves the entry with its built-in icon.
void read_menu_thumbnails(PopupMenuContent& content, const std::filesystem::path& data_dir);

}  // namespace hotkey
