#include "ops/temp_folder.hpp"

#include <atomic>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <windows.h>

#include "runtime/data_folder.hpp"
#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "win/final_path.hpp"
#include "win/file_access.hpp"
#include "win/unique.hpp"

namespace ops {
namespace {

using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);

// Windows before 10 build 20348, and Wine 8, lack GetTempPath2W.
GetTempPath2Function get_temp_path2() {
    static const auto function = reinterpret_cast<GetTempPath2Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    return function;
}

DWORD temp_path(DWORD size, wchar_t* buffer) {
    if (const auto function = get_temp_path2()) return function(size, buffer);
    return ::GetTempPathW(size, buffer);
}

bool is_plain_folder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Missing counts as removed.
std::expected<void, win::SystemError> succeeded_or_missing(BOOL done) {
    if (done) return {};
    const auto error = win::SystemError::last();
    if (win::file_access::is_not_found(error.code())) return {};
    return std::unexpected(error);
}

// A file, or a link of either kind: the link itself goes, never what it
// points to.
std::expected<void, win::SystemError> remove_single(const std::filesystem::path& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return succeeded_or_missing(::RemoveDirectoryW(path.c_str()));
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return succeeded_or_missing(::DeleteFileW(path.c_str()));
}

void note(std::optional<win::SystemError>& first, const std::expected<void, win::SystemError>& result) {
    if (!result && !first) first = result.error();
}

// Empties a plain folder, depth first.
void empty_folder(const std::filesystem::path& folder, std::optional<win::SystemError>& first) {
    WIN32_FIND_DATAW found{};
    win::UniqueFind find(::FindFirstFileW((folder / L"*").c_str(), &found));
    if (!find) {
        note(first, succeeded_or_missing(FALSE));
        return;
    }
    std::vector<std::pair<std::wstring, DWORD>> entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") entries.emplace_back(name, found.dwFileAttributes);
    } while (::FindNextFileW(find.get(), &found));
    find.reset();

    for (const auto& [name, attributes] : entries) {
        const auto child = folder / name;
        if (is_plain_folder(attributes)) {
            empty_folder(child, first);
            note(first, succeeded_or_missing(::RemoveDirectoryW(child.c_str())));
        } else {
            note(first, remove_single(child, attributes));
        }
    }
}

// The path as the system resolves it (links and short names followed) when
// it exists, else as written made absolute; without a verbatim prefix or a
// trailing separator, so that both forms compare alike.
std::wstring comparable_path(const std::filesystem::path& path) {
    std::wstring text = win::final_path(path.native()).value_or(L"");
    if (text.empty()) {
        std::error_code ignored;
        text = win::without_verbatim_prefix(std::filesystem::absolute(path, ignored).native());
    }
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    return text;
}

bool same_text_ignoring_case(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// `inner` is `outer` or lies somewhere inside it.
bool is_same_or_inside(std::wstring_view inner, std::wstring_view outer) {
    if (inner.size() < outer.size() || !same_text_ignoring_case(inner.substr(0, outer.size()), outer)) return false;
    if (inner.size() == outer.size()) return true;
    const wchar_t next = inner[outer.size()];
    return next == L'\\' || next == L'/' || outer.ends_with(L'\\');
}

}  // namespace

std::filesystem::path user_temp_folder() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = temp_path(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return {};
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(length + 1);
    }
}

std::filesystem::path actions_temp_folder() {
    const auto base = user_temp_folder();
    if (base.empty()) return {};
    return base / L"TAVIN";
}

std::expected<void, win::SystemError> remove_folder_tree(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return succeeded_or_missing(FALSE);
    if (!is_plain_folder(attributes)) return remove_single(folder, attributes);

    std::optional<win::SystemError> first;
    empty_folder(folder, first);
    if (first) return std::unexpected(*first);
    return succeeded_or_missing(::RemoveDirectoryW(folder.c_str()));
}

bool folder_holds_what_is_not_ours(const std::filesystem::path& folder, const std::filesystem::path& data_folder,
                                   const std::filesystem::path& executable) {
    const auto outer = comparable_path(folder);
    if (outer.empty()) return false;
    for (const auto& inner : {data_folder, executable}) {
        if (!inner.empty() && is_same_or_inside(comparable_path(inner), outer)) return true;
    }
    return false;
}

void clear_temp_folder(const std::filesystem::path& folder, const std::filesystem::path& data_folder) {
    if (folder.empty()) return;
    if (folder_holds_what_is_not_ours(folder, data_folder, app::executable_path().value_or(std::filesystem::path{}))) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            utf::write_stderr_line(fmt::format(
                "一時フォルダ {} はデータフォルダか TAVIN.exe を含むため、中を消しません（環境変数 TEMP を確かめてください）",
                utf::narrow(folder.native())));
        return;
    }
    if (auto removed = remove_folder_tree(folder); !removed) {
        utf::write_stderr_line(fmt::format("一時フォルダ {} を消しきれませんでした: {}", utf::narrow(folder.native()),
                                           removed.error().os_text()));
    }
}

namespace {

// "{entry}-{uuid}.bmp" or ".webp": the entry, for a name of that form.
std::optional<store::EntryId> picture_copy_entry(std::string_view name) {
    constexpr size_t kIdLength = 36;
    if (name.size() <= 2 * kIdLength + 1 || name[kIdLength] != '-') return std::nullopt;
    const auto rest = name.substr(2 * kIdLength + 1);
    if (rest != ".bmp" && rest != ".webp") return std::nullopt;
    if (!store::EntryId::parse(name.substr(kIdLength + 1, kIdLength))) return std::nullopt;
    return store::EntryId::parse(name.substr(0, kIdLength));
}

}  // namespace

void remove_picture_copies(const std::filesystem::path& folder, const std::vector<store::EntryId>& entries) {
    if (folder.empty() || entries.empty()) return;
    WIN32_FIND_DATAW found{};
    win::UniqueFind find(::FindFirstFileW((folder / L"*").c_str(), &found));
    if (!find) return;
    std::vector<std::pair<std::filesystem::path, DWORD>> copies;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const auto entry = picture_copy_entry(utf::narrow(found.cFileName));
        if (entry && std::ranges::find(entries, *entry) != entries.end())
            copies.emplace_back(folder / found.cFileName, found.dwFileAttributes);
    } while (::FindNextFileW(find.get(), &found));
    find.reset();
    for (const auto& [path, attributes] : copies) {
        if (auto removed = remove_single(path, attributes); !removed)
            utf::write_stderr_line(fmt::format("一時ファイル {} を消せませんでした: {}", utf::narrow(path.native()),
                                               removed.error().os_text()));
    }
}

}  // namespace ops
