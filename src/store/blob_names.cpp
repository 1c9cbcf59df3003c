/*
 * Builds blob file names from an entry id, an index and an ending, recognizes names of that form,
 * and decides whether a name read from an index file may be opened under the blobs folder.
 * Recognition lower-cases ASCII first, so upper-case endings and hex digits are accepted. The
 * safety check works on the name as given and refuses separators, NUL, a trailing dot or blank,
 * and device names.
 */
#include "store/blob_names.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace store {
namespace {

// This table is indexed by the value of BlobEnding, so its order must stay Bin, Webp, Thumb.
constexpr std::string_view kEndings[] = {".bin", ".webp", ".thumb.webp"};

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text must be 8-4-4-4-12 lower-case hex digits with hyphens at 8, 13, 18 and 23. Upper-case
// digits fail, so callers lower-case the name first.
bool is_uuid_text_lower(std::string_view s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? s[i] != '-' : !is_hex_digit(s[i])) return false;
    }
    return true;
}

// The part of the name that Windows compares with its device names: up to
// the first dot, without trailing blanks.
bool is_reserved_device_name(std::string_view name) {
    // With no dot, find gives npos and substr keeps the whole name. "nul  " becomes "nul" once the
    // blanks go, and "COM1.bin" becomes "COM1".
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    // No device name is longer than "conout$": the names the program makes,
    // tens of thousands of them read at every start, need no copy.
    if (stem.size() > 7) return false;
    const std::string base = ascii_lowercase_name(stem);
    static constexpr std::array<std::string_view, 6> plain = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    if (std::find(plain.begin(), plain.end(), base) != plain.end()) return true;
    // "com" or "lpt" must be followed by exactly one suffix: "lpt0" and "com9" are reserved,
    // "com10" is not.
    if (!base.starts_with("com") && !base.starts_with("lpt")) return false;
    const std::string_view number = std::string_view(base).substr(3);
    // Digits 0-9 and the superscripts ¹ ² ³, which Windows counts as well.
    return (number.size() == 1 && is_digit(number[0])) || number == "\xC2\xB9" || number == "\xC2\xB2" ||
           number == "\xC2\xB3";
}

}  // namespace

std::string blob_file_name(const EntryId& id, size_t index, BlobEnding ending) {
    // For index 3 and ending Thumb this gives "{id}_3.thumb.webp".
    return fmt::format("{}_{}{}", id.text(), index, kEndings[static_cast<size_t>(ending)]);
}

bool is_blob_file_name(std::string_view name) {
    const std::string lower = ascii_lowercase_name(name);
    std::string_view rest = lower;
    // ".thumb.webp" is tested first, so a thumbnail loses its whole ending and not just ".webp".
    if (rest.ends_with(".thumb.webp")) {
        rest.remove_suffix(std::string_view(".thumb.webp").size());
    } else if (rest.ends_with(".webp")) {
        rest.remove_suffix(std::string_view(".webp").size());
    } else if (rest.ends_with(".bin")) {
        rest.remove_suffix(std::string_view(".bin").size());
    } else {
        return false;
    }
    // Once the ending is gone, the rest needs at least 38 characters: the 36-character id, '_' at
    // 36, then the index digits from 37 on.
    if (rest.size() < 38 || !is_uuid_text_lower(rest.substr(0, 36)) || rest[36] != '_') return false;
    const std::string_view index = rest.substr(37);
    return std::all_of(index.begin(), index.end(), is_digit);
}

std::string ascii_lowercase_name(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // Only A-Z change, so every byte of a multi-byte UTF-8 sequence, and the length, stay as
        // they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool is_safe_blob_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length of 4 keeps NUL in the set. Without it the literal would end at the NUL
    // and have 3 characters.
    if (name.find_first_of(std::string_view("/:\\\0", 4)) != std::string_view::npos) return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    return !is_reserved_device_name(name);
}

std::expected<void, StoreError> check_blob_names(std::string_view index_file, const std::vector<FormatMeta>& formats) {
    // The error names both the index file and the refused name, and checking stops at the first
    // such name.
    const auto refuse = [&](const std::string& name) {
        return std::unexpected(
            StoreError::parse(std::string(index_file), fmt::format("blob のファイル名が正しくありません（{}）", name)));
    };
    for (const auto& f : formats) {
        if (!is_safe_blob_name(f.blob)) return refuse(f.blob);
        if (f.thumb && !is_safe_blob_name(*f.thumb)) return refuse(*f.thumb);
    }
    return {};
}

}  // namespace store
