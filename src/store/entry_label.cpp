#include "store/entry_label.hpp"

#include <algorithm>

#include "tools/format_names.hpp"

namespace store {

std::string_view first_line(std::string_view text) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return text;
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

const FormatMeta* first_format_named(const EntryMeta& meta, std::string_view name) {
    const auto found = std::ranges::find(meta.formats, name, &FormatMeta::format_name);
    return found == meta.formats.end() ? nullptr : &*found;
}

const FormatMeta* first_with_thumbnail(const EntryMeta& meta) {
    const auto found = std::ranges::find_if(meta.formats, [](const FormatMeta& f) { return f.thumb.has_value(); });
    return found == meta.formats.end() ? nullptr : &*found;
}

std::string entry_label(const EntryMeta& meta) {
    if (meta.title) return std::string(first_line(*meta.title));
    if (meta.preview) return std::string(first_line(*meta.preview));
    if (first_format_named(meta, text::kBitmapFormat)) return "（画像）";
    if (first_format_named(meta, text::kFileListFormat)) return "（ファイル）";
    return "（データ）";
}

EntryIcon entry_icon(const EntryMeta& meta, std::span<const std::string_view> in_memory_names) {
    const auto any = [&](std::string_view name) {
        return first_format_named(meta, name) || std::ranges::find(in_memory_names, name) != in_memory_names.end();
    };
    if (any(text::kBitmapFormat)) return EntryIcon::Image;
    if (any(text::kFileListFormat)) return EntryIcon::Files;
    if (any(text::kUnicodeTextFormat)) return EntryIcon::Text;
    return EntryIcon::Other;
}

}  // namespace store
