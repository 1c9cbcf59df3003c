#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

namespace win {

// The file name of the program that the process runs ("TAVIN.exe"), when
// the process may be asked.
std::optional<std::wstring> process_file_name(DWORD process_id);

// Whether the process runs a program of the file name (letter case aside).
bool runs_program(DWORD process_id, std::wstring_view file_name);

}  // namespace win
