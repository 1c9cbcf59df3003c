#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "store/records.hpp"

namespace store {

// The entries of a history.toml text that is exactly in the form the
// program writes (append_history_index_text), read straight from the text
// without building a TOML document: start-up reads the whole history this
// way, in a fraction of the time of the general reader. Nothing when the
// text differs from that form in any way (another layout, comments,
// unknown keys, another version, string forms or escapes the writer does
// not use, values out of range); the general reader then reads it and
// reports its faults. What it returns is what the general reader returns
// for the same text. Blob names are not checked here. With `entry_starts`,
// where each entry's table begins in the text (at the empty line before its
// header) is put there, one offset per entry returned.
std::optional<std::vector<EntryMeta>> read_written_history_text(std::string_view text,
                                                                std::vector<std::size_t>* entry_starts = nullptr);

// The same, each entry read into the new empty record that `next_entry`
// makes at the end of the caller's list; false when the text is not in that
// form (the list then holds what was read before the fault).
bool read_written_history_text(std::string_view text, const std::function<EntryMeta&()>& next_entry,
                               std::vector<std::size_t>* entry_starts);

}  // namespace store
