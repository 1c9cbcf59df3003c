/*
 * Builds the text shown to the user from each kind's fixed sentence with the detail in brackets; a
 * kind outside the four falls through to the bare detail.
 */
#include "images/image_error.hpp"

#include <fmt/format.h>

namespace dib {

std::string fmt_image_error(ImageError error) {
    switch (error.kind) {
    case ImageError::Kind::Unsupported: return fmt::format("対応していない画像の形式です（{}）", error.detail);
    case ImageError::Kind::Corrupt: return fmt::format("画像のデータが壊れています（{}）", error.detail);
    case ImageError::Kind::Encode: return fmt::format("画像を WebP に変換できません（{}）", error.detail);
    case ImageError::Kind::Decode: return fmt::format("WebP の画像を読めません（{}）", error.detail);
    }
    return error.detail;
}

}  // namespace dib
