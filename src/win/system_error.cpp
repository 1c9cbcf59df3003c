/*
 * Turns system error codes into readable text and carries one failure in its Win32 or HRESULT
 * form. system_message takes the raw message from FormatMessageW with its inserts left untouched,
 * fills or drops them in fill_inserts and trims trailing white space, and the text functions add
 * the number. SystemError keeps the value with its origin and converts between the forms on demand
 * in code() and hresult().
 */
#include "win/system_error.hpp"

#include <ostream>

#include <fmt/format.h>
#include <windows.h>

#include "utf/wide.hpp"

namespace win {
namespace {

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The message's inserts ("%1" to "%99", with an optional "!format!") filled
// with `subject`, or dropped when there is none, so that no raw "%1" is shown.
std::wstring fill_inserts(std::wstring_view text, std::wstring_view subject) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a "%" followed by a digit from 1 to 9 starts an insert; "%0", "%%" and a final "%"
        // are copied unchanged.
        if (text[i] != L'%' || i + 1 >= text.size() || !is_digit(text[i + 1]) || text[i + 1] == L'0') {
            out += text[i];
            continue;
        }
        size_t end = i + 2;
        // At most two digits belong to an insert, so "%123" reads as "%12" followed by "3".
        if (end < text.size() && is_digit(text[end])) ++end;
        // A "!format!" suffix is skipped only when its closing "!" exists; otherwise the insert
        // ends after its digits.
        if (end < text.size() && text[end] == L'!') {
            const size_t close = text.find(L'!', end + 1);
            if (close != std::wstring_view::npos) end = close + 1;
        }
        if (!subject.empty()) {
            out += subject;
        } else if (!out.empty() && out.back() == L' ') {
            out.pop_back();  // "for %1." becomes "for."
        } else if (end < text.size() && text[end] == L' ') {
            ++end;  // "%1 is" becomes "is"
        }
        i = end - 1;
    }
    return out;
}

}  // namespace

std::string system_message(uint32_t code, std::string_view subject) {
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) return {};
    std::wstring text = fill_inserts(std::wstring_view(buffer, length), utf::widen(subject));
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'\t' || text.back() == L'\u3000')) {
        text.pop_back();
    }
    return utf::narrow(text);
}

std::string os_error_text(uint32_t code) {
    return fmt::format("{} (os error {})", system_message(code), code);
}

int32_t hresult_from_win32(uint32_t code) {
    // For example 5 becomes 0x80070005, while 0 and 0x80004005, which is already negative as
    // int32_t, come back unchanged.
    if (static_cast<int32_t>(code) <= 0) return static_cast<int32_t>(code);
    return static_cast<int32_t>(0x80070000u | (code & 0xFFFFu));
}

std::string hresult_text(int32_t hresult) {
    const auto code = fmt::format("0x{:08X}", static_cast<uint32_t>(hresult));
    const auto message = system_message(static_cast<uint32_t>(hresult));
    if (message.empty()) return code;
    return fmt::format("{} ({})", message, code);
}

SystemError SystemError::last() { return from_win32(::GetLastError()); }

uint32_t SystemError::code() const {
    // Only an HRESULT of the 0x8007 form is unwrapped: 0x80070005 gives 5, while 0x80004005 keeps
    // all its bits.
    if (is_hresult_ && (value_ & 0xFFFF0000u) == 0x80070000u) return value_ & 0xFFFFu;
    return value_;
}

int32_t SystemError::hresult() const {
    return is_hresult_ ? static_cast<int32_t>(value_) : hresult_from_win32(value_);
}

std::string SystemError::os_text() const { return os_error_text(code()); }
std::string SystemError::hresult_text() const { return win::hresult_text(hresult()); }

std::ostream& operator<<(std::ostream& out, const SystemError& error) { return out << error.hresult_text(); }

}  // namespace win
