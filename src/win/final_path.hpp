#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <windows.h>

namespace win {

// Whether two names or paths are the same as the file system tells them
// apart: code unit by code unit, letter case aside.
bool same_name(std::wstring_view a, std::wstring_view b);

// "\\?\C:\..." as "C:\...", "\\?\UNC\server\..." as "\\server\...".
std::wstring without_verbatim_prefix(std::wstring path);

// The path's final form after every link and drive alias, in drive-letter or
// "\\server" form (no verbatim prefix), or the error's text.
std::expected<std::wstring, std::string> final_path(const std::wstring& path);

// The same for what an open handle refers to.
std::expected<std::wstring, std::string> final_path_of(HANDLE file);

}  // namespace win
