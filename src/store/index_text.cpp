/*
 * Turns the two index files' texts into records and records back into texts. Every read of a
 * document goes through read_index: TOML parse, then the typed reader, then the schema version
 * check, with each fault turned into a StoreError naming the file. History texts first try
 * read_written_history_text's quick road on the program's own layout and fall back to the general
 * TOML road; both roads end with a check of every blob name. history.toml is written by hand with
 * the append_* helpers. pinned.toml is flattened to NodeMeta rows and passed through toml::write
 * after a depth check.
 */
#include "store/index_text.hpp"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "store/blob_names.hpp"
#include "store/hash_text.hpp"
#include "store/index_quick_read.hpp"
#include "toml/error_text.hpp"
#include "toml/parse.hpp"
#include "toml/write.hpp"

namespace store {
namespace {

// Parses and reads the document; faults of either step become Parse errors
// whose detail places them in the text.
template <typename Index, typename Reader>
std::expected<Index, StoreError> read_index(std::string_view file, std::string_view text, Reader reader) {
    // Both the parse fault and the reader fault are formatted against `text`, so the detail can
    // place the fault in the file.
    const auto document = toml::parse(text);
    if (!document) return std::unexpected(StoreError::parse(std::string(file), toml::format_toml_error(document.error(), text)));
    auto index = reader(*document);
    if (!index) return std::unexpected(StoreError::parse(std::string(file), toml::format_toml_error(index.error(), text)));
    // The version is checked after reading, so a reading fault wins.
    if (index->schema_version > kStoreSchemaVersion) {
        // Only a version above kStoreSchemaVersion is refused; equal or lower versions are
        // returned as read.
        return std::unexpected(StoreError::newer_schema(std::string(file), index->schema_version));
    }
    return std::move(*index);
}

// One table per format, with keys in the order inserted; `thumb` is present only when the format
// has one.
toml::Array format_rows(const std::vector<FormatMeta>& formats) {
    toml::Array rows;
    for (const auto& f : formats) {
        toml::Table row;
        row.insert("format_name", f.format_name);
        row.insert("format_id", f.format_id);
        row.insert("blob", f.blob);
        row.insert("size", f.size);
        if (f.thumb) row.insert("thumb", *f.thumb);
        rows.emplace_back(std::move(row));
    }
    return rows;
}

// The document with its key order fixed by insertion; an empty list is
// written as `key = []`, a full one as one table per element.
std::expected<std::string, StoreError> write_index(std::string_view list_key, toml::Array list) {
    // schema_version is inserted first, so it comes before the list in the written text.
    toml::Table document;
    document.insert("schema_version", kStoreSchemaVersion);
    document.insert(std::string(list_key), std::move(list));
    auto text = toml::write(document);
    // A writer fault is reported as Serialize with the writer's message, not as a Parse error.
    if (!text) return std::unexpected(StoreError::serialize(std::move(text.error().message)));
    return std::move(*text);
}

void append_string_line(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += " = ";
    // The value is quoted and escaped by the toml layer, so quotes or newlines in a title or
    // preview stay valid TOML.
    toml::append_string_value(out, value);
    out += '\n';
}

void append_integer_line(std::string& out, std::string_view key, std::uint64_t value) {
    // digits10 of uint64 is 19, so the buffer holds 20 chars, the length of the largest value
    // 18446744073709551615; to_chars therefore always fits and its error is not checked.
    char digits[std::numeric_limits<std::uint64_t>::digits10 + 1];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out += key;
    out += " = ";
    out.append(std::begin(digits), end);
    out += '\n';
}

// The blob names of every entry of a history read from history.toml, the
// first refused name failing.
template <typename Entries, typename MetaOf>
std::expected<void, StoreError> check_all_blob_names(const Entries& entries, MetaOf meta_of) {
    // Stops at the first entry whose formats fail the check; the error names history.toml even
    // when the entries came from the quick road.
    for (const auto& entry : entries) {
        if (auto checked = check_blob_names(kHistoryIndexFile, meta_of(entry).formats); !checked) return checked;
    }
    return {};
}

// Room reserved per entry, so that the text grows without copying in most
// histories: an entry with a preview of some lines and two formats.
constexpr std::size_t kTypicalEntryText = 640;

}  // namespace

void append_history_entry_text(std::string& out, const EntryMeta& e) {
    // The blank line and the array-of-tables header start each entry as the document writer lays
    // it out.
    out += "\n[[entries]]\n";
    append_string_line(out, "id", e.id.text());
    if (e.title) append_string_line(out, "title", *e.title);
    out += "modified = ";
    toml::append_float_value(out, e.modified);
    out += '\n';
    append_string_line(out, "hash", entry_hash_text(e.hash));
    if (e.preview) append_string_line(out, "preview", *e.preview);
    // Without format rows no [[entries.formats]] header would appear, so the empty list is written
    // explicitly to keep the key present.
    if (e.formats.empty()) out += "formats = []\n";
    for (const auto& f : e.formats) {
        out += "\n[[entries.formats]]\n";
        append_string_line(out, "format_name", f.format_name);
        append_integer_line(out, "format_id", f.format_id);
        append_string_line(out, "blob", f.blob);
        append_integer_line(out, "size", f.size);
        if (f.thumb) append_string_line(out, "thumb", *f.thumb);
    }
}

void append_history_index_head(std::string& out, bool no_entries) {
    // The version comes first; with no entries, `entries = []` stands in for the missing
    // [[entries]] tables so the key still exists.
    append_integer_line(out, "schema_version", kStoreSchemaVersion);
    if (no_entries) out += "entries = []\n";
}

// history.toml is the large index, written on every capture once the history
// is full, while the writers' lock is held. So its text is laid out directly,
// in exactly the form the document writer gives the table, without building
// the table first.
void append_history_index_text(std::string& out, const std::vector<EntryMeta>& entries) {
    append_history_index_head(out, entries.empty());
    // With 1000 entries this reserves 640000 bytes past what `out` already holds; a longer entry
    // only makes the string grow again.
    out.reserve(out.size() + entries.size() * kTypicalEntryText);
    for (const auto& e : entries) append_history_entry_text(out, e);
}

// Never returns an error; the expected type matches pinned_index_text.
std::expected<std::string, StoreError> history_index_text(const std::vector<EntryMeta>& entries) {
    std::string text;
    append_history_index_text(text, entries);
    return text;
}

std::expected<std::string, StoreError> pinned_index_text(const PinnedList& tree) {
    // The depth is checked before flattening, so a tree that read_index could not read back is
    // refused before any text exists.
    if (pinned_tree_depth(tree) > kMaxPinnedDepth) {
        return std::unexpected(StoreError::serialize(pinned_depth_fault_text()));
    }
    std::vector<NodeMeta> nodes;
    // A nullopt parent marks the top level; rows come out each folder before its children.
    flatten_pinned_tree(tree, std::nullopt, nodes);
    toml::Array tables;
    for (const auto& n : nodes) {
        toml::Table table;
        table.insert("id", n.id.text());
        // Top-level nodes get no parent_id key, which is how the reader tells them from nested
        // ones.
        if (n.parent_id) table.insert("parent_id", n.parent_id->text());
        table.insert("order", n.order);
        table.insert("kind", n.kind);
        if (n.title) table.insert("title", *n.title);
        if (n.modified) table.insert("modified", *n.modified);
        // formats is written for every node, so folders carry an empty list.
        table.insert("formats", format_rows(n.formats));
        tables.emplace_back(std::move(table));
    }
    return write_index("nodes", std::move(tables));
}

std::expected<std::vector<EntryMeta>, StoreError> history_entries_from_toml(std::string_view text) {
    // The general road only: no blob name check, which the callers below add.
    auto index = read_index<HistoryIndex>(kHistoryIndexFile, text, read_history_index_toml);
    if (!index) return std::unexpected(std::move(index.error()));
    return std::move(index->entries);
}

std::expected<std::vector<EntryMeta>, StoreError> history_entries_from_text(std::string_view text,
                                                                     std::vector<std::size_t>* entry_starts) {
    std::vector<EntryMeta> entries;
    // The quick reader fills entries through the callback; when it gives up, the partly filled
    // list is replaced below.
    if (!read_written_history_text(text, [&entries]() -> EntryMeta& { return entries.emplace_back(); }, entry_starts)) {
        // Any starts the quick road recorded before giving up would not match the general road's
        // entries, so they are cleared.
        if (entry_starts) entry_starts->clear();
        auto general = history_entries_from_toml(text);
        if (!general) return general;
        entries = std::move(*general);
    }
    // Both roads end here, so entries from either one have their blob names checked.
    if (auto checked = check_all_blob_names(entries, [](const EntryMeta& e) -> const EntryMeta& { return e; }); !checked)
        return std::unexpected(std::move(checked.error()));
    return entries;
}

std::expected<std::deque<HistoryEntry>, StoreError> history_from_text(std::string_view text,
                                                                      const SharedFormats& in_memory,
                                                                      std::vector<std::size_t>* entry_starts) {
    std::deque<HistoryEntry> history;
    // Each new entry is placed straight into the deque and its meta handed to the quick reader to
    // fill.
    const auto next_entry = [&]() -> EntryMeta& { return history.emplace_back(HistoryEntry{{}, in_memory}).meta; };
    if (!read_written_history_text(text, next_entry, entry_starts)) {
        if (entry_starts) entry_starts->clear();
        auto general = history_entries_from_toml(text);
        if (!general) return std::unexpected(std::move(general.error()));
        // Drops the entries the quick road appended before it gave up.
        history.clear();
        for (auto& meta : *general) history.push_back(HistoryEntry{std::move(meta), in_memory});
    }
    if (auto checked = check_all_blob_names(history, [](const HistoryEntry& e) -> const EntryMeta& { return e.meta; });
        !checked)
        return std::unexpected(std::move(checked.error()));
    return history;
}

std::expected<PinnedList, StoreError> pinned_tree_from_text(std::string_view text) {
    // pinned_tree_from_nodes then checks the tree's shape, its depth, each kind and each blob
    // name.
    auto index = read_index<PinnedIndex>(kPinnedIndexFile, text, read_pinned_index_toml);
    if (!index) return std::unexpected(std::move(index.error()));
    return pinned_tree_from_nodes(index->nodes);
}

}  // namespace store
