// STAND-IN, to be deleted with index_files_standin.hpp.
#include "store/index_files_standin.hpp"

#include <algorithm>
#include <bit>
#include <sstream>

#include <fmt/format.h>

#include "store/atomic_write.hpp"
#include "store/data_files.hpp"
#include "store/os_error.hpp"

namespace store {
namespace {

// Both files live directly in data_dir; the load, save and remove functions below all join these
// names to it.
constexpr const char* kHistory = "history.toml";
constexpr const char* kPinned = "pinned.toml";

// Turns an optional string into one token free of whitespace, so >> can split it back out: absent
// gives "-", present gives "x" plus two lowercase hex digits per byte, so "Hi" becomes "x4869" and
// an empty string becomes "x".
std::string hex_text(const std::optional<std::string>& s) {
    if (!s) return "-";
    std::string out = "x";
    for (unsigned char c : *s) out += fmt::format("{:02x}", c);
    return out;
}

// Outer nullopt means the token is malformed; inner nullopt means "-", an absent value. A valid
// token has odd length, "x" plus byte pairs, so "x4869" reads pairs at offsets 1 and 3.
std::optional<std::optional<std::string>> unhex(const std::string& s) {
    if (s == "-") return std::optional<std::string>();
    if (s.empty() || s[0] != 'x' || s.size() % 2 == 0) return std::nullopt;
    std::string out;
    for (size_t i = 1; i < s.size(); i += 2) out.push_back(static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16)));
    return std::optional<std::string>(out);
}

// modified is written as the raw bits of its double, so the value comes back bit for bit,
// infinities and NaN included. The format count ends the line, and one "F" line per format
// follows, which tells read_entry how many to expect.
void write_entry(std::ostringstream& out, char tag, const EntryMeta& e) {
    out << tag << ' ' << e.id.text() << ' ' << std::bit_cast<uint64_t>(e.modified) << ' ' << e.hash << ' '
        << hex_text(e.title) << ' ' << hex_text(e.preview) << ' ' << e.formats.size() << '\n';
    for (const auto& f : e.formats)
        out << "F " << hex_text(f.format_name) << ' ' << f.format_id << ' ' << hex_text(f.blob) << ' ' << f.size << ' '
            << hex_text(f.thumb) << '\n';
}

// Pre-order: each folder line carries its child count and is followed at once by those children,
// so the reader can rebuild the nesting from counts alone.
void write_nodes(std::ostringstream& out, const PinnedList& list) {
    for (const auto& node : list) {
        if (const auto* folder = node.folder()) {
            out << "D " << folder->id.text() << ' ' << hex_text(folder->title) << ' ' << folder->children.size() << '\n';
            write_nodes(out, folder->children);
        } else {
            write_entry(out, 'I', *node.item());
        }
    }
}

// Reads what write_entry wrote after its tag.
bool read_entry(std::istringstream& in, EntryMeta& e) {
    std::string id, title, preview;
    uint64_t modified = 0;
    size_t count = 0;
    // >> splits on any whitespace, so line breaks carry no meaning; only the order of tokens does.
    if (!(in >> id >> modified >> e.hash >> title >> preview >> count)) return false;
    const auto parsed = EntryId::parse(id);
    const auto t = unhex(title), p = unhex(preview);
    if (!parsed || !t || !p) return false;
    e.id = *parsed;
    e.modified = std::bit_cast<double>(modified);
    e.title = *t;
    e.preview = *p;
    for (size_t i = 0; i < count; ++i) {
        std::string tag, name, blob, thumb;
        FormatMeta f;
        if (!(in >> tag >> name >> f.format_id >> blob >> f.size >> thumb) || tag != "F") return false;
        const auto n = unhex(name), b = unhex(blob), th = unhex(thumb);
        // Name and blob must be present, not "-"; thumb may be absent.
        if (!n || !*n || !b || !*b || !th) return false;
        f.format_name = **n;
        f.blob = **b;
        f.thumb = *th;
        e.formats.push_back(std::move(f));
    }
    return true;
}

// Reads exactly count sibling nodes; a folder's child count drives a nested call, so recursion
// depth matches folder depth.
bool read_nodes(std::istringstream& in, size_t count, PinnedList& out) {
    for (size_t i = 0; i < count; ++i) {
        std::string tag;
        if (!(in >> tag)) return false;
        if (tag == "D") {
            std::string id, title;
            size_t children = 0;
            if (!(in >> id >> title >> children)) return false;
            const auto parsed = EntryId::parse(id);
            const auto t = unhex(title);
            // A folder title must be present, not "-".
            if (!parsed || !t || !*t) return false;
            PinnedFolder folder{*parsed, **t, {}};
            if (!read_nodes(in, children, folder.children)) return false;
            out.push_back({std::move(folder)});
        } else if (tag == "I") {
            EntryMeta e;
            if (!read_entry(in, e)) return false;
            out.push_back({std::move(e)});
        } else {
            return false;
        }
    }
    return true;
}

std::expected<void, StoreError> save_text(const std::filesystem::path& path, const std::string& text) {
    if (auto written = write_file_atomic(path, std::string_view(text)); !written)
        return std::unexpected(io_error(written.error()));
    return {};
}

}  // namespace

// A missing file is an empty list; every record must start with "E", and one bad tag or entry
// fails the whole load.
std::expected<std::vector<EntryMeta>, StoreError> load_history_index(const std::filesystem::path& data_dir) {
    auto text = read_file_if_exists(data_dir / kHistory);
    if (!text) return std::unexpected(text.error());
    std::vector<EntryMeta> entries;
    if (!*text) return entries;
    std::istringstream in(**text);
    std::string tag;
    while (in >> tag) {
        EntryMeta e;
        if (tag != "E" || !read_entry(in, e)) return std::unexpected(StoreError::parse(kHistory, "stand-in"));
        entries.push_back(std::move(e));
    }
    return entries;
}

std::expected<void, StoreError> save_history_index(const std::filesystem::path& data_dir,
                                                   const std::vector<EntryMeta>& entries) {
    std::ostringstream out;
    for (const auto& e : entries) write_entry(out, 'E', e);
    return save_text(data_dir / kHistory, out.str());
}

std::expected<void, StoreError> remove_from_history_index(const std::filesystem::path& data_dir,
                                                          const std::vector<EntryId>& ids) {
    auto entries = load_history_index(data_dir);
    if (!entries) return std::unexpected(entries.error());
    const size_t before = entries->size();
    // Each entry is looked up in ids by a linear scan.
    std::erase_if(*entries, [&](const EntryMeta& e) { return std::ranges::find(ids, e.id) != ids.end(); });
    // An unchanged size means no id matched, so the file is left as it was.
    if (entries->size() == before) return {};
    return save_history_index(data_dir, *entries);
}

std::expected<PinnedList, StoreError> load_pinned_index(const std::filesystem::path& data_dir) {
    auto text = read_file_if_exists(data_dir / kPinned);
    if (!text) return std::unexpected(text.error());
    PinnedList tree;
    if (!*text) return tree;
    std::istringstream in(**text);
    size_t count = 0;
    // The top-level node count comes first, as save_pinned_index writes it.
    if (!(in >> count) || !read_nodes(in, count, tree)) return std::unexpected(StoreError::parse(kPinned, "stand-in"));
    return tree;
}

std::expected<void, StoreError> save_pinned_index(const std::filesystem::path& data_dir, const PinnedList& tree) {
    std::ostringstream out;
    out << tree.size() << '\n';
    write_nodes(out, tree);
    return save_text(data_dir / kPinned, out.str());
}

}  // namespace store
