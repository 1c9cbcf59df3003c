/*
 * Loads one picture from in-memory formats, a WebP blob or a raw bitmap blob and fits it into a
 * box; load_image chooses the reader by source kind and blob name, and unreadable input becomes
 * FitFailed.
 */
#include "image_loader/image_decode.hpp"

#include <string>

#include "images/byte_order.hpp"
#include "store/blob_kind.hpp"
#include "tools/format_names.hpp"

namespace images {
namespace {

// Size of the bitmap info header; width and height sit at byte offsets 4 and 8.
constexpr std::size_t kDibHeader = 40;

dib::BoxFit from_memory(const InMemory& source, uint32_t box_width, uint32_t box_height) {
    if (source.formats) {
        for (const auto& format : *source.formats) {
            // The first format with the bitmap name wins; no list, or none with that name, fails.
            if (format.format_name == text::kBitmapFormat) return dib::dib_to_box_rgba(format.data, box_width, box_height);
        }
    }
    return dib::FitFailed{};
}

dib::BoxFit from_webp(std::string_view name, uint32_t box_width, uint32_t box_height, const ImageFiles& files) {
    auto blob = files.read_webp(name, dib::IMAGE_FILE_LIMIT);
    if (!blob) return dib::FitFailed{};
    return dib::webp_to_box_rgba(std::move(*blob), box_width, box_height);
}

// Raw bitmap data: its size is judged from the header alone, so a picture too
// large to show is never read whole.
dib::BoxFit from_raw(std::string_view name, uint32_t box_width, uint32_t box_height, const ImageFiles& files) {
    const auto header = files.read_blob(name, RAW_HEADER_READ);
    if (!header || header->size() < kDibHeader) return dib::FitFailed{};
    const int32_t width = dib::read_i32_le(*header, 4);
    const int32_t height = dib::read_i32_le(*header, 8);
    // A negative height means top-down rows, so only zero height is refused.
    if (width <= 0 || height == 0) return dib::FitFailed{};
    // |INT32_MIN| only fits in 64 bits; the product stays below 2^64.
    const uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    // E.g. 1920 × -1080 gives 1080 rows and 1920·1080·4 = 8,294,400 bytes; four bytes per pixel
    // are counted whatever the header's bit depth.
    const uint64_t bytes = static_cast<uint64_t>(width) * rows * 4;
    if (bytes > dib::IMAGE_FILE_LIMIT) return dib::TooLarge{static_cast<uint32_t>(width), static_cast<uint32_t>(rows)};
    // Reading one byte past the allowed size tells a file that fits from one longer than pixels
    // plus RAW_SLACK, which fails.
    const auto data = files.read_blob(name, bytes + RAW_SLACK + 1);
    if (!data || data->size() > bytes + RAW_SLACK) return dib::FitFailed{};
    return dib::dib_to_box_rgba(*data, box_width, box_height);
}

}  // namespace

dib::BoxFit load_image(const ImageSource& source, uint32_t box_width, uint32_t box_height, const ImageFiles& files) {
    if (const auto* memory = std::get_if<InMemory>(&source)) return from_memory(*memory, box_width, box_height);
    if (const auto* blob = std::get_if<BlobFile>(&source)) {
        return store::blob_kind(blob->name) != store::BlobKind::Plain
                   ? from_webp(blob->name, box_width, box_height, files)
                   : from_raw(blob->name, box_width, box_height, files);
    }
    const auto& thumbnail = std::get<ThumbnailFile>(source);
    // A name not of the Thumbnail kind is refused before anything is read.
    if (store::blob_kind(thumbnail.name) != store::BlobKind::Thumbnail) return dib::FitFailed{};
    return from_webp(thumbnail.name, box_width, box_height, files);
}

}  // namespace images
