/*
 * Decides from an entry's in-memory formats and its saved record what the preview shows, reading
 * at most a fixed prefix of a saved blob through the caller's reader. It turns CF_UNICODETEXT and
 * CF_HDROP bytes into shown text, with a notice when only part was read. The piece-end functions
 * split a long wide text so the edit can be given it a piece at a time. place_preview and
 * preview_needs_larger fit a bitmap into the area.
 */
#include "viewer/preview_content.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "clipboard/hdrop.hpp"
#include "store/entry_label.hpp"
#include "tools/format_names.hpp"
#include "tools/unicode_text.hpp"
#include "utf/surrogates.hpp"

namespace viewer {
namespace {

// Linear search in which the first format with the name wins; a null shared list gives null, the
// same as a name not found.
const store::StoredFormat* in_memory_format(const store::SharedFormats& formats, std::string_view name) {
    if (!formats) return nullptr;
    for (const auto& format : *formats)
        if (format.format_name == name) return &format;
    return nullptr;
}

// Clamped to the data's size, so first() never reads past it: 50 bytes with a limit of 131072
// gives all 50.
std::span<const uint8_t> first_bytes(const store::StoredFormat& format, uint64_t limit) {
    return std::span<const uint8_t>(format.data).first(std::min<uint64_t>(format.data.size(), limit));
}

// The whole size goes along so the notice can tell that only a prefix was read.
PreviewText text_of(const store::StoredFormat& format) {
    return {text_preview(first_bytes(format, kPreviewTextBytes), format.data.size())};
}

PreviewText file_list_of(const store::StoredFormat& format) {
    return {file_list_preview(first_bytes(format, kPreviewFileListBytes), format.data.size())};
}

PreviewPicture picture_in_memory(const PreviewEntry& entry) { return {images::InMemory{entry.in_memory}}; }

}  // namespace

PreviewText no_preview() { return {std::string(kNoPreview), true}; }

PreviewContent choose_preview(const PreviewEntry& entry, const ReadBlobStart& read_blob) {
    const auto* memory_text = in_memory_format(entry.in_memory, text::kUnicodeTextFormat);
    const auto* memory_files = in_memory_format(entry.in_memory, text::kFileListFormat);
    const bool memory_picture = in_memory_format(entry.in_memory, text::kBitmapFormat) != nullptr;

    // In-memory text wins over everything, saved formats included.
    if (memory_text) return text_of(*memory_text);
    // With no saved formats, only memory can give anything: a picture before a file list.
    if (entry.meta.formats.empty()) {
        if (memory_picture) return picture_in_memory(entry);
        if (memory_files) return file_list_of(*memory_files);
        return no_preview();
    }
    if (const auto* saved = store::first_format_named(entry.meta, text::kUnicodeTextFormat)) {
        // An unreadable blob falls through to the picture or file list below rather than ending in
        // the placeholder.
        if (auto bytes = read_blob(saved->blob, kPreviewTextBytes)) return PreviewText{text_preview(*bytes, saved->size)};
    }
    if (memory_picture) return picture_in_memory(entry);
    // A saved picture goes to the loader by blob name and is not read here.
    if (const auto* saved = store::first_format_named(entry.meta, text::kBitmapFormat)) return PreviewPicture{images::BlobFile{saved->blob}};
    if (memory_files) return file_list_of(*memory_files);
    if (const auto* saved = store::first_format_named(entry.meta, text::kFileListFormat)) {
        auto bytes = read_blob(saved->blob, kPreviewFileListBytes);
        // An unreadable or empty saved file list ends in the placeholder and tries nothing
        // further.
        if (!bytes || bytes->empty()) return no_preview();
        return PreviewText{file_list_preview(*bytes, saved->size)};
    }
    return no_preview();
}

std::string text_preview(std::span<const uint8_t> bytes, uint64_t full_size) {
    const std::string text = text::unicodetext_to_string(bytes);
    std::string shown;
    shown.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            shown += "\r\n";
            // A CR directly followed by LF is one break, so the LF is skipped rather than adding a
            // second "\r\n".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            shown += c;
        }
    }
    // The full size counts the terminating NUL: a text of exactly the units
    // read is whole.
    const uint64_t characters = full_size < 2 ? 0 : full_size / 2 - 1;
    // For example, 200002 bytes counts as 100000 characters, above the 65536 read, so the notice
    // is added; 131074 bytes counts as exactly 65536 and gets none.
    if (characters > kPreviewTextBytes / 2) {
        shown += fmt::format("\r\n\r\n（先頭の {} 文字だけを表示しています。全体は約 {} 文字）", kPreviewTextBytes / 2,
                             characters);
    }
    return shown;
}

size_t preview_piece_end(std::wstring_view text, size_t from, size_t units) {
    // At least 2, so that stepping back from a high surrogate or a CR still leaves a piece of one
    // unit.
    units = std::max<size_t>(units, 2);
    // This also catches `from` past the end, so no substr below goes out of range.
    if (from >= text.size() || text.size() - from <= units) return text.size();
    const size_t line_end = text.substr(from, units).rfind(L'\n');
    if (line_end != std::wstring_view::npos) return from + line_end + 1;
    size_t end = from + units;
    const auto last = static_cast<char32_t>(text[end - 1]);
    // text[end] exists here because more than `units` remain after `from`.
    if (utf::is_high_surrogate(last) || (last == U'\r' && text[end] == L'\n')) --end;
    return end;
}

// Tries the wider piece first and falls back to a `units` piece if any line in it is too long.
// With units 1024, lines of 64 go in about 4096 at a time, while a 2000-unit line brings back
// 1024.
size_t preview_lines_piece_end(std::wstring_view text, size_t from, size_t units, size_t lines_units) {
    const size_t end = preview_piece_end(text, from, std::max(units, lines_units));
    size_t line_start = from;
    for (size_t i = from; i < end; ++i) {
        if (text[i] != L'\n') continue;
        // A line's length counts its LF.
        if (i + 1 - line_start > units) return preview_piece_end(text, from, units);
        line_start = i + 1;
    }
    // The unfinished tail after the last LF counts as a line too.
    return end - line_start > units ? preview_piece_end(text, from, units) : end;
}

// Walks each paragraph from laid_from to end; paragraphs are split by runs of CR and LF. Example:
// a 3000-unit paragraph at 0 with 1000 measured and end 1024 gives 1000.
size_t preview_measured_piece_end(std::wstring_view text, size_t laid_from, size_t from, size_t end,
                                  const MeasuredPrefix& measured) {
    end = std::min(end, text.size());
    const auto line_break = [](wchar_t c) { return c == L'\r' || c == L'\n'; };
    for (size_t start = std::min(laid_from, end); start < end;) {
        // find_first_of gives npos when no break is left, and min clamps that to end.
        const size_t stop = std::min(text.find_first_of(L"\r\n", start), end);
        const size_t whole = stop - start;
        if (const size_t fits = std::min(measured(text.substr(start, whole)), whole); fits < whole) {
            size_t cut = start + fits;
            if (cut > start && utf::is_high_surrogate(static_cast<char32_t>(text[cut - 1]))) --cut;
            // A cut at or before `from` would leave nothing to give, so the planned end stands.
            return cut > from ? cut : end;
        }
        start = stop;
        while (start < end && line_break(text[start])) ++start;
    }
    return end;
}

std::string file_list_preview(std::span<const uint8_t> bytes, uint64_t full_size) {
    auto paths = clipboard::parse_hdrop(bytes);
    const bool cut = full_size > kPreviewFileListBytes;
    // Example: 300 parsed paths from a list of 100000 bytes show 299, and the notice says 299.
    if (cut && !paths.empty()) paths.pop_back();
    std::string shown;
    for (const auto& path : paths) {
        if (!shown.empty()) shown += "\r\n";
        shown += path;
    }
    if (cut) shown += fmt::format("\r\n\r\n（一覧が大きいため、先頭の {} 件だけを表示しています）", paths.size());
    return shown;
}

std::string too_large_preview(uint32_t width, uint32_t height) {
    return fmt::format("（画像が大きいため、プレビューを省略しました。{} × {} ピクセルの画像です）", width, height);
}

namespace {

// Keeps a zero-sized area from reaching fit_to_box.
dib::PictureSize at_least_one(dib::PictureSize area) { return {std::max(area.width, 1u), std::max(area.height, 1u)}; }

// A picture without area is left as it is.
dib::PictureSize fitted(dib::PictureSize picture, dib::PictureSize area) {
    if (picture.width == 0 || picture.height == 0) return picture;
    return dib::fit_to_box(picture, at_least_one(area));
}

}  // namespace

PreviewPlacement place_preview(dib::PictureSize bitmap, dib::PictureSize area) {
    const auto size = fitted(bitmap, area);
    const auto offset = [](uint32_t outer, uint32_t inner) {
        // Signed 64-bit arithmetic lets a picture larger than the area get a negative offset
        // instead of wrapping; an area 500 wide and a fitted width of 300 give x 100.
        return static_cast<int32_t>((static_cast<int64_t>(outer) - static_cast<int64_t>(inner)) / 2);
    };
    return {offset(area.width, size.width), offset(area.height, size.height), size};
}

// Compares against the whole picture fitted by the same rule. A 200×100 bitmap of a 2000×1000
// picture in a 600×600 area falls short of 600×300, so this returns true.
bool preview_needs_larger(dib::PictureSize bitmap, dib::PictureSize full, dib::PictureSize area) {
    const auto wanted = fitted(full, area);
    return bitmap.width < wanted.width || bitmap.height < wanted.height;
}

}  // namespace viewer
