#include "viewer_search/search_blob_sizes.hpp"

#include <windows.h>

#include <string>
#include <unordered_set>
#include <utility>

#include "store/blob_files.hpp"
#include "store/blob_names.hpp"
#include "utf/wide.hpp"
#include "win/unique.hpp"

namespace search {
namespace {

// How many of the folder's entries are listed between two looks at the turn.
constexpr std::size_t kTurnEvery = 256;

uint64_t size_of(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

// The file name as UTF-8 into `out`, whose room is kept: the listing runs
// beside the start-up, whose every taking from the heap waits for the
// heap's lock while another thread holds it.
void name_into(const wchar_t* wide, std::string& out) {
    out.clear();
    for (const wchar_t* c = wide; *c; ++c) {
        if (*c >= 0x80) {
            out = utf::narrow(wide);
            return;
        }
        out.push_back(static_cast<char>(*c));
    }
}

// One sweep over the folder: under Wine its entries come a batch at a time,
// where asking for each file is a round of its own.
std::optional<BlobSizes> listed_sizes(const std::filesystem::path& folder, std::span<const std::string> names,
                                      const FirstRowsTurn* turn) {
    const std::unordered_set<std::string_view> wanted(names.begin(), names.end());
    WIN32_FIND_DATAW found{};
    win::UniqueFind find(::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return std::nullopt;
    BlobSizes sizes;
    sizes.reserve(names.size());
    std::string name;
    std::size_t seen = 0;
    do {
        if (turn && ++seen % kTurnEvery == 0)
            while (turn->held()) ::Sleep(1);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        name_into(found.cFileName, name);
        if (wanted.contains(name)) sizes.emplace(name, size_of(found.nFileSizeHigh, found.nFileSizeLow));
    } while (::FindNextFileW(find.get(), &found));
    if (::GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
    return sizes;
}

BlobSizes asked_sizes(const std::filesystem::path& folder, std::span<const std::string> names) {
    BlobSizes sizes;
    for (const auto& name : names) {
        if (!store::is_safe_blob_name(name)) continue;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (::GetFileAttributesExW((folder / utf::widen(name)).c_str(), GetFileExInfoStandard, &data) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            sizes.emplace(name, size_of(data.nFileSizeHigh, data.nFileSizeLow));
    }
    return sizes;
}

}  // namespace

BlobSizer blob_file_sizer(std::filesystem::path data_dir, std::shared_ptr<const FirstRowsTurn> turn) {
    return [folder = store::blob_folder(data_dir), turn](std::span<const std::string> names) -> std::optional<BlobSizes> {
        if (names.size() <= kAskEachFileUpTo) return asked_sizes(folder, names);
        return listed_sizes(folder, names, turn.get());
    };
}

}  // namespace search
