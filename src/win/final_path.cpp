/*
 * Resolves a path to the name the file system finally gives it: final_path opens the target with
 * FILE_FLAG_BACKUP_SEMANTICS so that folders open too, and final_path_of reads the handle's final
 * name and removes the verbatim prefix.
 */
#include "win/final_path.hpp"

#include <windows.h>

#include "utf/wide.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"

namespace win {

bool same_name(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring without_verbatim_prefix(std::wstring path) {
    // The UNC form is tested first because it also begins with the shorter prefix: for
    // "\\?\UNC\srv\x", the part after 8 characters is "srv\x", which becomes "\\srv\x".
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

std::expected<std::wstring, std::string> final_path(const std::wstring& path) {
    UniqueFile file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::unexpected(SystemError::last().os_text());
    return final_path_of(file.get());
}

std::expected<std::wstring, std::string> final_path_of(HANDLE file) {
    // There is room for 32767 characters plus the terminator; a larger result comes back as the
    // length it needs and is treated as failure.
    std::wstring buffer(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(file, buffer.data(), 32767, 0);
    if (length == 0 || length > 32767) return std::unexpected("実際のパスを読めない");
    buffer.resize(length);
    // Decoding keeps the text valid even where the name holds unpaired surrogates.
    return without_verbatim_prefix(utf::widen(utf::narrow(buffer)));
}

}  // namespace win
