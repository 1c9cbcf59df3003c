/*
 * Walks the paths the check covers and gives each to the PathCheck with its role. check_parents
 * climbs from the folder to the volume root. check_data_folder checks the folder, then its known
 * files, the executable and the blobs tree. A false from the check stops the descent into that
 * path.
 */
#include "folder_security/folder_walk.hpp"

#include <utility>
#include <vector>

#include "folder_security/path_probe.hpp"
#include "folder_security/path_rules.hpp"
#include "utf/wide.hpp"

namespace folder_security {

namespace {

// The directory attribute bit, the same as FILE_ATTRIBUTE_DIRECTORY.
constexpr uint32_t kDirectory = 0x10;

bool is_folder(const FolderEntry& entry) { return (entry.attributes & kDirectory) != 0; }

// Without recursion, so that no tree can exhaust the thread's stack.
void walk_blobs(const std::wstring& blobs, std::string_view user_sid, FolderCheckReport& report,
                const PathCheck& check) {
    // Each stacked folder carries its depth below blobs, and blobs itself is 0. A subfolder found
    // while listing depth d is entered only when d is below kBlobsDepthLimit: one listed at depth
    // 16 is reported TooDeep, while the files there are still checked.
    std::vector<std::pair<std::wstring, int>> stack{{blobs, 0}};
    while (!stack.empty()) {
        auto [folder, depth] = std::move(stack.back());
        stack.pop_back();
        for (FolderEntry& entry : list_folder(folder, report)) {
            if (!is_folder(entry)) {
                check(entry.path, entry.attributes, PathRole::DataFile, user_sid, report);
            } else if (depth >= kBlobsDepthLimit) {
                report.unchecked.push_back({UncheckedPath::Kind::TooDeep, utf::narrow(entry.path), {}});
            } else if (check(entry.path, entry.attributes, PathRole::DataFolder, user_sid, report)) {
                stack.emplace_back(std::move(entry.path), depth + 1);
            }
        }
    }
}

}  // namespace

void check_parents(const std::wstring& folder, std::string_view user_sid, FolderCheckReport& report,
                   const PathCheck& check) {
    for (auto parent = parent_folder(folder); parent; parent = parent_folder(*parent)) {
        const auto attributes = probe_path(*parent, report);
        // A missing or unreadable parent is skipped; probe_path has already recorded any error
        // other than absence.
        if (!attributes) continue;
        // The volume root is never taken for a link.
        if (parent_folder(*parent)) {
            check(*parent, *attributes, PathRole::Ancestor, user_sid, report);
        } else {
            check(*parent, 0, PathRole::VolumeRoot, user_sid, report);
        }
    }
}

void check_data_folder(const std::wstring& folder, const std::wstring& exe_name, std::string_view user_sid,
                       FolderCheckReport& report, const PathCheck& check) {
    const auto attributes = probe_path(folder, report);
    if (!attributes) {
        // probe_path has already recorded other failures, so only a folder that does not exist
        // adds this entry.
        if (is_absent(folder)) report.unchecked.push_back(new_unchecked_error(utf::narrow(folder), "フォルダが見つかりません"));
        return;
    }
    if (!check(folder, *attributes, PathRole::DataFolder, user_sid, report)) return;

    const std::string exe = utf::narrow(exe_name);
    // Files other than the executable and the known data files are not checked, and neither are
    // folders other than blobs.
    for (const FolderEntry& entry : list_folder(folder, report)) {
        const std::string name = utf::narrow(entry.name);
        if (!is_folder(entry)) {
            if (equal_ignoring_ascii_case(name, exe)) {
                check(entry.path, entry.attributes, PathRole::Executable, user_sid, report);
            } else if (is_data_file_name(name)) {
                check(entry.path, entry.attributes, PathRole::DataFile, user_sid, report);
            }
        } else if (equal_ignoring_ascii_case(name, "blobs") &&
                   check(entry.path, entry.attributes, PathRole::DataFolder, user_sid, report)) {
            walk_blobs(entry.path, user_sid, report, check);
        }
    }
}

}  // namespace folder_security
