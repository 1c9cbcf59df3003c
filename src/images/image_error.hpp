#pragma once

#include <expected>
#include <string>

namespace dib {

// The error of every image operation: a fixed reason text for Unsupported and
// Corrupt, the codec's own description for Encode and Decode.
struct ImageError {
    enum class Kind { Unsupported, Corrupt, Encode, Decode };
    Kind kind;
    std::string detail;

    static ImageError unsupported(std::string reason) { return {Kind::Unsupported, std::move(reason)}; }
    static ImageError corrupt(std::string reason) { return {Kind::Corrupt, std::move(reason)}; }

    friend bool operator==(const ImageError&, const ImageError&) = default;
};

// The failures as results: `return corrupt("...");`.
inline std::unexpected<ImageError> corrupt(const char* reason) { return std::unexpected(ImageError::corrupt(reason)); }
inline std::unexpected<ImageError> unsupported(const char* reason) {
    return std::unexpected(ImageError::unsupported(reason));
}

// The text shown to the user.
std::string fmt_image_error(ImageError error);

}  // namespace dib
