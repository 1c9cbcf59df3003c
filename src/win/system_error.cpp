#include "win/system_error.hpp"

#include <ostream>

#include <fmt/format.h>
#include <windows.h>

#include "utf/wide.hpp"

namespace win {

std::string system_message(uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) return {};
    std::wstring text(buffer, length);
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
