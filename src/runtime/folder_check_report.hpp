#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the start-up check of the data folder's permissions found: plain
// records that travel from the check's thread to the user interface. They
// belong to the folder check and live here, below it, so that notices can
// carry them.
namespace folder_security {

// One kind of danger that another account's rights pose.
enum class AccessKind : uint8_t {
    Read = 0,                // may read a data file
    WriteDelete = 1,         // may write, append, change attributes or delete
    NewFilesInherit = 2,     // an inheritable entry reaches files created later
    DeleteRenameFolder = 3,  // may delete or rename a parent folder (or the root's entries)
    ChangePermissions = 4,   // may change the access list or the owner
    OtherOwner = 5,          // the owner is not a trusted account
    NoDacl = 6,              // no access list at all: everyone may do everything
};

struct AccessFinding {
    std::string path;
    std::vector<std::string> sids;  // SID texts in order of first occurrence; empty for NoDacl
    bool parent = false;            // the path is a parent folder of the data folder
    AccessKind kind = AccessKind::Read;
    bool operator==(const AccessFinding&) const = default;
};

// One place that was not judged, and why.
struct UncheckedPath {
    enum class Kind : uint8_t {
        Remote = 0,           // the data folder is on a network volume
        NoAcls = 1,           // the volume keeps no access lists (FAT, exFAT)
        Redirected = 2,       // path: the data folder's real path, which differs
        Link = 3,             // path: a link that was not followed
        Error = 4,            // path and text: reading it failed
        UnknownAceTypes = 5,  // path: its access list holds entries that are not judged
        TooDeep = 6,          // path: a folder under blobs too deep to enter
    };
    Kind kind = Kind::Error;
    std::string path;
    std::string text;  // the error's text, for Error only
    bool operator==(const UncheckedPath&) const = default;
};

UncheckedPath new_unchecked_error(std::string path, std::string text);

struct FolderCheckReport {
    std::string path;  // the data folder, as shown to the user
    std::vector<AccessFinding> findings;
    std::vector<UncheckedPath> unchecked;
    std::map<std::string, std::string> account_names;  // SID text to "DOMAIN\name" or "name"
    bool operator==(const FolderCheckReport&) const = default;
};

// The one-line summary, used where the warning itself cannot be shown.
std::string fmt_check_summary(const FolderCheckReport& report);

}  // namespace folder_security
