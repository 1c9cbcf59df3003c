#pragma once

#include <string>
#include <string_view>
#include <vector>

// Path and name rules of the folder check, on UTF-8 texts of Windows paths.
namespace folder_security {

// A verbatim drive path ("\\?\C:\a\b") as its ordinary form ("C:\a\b"), with
// empty components dropped; every other path as it is.
std::string strip_verbatim_drive(std::string_view path);
// The same on the path as Windows gives it, which need not be valid UTF-16.
std::wstring strip_verbatim_drive(std::wstring_view path);

// Whether two paths name the same place: trailing backslashes dropped, then
// compared after full Unicode upper-casing.
bool same_path(std::string_view a, std::string_view b);

// Whether a file directly in the data folder holds the program's data: the
// settings, the two index files and the two logs the program appends to
// (panic.log and shutdown.log), each also with ".tmp" appended (ASCII case
// ignored).
bool is_data_file_name(std::string_view name);

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// A path's components: a drive prefix ("C:"), the root ("\"), then its names,
// with empty and "." components dropped. Both slashes separate.
std::vector<std::string_view> path_components(std::string_view path);

}  // namespace folder_security
