#pragma once

#include <deque>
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

// The entries of a history.toml text, newest first. With `entry_starts`,
// where each entry's table begins in the text is put there when the text is
// in the program's own form (read_written_history_text); for a text in
// another form it is left empty.
std::expected<std::vector<EntryMeta>, StoreError> history_entries_from_text(
    std::string_view text, std::vector<std::size_t>* entry_starts = nullptr);

// The history of a history.toml text as the store holds it, newest first,
// read straight into its place: a long history has tens of thousands of
// entries, and a list of them on the way is as much memory again. Every
// entry shares `in_memory` as its list of formats held in memory (the
// entries of a file hold none); `entry_starts` as above.
std::expected<std::deque<HistoryEntry>, StoreError> history_from_text(std::string_view text,
                                                                      const SharedFormats& in_memory,
                                                                      std::vector<std::size_t>* entry_starts);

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
