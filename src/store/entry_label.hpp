#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/records.hpp"

// How an entry is named and pictured wherever it is listed: the viewer's
// list, the pop-up menu and its tooltip all follow these rules.
namespace store {

// The text up to its first line break, without a CR just before it.
std::string_view first_line(std::string_view text);

// The first saved format of that name, in the entry's format order; null
// when there is none.
const FormatMeta* first_format_named(const EntryMeta& meta, std::string_view name);

// The first saved format that has a thumbnail; null when none has.
const FormatMeta* first_with_thumbnail(const EntryMeta& meta);

// The first line of the title, else of the preview text, else "（画像）" for a
// saved bitmap, "（ファイル）" for a saved file list, "（データ）" otherwise.
std::string entry_label(const EntryMeta& meta);

// The icon by all of an entry's format names, saved and held in memory: a
// bitmap, else a file list, else Unicode text, else other data.
enum class EntryIcon : uint8_t { Image = 0, Files = 1, Text = 2, Other = 3 };
EntryIcon entry_icon(const EntryMeta& meta, std::span<const std::string_view> in_memory_names);

}  // namespace store
