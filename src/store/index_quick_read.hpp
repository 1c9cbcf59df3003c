#pragma once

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
// for the same text. Blob names are not checked here.
std::optional<std::vector<EntryMeta>> read_written_history_text(std::string_view text);

}  // namespace store
