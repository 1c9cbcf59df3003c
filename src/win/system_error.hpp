#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace win {

// A failure that the system reported: a Win32 error code (what GetLastError
// gives) or an HRESULT. Either origin has both text forms: file work shows the
// Win32 code, other Windows calls the HRESULT.
class SystemError {
public:
    static SystemError from_win32(uint32_t code) { return SystemError(code, false); }
    static SystemError from_hresult(int32_t hresult) { return SystemError(static_cast<uint32_t>(hresult), true); }
    // The calling thread's last error.
    static SystemError last();

    // The Win32 code; for an HRESULT of the Win32 facility the code it wraps,
    // for any other HRESULT its bits.
    uint32_t code() const;
    int32_t hresult() const;

    // "<message> (os error <code>)".
    std::string os_text() const;
    // "<message> (0x8007xxxx)", or the code alone when the system has no text for it.
    std::string hresult_text() const;

    friend bool operator==(const SystemError&, const SystemError&) = default;
    // The HRESULT form, for test reports and diagnostics.
    friend std::ostream& operator<<(std::ostream& out, const SystemError& error);

private:
    SystemError(uint32_t value, bool is_hresult) : value_(value), is_hresult_(is_hresult) {}
    uint32_t value_;
    bool is_hresult_;
};

// The system's message for an error code, trailing white space removed;
// empty when the system has no text for it. Its inserts ("%1") name
// `subject` (the file the failed call was given), or are left out when
// there is none.
std::string system_message(uint32_t code, std::string_view subject = {});

// File errors: the system's message, " (os error ", the code, ")".
std::string os_error_text(uint32_t code);

// A positive last-error value v becomes 0x80070000 | (v & 0xFFFF); zero and
// values that already are HRESULTs (high bit set) stay as they are.
int32_t hresult_from_win32(uint32_t code);

// Other Windows calls: "<message> (0x8007xxxx)", or "0x8007xxxx" alone when
// the system has no text for the code.
std::string hresult_text(int32_t hresult);

}  // namespace win
