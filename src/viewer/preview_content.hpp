#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "images/fit_size.hpp"
#include "store/records.hpp"
#include "image_loader/image_request.hpp"

// What the preview below the list shows for an entry, and its texts; no
// Windows API.
namespace viewer {

// At most this much of a text (65536 UTF-16 units) and of a file list is read.
inline constexpr uint64_t kPreviewTextBytes = 131072;
inline constexpr uint64_t kPreviewFileListBytes = 65536;

inline constexpr std::string_view kNoPreview = "（プレビューなし）";

// A text for the edit control; a placeholder is drawn grey.
struct PreviewText {
    std::string text;
    bool placeholder = false;
    friend bool operator==(const PreviewText&, const PreviewText&) = default;
};
// A picture for the image loader to fit into the preview area.
struct PreviewPicture {
    images::ImageSource source;
};
using PreviewContent = std::variant<PreviewText, PreviewPicture>;

PreviewText no_preview();

// The entry as one look at the store gave it: its record and what it still
// holds in memory (nothing for pinned items).
struct PreviewEntry {
    store::EntryMeta meta;
    store::SharedFormats in_memory;
};

// The first bytes of a blob file, at most `limit`; nothing when it cannot be
// read.
using ReadBlobStart = std::function<std::optional<std::vector<uint8_t>>(std::string_view name, uint64_t limit)>;

// Text before pictures before file lists; in-memory data before saved data,
// except that an in-memory picture or file list gives way to a saved text.
// A saved text that cannot be read lets the entry's picture or file list
// show instead.
PreviewContent choose_preview(const PreviewEntry& entry, const ReadBlobStart& read_blob);

// CF_UNICODETEXT bytes as shown: every line break as "\r\n", and a notice
// when the whole text (`full_size` bytes) was longer than what was read.
std::string text_preview(std::span<const uint8_t> bytes, uint64_t full_size);

// Where the piece of a long preview text that begins at `from` ends, when
// the edit is given the text a piece at a time (at most `units` units a
// piece): after the last line break within it, so that no line is laid out
// twice, else at `units`, never inside a surrogate pair or a "\r\n"; the
// text's end when the rest fits.
size_t preview_piece_end(std::wstring_view text, size_t from, size_t units);

// The same, with pieces of up to `lines_units` of whole lines where none of
// them is longer than `units`: the box takes such lines no slower in one
// call than in several, while a long paragraph takes it longer the more of
// it one call gives.
size_t preview_lines_piece_end(std::wstring_view text, size_t from, size_t units, size_t lines_units);

// How much of the start of one paragraph's text (no line break in it) the
// text box measures when it lays out a line that begins there; the box only
// guesses at the width of a longer rest.
using MeasuredPrefix = std::function<size_t(std::wstring_view paragraph)>;

// Where the piece that begins at `from` and would end at `end` ends instead,
// so that every paragraph the box lays out when it takes the piece (from
// `laid_from`, the start of the first line it lays out again, to the piece's
// end) is measured whole: at the first place where one is not; `end` when
// that leaves nothing to give.
size_t preview_measured_piece_end(std::wstring_view text, size_t laid_from, size_t from, size_t end,
                                  const MeasuredPrefix& measured);

// CF_HDROP bytes as one path a line; when the list was cut, its last path
// (which may be cut short) is left out and a notice says how many are shown.
std::string file_list_preview(std::span<const uint8_t> bytes, uint64_t full_size);

// The notice in place of a picture too large to show.
std::string too_large_preview(uint32_t width, uint32_t height);

// Where a bitmap of `bitmap` size is drawn in a preview area of `area` size:
// scaled down to fit (never up) and centred.
struct PreviewPlacement {
    int32_t x = 0;
    int32_t y = 0;
    dib::PictureSize size;
    friend bool operator==(const PreviewPlacement&, const PreviewPlacement&) = default;
};
PreviewPlacement place_preview(dib::PictureSize bitmap, dib::PictureSize area);

// Whether the picture must be asked for again: the bitmap is smaller than
// the whole picture would be when fitted into the area. The loader fits by
// the same rule, so an answer for the area itself never asks again.
bool preview_needs_larger(dib::PictureSize bitmap, dib::PictureSize full, dib::PictureSize area);

}  // namespace viewer
