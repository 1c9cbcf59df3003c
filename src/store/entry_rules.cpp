#include "store/entry_rules.hpp"

#include <algorithm>
#include <string_view>

#include "tools/format_names.hpp"
#include "utf/chars.hpp"
#include "utf/utf8.hpp"

namespace store {
namespace {

constexpr uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ULL;
constexpr size_t kPreviewUnits = 400;
constexpr size_t kPreviewChars = 200;

void fnv_bytes(uint64_t& hash, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * kFnvPrime;
}

}  // namespace

uint64_t entry_hash(const std::vector<StoredFormat>& formats) {
    std::vector<const StoredFormat*> sorted;
    sorted.reserve(formats.size());
    for (const auto& f : formats) sorted.push_back(&f);
    // std::string compares as unsigned bytes (char_traits<char>::lt), a prefix first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const StoredFormat* a, const StoredFormat* b) { return a->format_name < b->format_name; });

    uint64_t hash = kFnvOffsetBasis;
    for (const StoredFormat* f : sorted) {
        fnv_bytes(hash, reinterpret_cast<const uint8_t*>(f->format_name.data()), f->format_name.size());
        const uint8_t zero = 0;
        fnv_bytes(hash, &zero, 1);
        uint8_t length[8];
        const uint64_t size = f->data.size();
        for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(size >> (8 * i));
        fnv_bytes(hash, length, sizeof length);
        fnv_bytes(hash, f->data.data(), f->data.size());
    }
    return hash;
}

double modified_from_file_time(uint64_t file_time) {
    if (file_time < kUnixEpochFileTime) return 0.0;
    const uint64_t d = file_time - kUnixEpochFileTime;
    const uint64_t seconds = d / 10000000;
    const uint64_t nanos = (d % 10000000) * 100;
    return static_cast<double>(seconds) + static_cast<double>(nanos) / 1e9;
}

std::optional<std::string> entry_preview(const std::vector<StoredFormat>& formats) {
    const auto text = std::find_if(formats.begin(), formats.end(),
                                   [](const StoredFormat& f) { return f.format_name == text::kUnicodeTextFormat; });
    if (text == formats.end()) return std::nullopt;

    const std::string decoded = utf::utf16le_to_utf8(text->data, kPreviewUnits);
    return std::string(utf::first_chars(decoded, kPreviewChars));
}

namespace {

struct PreviewLength {
    std::size_t chars = 0, units = 0;  // characters, and the UTF-16 units they take
};

PreviewLength preview_length(const std::string& preview) {
    PreviewLength length;
    for (std::size_t pos = 0; pos < preview.size();) {
        ++length.chars;
        length.units += utf::decode_utf8(preview, pos) < 0x10000 ? 1 : 2;
    }
    return length;
}

}  // namespace

bool preview_is_whole_text(const std::optional<std::string>& preview, const FormatMeta& text) {
    if (!preview) return false;
    // A preview of fewer characters than its limit met neither limit (the
    // units' limit holds as many characters at least), so the text ended
    // there: at a unit 0, which the size shows to be the last unit, or at
    // the end of the data, which the size rules out.
    const auto length = preview_length(*preview);
    return length.chars < kPreviewChars && text.size == 2 * (length.units + 1);
}

bool preview_fits_text(const std::optional<std::string>& preview, const FormatMeta& text) {
    return preview && 2 * preview_length(*preview).units <= text.size;
}

bool keep_text_formats_only(std::vector<StoredFormat>& formats) {
    const auto is_text = [](const StoredFormat& f) { return f.format_name == text::kUnicodeTextFormat; };
    if (std::none_of(formats.begin(), formats.end(), is_text)) return false;
    std::erase_if(formats, [&](const StoredFormat& f) { return !is_text(f); });
    return true;
}

}  // namespace store
