/*
 * Opens the process with limited query rights, reads the full path of its image and keeps only
 * what follows the last backslash or slash; runs_program hands that name to same_name.
 */
#include "win/process_name.hpp"

#include "win/final_path.hpp"
#include "win/unique.hpp"

namespace win {

std::optional<std::wstring> process_file_name(DWORD process_id) {
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
    if (!process) return std::nullopt;
    // 32768 characters hold the longest extended-length path; on success length becomes the count
    // written, without the terminator.
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return std::nullopt;
    path.resize(length);
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool runs_program(DWORD process_id, std::wstring_view file_name) {
    const auto name = process_file_name(process_id);
    return name && same_name(*name, file_name);
}

}  // namespace win
