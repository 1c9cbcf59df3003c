#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/folder_check_report.hpp"

// How one path's owner and access list are judged. Deny entries are not
// weighed: a finding means that an allow entry grants the right, not that the
// account can use it in the end.
namespace folder_security {

// The role a checked path plays, which decides the rights that matter.
enum class PathRole : uint8_t {
    Ancestor = 0,    // a parent folder of the data folder, except the topmost
    VolumeRoot = 1,  // the topmost parent
    DataFile = 2,    // an index, settings or log file (or its ".tmp"), any file under blobs
    Executable = 3,  // the running executable in the data folder
    DataFolder = 4,  // the data folder, blobs and every folder below it
};

enum class AceKind : uint8_t { Allow = 0, Deny = 1, Other = 2 };

// Type 0 allows; the plain, object and callback deny types deny; every other
// type is one that is not judged.
AceKind ace_kind_of_type(uint8_t ace_type);

// One entry of an access list as read from the system.
struct AceRecord {
    std::string sid;  // the trustee; empty for entries of other types
    uint32_t mask = 0;
    AceKind kind = AceKind::Allow;
    uint8_t type = 0;
    uint8_t flags = 0;
};

// A path's owner and access list.
struct PathSecurity {
    std::string owner_sid;
    bool has_dacl = true;  // false: the descriptor has no access list at all
    std::vector<AceRecord> aces;
};

// Per path: the kinds found, in order of first occurrence, each with its SIDs.
using FindingTable = std::vector<std::pair<AccessKind, std::vector<std::string>>>;

// A new kind appends a row; an existing kind gets the SID unless it has it.
void add_finding(FindingTable& table, AccessKind kind, std::string_view sid);

// Generic rights replaced by the file rights they stand for.
uint32_t map_generic_rights(uint32_t mask);

// The user, LocalSystem, Administrators and TrustedInstaller.
bool is_trusted_owner(std::string_view sid, std::string_view user_sid);

// Judges the owner and the access list of one path in its role and appends
// the findings to the report, followed by an UnknownAceTypes entry when the
// list holds entries that are not judged.
void judge_path_security(const std::string& path, const PathSecurity& security, PathRole role,
                         std::string_view user_sid, FolderCheckReport& report);

// Reparse points are links that are never followed, except cloud-file
// placeholders, which are ordinary files and folders to the user.
bool reparse_tag_is_examined(uint32_t tag);

}  // namespace folder_security
