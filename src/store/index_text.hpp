#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "store/index_readers.hpp"
#include "store/pinned_tree.hpp"
#include "store/store_error.hpp"

// The two index files' texts: records read from them with every check made
// on loading, and the texts written from records. (Reading and writing the
// files themselves is the file layer's part.)
namespace store {

// The entries of a history.toml text, newest first.
std::expected<std::vector<EntryMeta>, StoreError> history_entries_from_text(std::string_view text);

// The same entries read the general way only, through the TOML document,
// without the quick road and without checking blob names: what a text that
// is not in the written form gets, and what the quick road must agree with.
std::expected<std::vector<EntryMeta>, StoreError> history_entries_from_toml(std::string_view text);

// The pinned tree of a pinned.toml text.
std::expected<PinnedList, StoreError> pinned_tree_from_text(std::string_view text);

// history.toml as written: `schema_version`, then one [[entries]] table per
// entry in the given order, each followed by its [[entries.formats]] rows.
std::expected<std::string, StoreError> history_index_text(const std::vector<EntryMeta>& entries);

// The same text appended to `out`, whose memory a caller that writes the
// index often can keep from one save to the next. It cannot fail.
void append_history_index_text(std::string& out, const std::vector<EntryMeta>& entries);

// The pieces of that text: its head (with `entries = []` when there are no
// entries), then each entry's table with its format rows.
void append_history_index_head(std::string& out, bool no_entries);
void append_history_entry_text(std::string& out, const EntryMeta& entry);

// pinned.toml as written: `schema_version`, then one [[nodes]] table per node
// in tree order. A tree deeper than kMaxPinnedDepth is refused (Serialize),
// so that no file is written that could not be read back.
std::expected<std::string, StoreError> pinned_index_text(const PinnedList& tree);

}  // namespace store
