/*
 * Formats the current local date or time through the Windows API in the user's default locale. The
 * UTF-8 picture is widened to UTF-16 for the call, and the result is narrowed back to UTF-8.
 */
#include "tools/date_time_format.hpp"

#include <windows.h>

#include "utf/wide.hpp"

namespace text {
namespace {

// 127 units of text plus the terminating unit 0.
constexpr int kBufferUnits = 128;

}  // namespace

std::string format_date_time(std::string_view picture, bool time) {
    const std::wstring wide_picture = utf::widen(picture);
    const wchar_t* format = picture.empty() ? nullptr : wide_picture.c_str();
    wchar_t buffer[kBufferUnits];
    const int count = time ? GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, format, buffer, kBufferUnits)
                           : GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, format, buffer, kBufferUnits);
    if (count <= 0) return std::string(picture);
    // The count includes the terminating unit 0.
    return utf::narrow(std::wstring_view(buffer, static_cast<std::size_t>(count - 1)));
}

}  // namespace text
