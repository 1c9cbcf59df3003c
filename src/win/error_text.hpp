#pragma once

#include <cstdint>
#include <string>

namespace win {

// The system's message for an error code, trailing white space removed;
// empty when the system has no text for it.
std::string system_message(uint32_t code);

// File errors: the system's message, " (os error ", the code, ")".
std::string os_error_text(uint32_t code);

// A positive last-error value v becomes 0x80070000 | (v & 0xFFFF); zero and
// values that already are HRESULTs (high bit set) stay as they are.
int32_t hresult_from_win32(uint32_t code);

// Other Windows calls: "<message> (0x8007xxxx)", or "0x8007xxxx" alone when
// the system has no text for the code.
std::string hresult_text(int32_t hresult);

// The calling thread's last error in both forms.
uint32_t last_error();
std::string last_os_error_text();
std::string last_hresult_text();

}  // namespace win
