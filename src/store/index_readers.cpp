/*
 * Reads the history and pinned index documents into records by describing each record as a
 * toml::RecordShape (key, member, reader function, presence) and passing it to toml::read_record.
 * Each shape is a function-local static, built on the first call and reused after. Entry ids and
 * hashes have their own readers that turn strings into values and place any error at the offending
 * value. Lists of formats go through toml::read_list with read_format_meta, which entries and
 * nodes share, and the expecting_* names label the records in errors.
 */
#include "store/index_readers.hpp"

#include "store/hash_text.hpp"

namespace store {
namespace {

using toml::Presence;
using toml::field;

// One wording for both the wrong-type and the unparsable-string error, so either fault tells the
// reader a UUID string was wanted.
constexpr std::string_view kUuidExpecting = "a UUID string";

toml::Read<EntryId> read_entry_id(const toml::Value& v) {
    const std::string* text = v.as_string();
    // A non-string value gets toml::number_fault's report when that gives one, else a type error;
    // a string that EntryId::parse rejects is a value error instead.
    if (!text) {
        if (auto fault = toml::number_fault(v)) return std::unexpected(std::move(*fault));
        return std::unexpected(toml::invalid_type(v, kUuidExpecting));
    }
    if (auto id = EntryId::parse(*text)) return *id;
    return std::unexpected(toml::invalid_value(v, kUuidExpecting));
}

// Two stages: read_string's own error passes through unchanged, while parse_entry_hash's message
// is tied to the value's place by error_at.
toml::Read<uint64_t> read_hash(const toml::Value& v) {
    auto text = toml::read_string(v);
    if (!text) return std::unexpected(std::move(text.error()));
    auto hash = parse_entry_hash(*text);
    if (!hash) return std::unexpected(toml::error_at(v, std::move(hash.error())));
    return *hash;
}

// Shared by entry and node shapes, so a format inside either is read by the same rules as a
// standalone FormatMeta.
toml::Read<std::vector<FormatMeta>> read_format_list(const toml::Value& v) {
    return toml::read_list(v, read_format_meta);
}

toml::Read<EntryMeta> read_entry_meta(const toml::Value& v) {
    // In the array form title must be given and hash and preview may be
    // left out, so a short array reports the place of `formats`.
    static const toml::RecordShape<EntryMeta> shape{
        expecting_entry_meta(),
        {
            field("id", &EntryMeta::id, read_entry_id, Presence::Required),
            field("title", &EntryMeta::title, toml::read_string, Presence::Positional),
            field("modified", &EntryMeta::modified, toml::read_f64, Presence::Required),
            field("hash", &EntryMeta::hash, read_hash),
            field("preview", &EntryMeta::preview, toml::read_string),
            field("formats", &EntryMeta::formats, read_format_list, Presence::Required),
        }};
    return toml::read_record(v, shape, EntryMeta{});
}

// Six of the seven keys carry an explicit presence; formats has none, as hash and preview have
// none in the entry shape.
toml::Read<NodeMeta> read_node_meta_record(const toml::Value& v) {
    static const toml::RecordShape<NodeMeta> shape{
        expecting_node_meta(),
        {
            field("id", &NodeMeta::id, read_entry_id, Presence::Required),
            field("parent_id", &NodeMeta::parent_id, read_entry_id, Presence::Positional),
            field("order", &NodeMeta::order, toml::read_u32, Presence::Required),
            field("kind", &NodeMeta::kind, toml::read_string, Presence::Required),
            field("title", &NodeMeta::title, toml::read_string, Presence::Positional),
            field("modified", &NodeMeta::modified, toml::read_f64, Presence::Positional),
            field("formats", &NodeMeta::formats, read_format_list),
        }};
    return toml::read_record(v, shape, NodeMeta{});
}

}  // namespace

// String literals have static storage, so these views stay valid for the life of the program and
// can sit in the static shapes.
std::string_view expecting_entry_meta() { return "struct EntryMeta"; }
std::string_view expecting_format_meta() { return "struct FormatMeta"; }
std::string_view expecting_node_meta() { return "struct NodeMeta"; }

// Public so that it can be reused outside these shapes; every format field but thumb is required.
toml::Read<FormatMeta> read_format_meta(const toml::Value& v) {
    static const toml::RecordShape<FormatMeta> shape{
        expecting_format_meta(),
        {
            field("format_name", &FormatMeta::format_name, toml::read_string, Presence::Required),
            field("format_id", &FormatMeta::format_id, toml::read_u32, Presence::Required),
            field("blob", &FormatMeta::blob, toml::read_string, Presence::Required),
            field("size", &FormatMeta::size, toml::read_u64, Presence::Required),
            field("thumb", &FormatMeta::thumb, toml::read_string),
        }};
    return toml::read_record(v, shape, FormatMeta{});
}

// Neither key is marked with a presence, and entries is read as a list whose items each go through
// read_entry_meta.
toml::Read<HistoryIndex> read_history_index_toml(const toml::Table& document) {
    static const toml::RecordShape<HistoryIndex> shape{
        "struct HistoryIndex",
        {
            field("schema_version", &HistoryIndex::schema_version, toml::read_u32),
            field("entries", &HistoryIndex::entries,
                  [](const toml::Value& v) { return toml::read_list(v, read_entry_meta); }),
        }};
    return toml::read_record(document, shape, HistoryIndex{});
}

// Nodes come as one flat list of NodeMeta records, each keeping parent_id and order as read.
toml::Read<PinnedIndex> read_pinned_index_toml(const toml::Table& document) {
    static const toml::RecordShape<PinnedIndex> shape{
        "struct PinnedIndex",
        {
            field("schema_version", &PinnedIndex::schema_version, toml::read_u32),
            field("nodes", &PinnedIndex::nodes,
                  [](const toml::Value& v) { return toml::read_list(v, read_node_meta_record); }),
        }};
    return toml::read_record(document, shape, PinnedIndex{});
}

}  // namespace store
