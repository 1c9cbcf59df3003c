/*
 * Turns one path's owner and access list into findings. judge_path_security checks the owner, then
 * passes each allow entry whose trustee is not trusted to judge_allow_entry, which maps generic
 * rights and tests the mask against the rights that matter for the path's role. Findings gather
 * through add_finding in a per-path FindingTable, then move into the report together with the path
 * and whether it is a parent folder.
 */
#include "folder_security/acl_rules.hpp"

#include <algorithm>

namespace folder_security {

namespace {

constexpr std::string_view kLocalSystem = "S-1-5-18";
constexpr std::string_view kAdministrators = "S-1-5-32-544";
constexpr std::string_view kTrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr std::string_view kCreatorOwner = "S-1-3-0";
constexpr std::string_view kOwnerRights = "S-1-3-4";

constexpr uint32_t kReadData = 0x1;
constexpr uint32_t kDeleteChild = 0x40;
constexpr uint32_t kDelete = 0x10000;
constexpr uint32_t kWriteDacOrOwner = 0xC0000;
// Write data, append data, write extended attributes, delete child, write
// attributes, delete.
constexpr uint32_t kWriteOrDelete = 0x10156;
// What an inherited entry must grant to reach new files (reading included)
// or new folders (where read data only lists the folder).
constexpr uint32_t kInheritedToFiles = 0xD0157;
constexpr uint32_t kInheritedToFolders = 0xD0156;

constexpr uint8_t kObjectInherit = 0x1;
constexpr uint8_t kContainerInherit = 0x2;
constexpr uint8_t kInheritOnly = 0x8;

constexpr uint32_t kCloudFileTag = 0x9000001A;

// The user, CREATOR OWNER and any trusted owner count as trusted. OWNER RIGHTS counts only while
// the path's owner is itself trusted, because otherwise its rights would go to an untrusted owner.
bool is_trusted_trustee(std::string_view sid, std::string_view user_sid, bool owner_trusted) {
    return sid == user_sid || sid == kCreatorOwner || is_trusted_owner(sid, user_sid) ||
           (sid == kOwnerRights && owner_trusted);
}

void judge_allow_entry(const AceRecord& ace, PathRole role, FindingTable& table) {
    const uint32_t mask = map_generic_rights(ace.mask);
    const bool inherit_only = (ace.flags & kInheritOnly) != 0;
    const auto found = [&](AccessKind kind) { add_finding(table, kind, ace.sid); };

    // An inherit-only entry does not apply to the path itself, so only a data folder weighs it,
    // for the children it reaches.
    if (inherit_only && role != PathRole::DataFolder) return;
    switch (role) {
    case PathRole::DataFile:
        if (mask & kReadData) found(AccessKind::Read);
        if (mask & kWriteOrDelete) found(AccessKind::WriteDelete);
        break;
    case PathRole::Executable:
        if (mask & kWriteOrDelete) found(AccessKind::WriteDelete);
        break;
    case PathRole::DataFolder: {
        if (!inherit_only && (mask & kWriteOrDelete)) found(AccessKind::WriteDelete);
        // Object inherit is tested first, against the file rights; container inherit is tested
        // against the folder rights only without it. Example: flags 0x2 with mask 0x1 gives 0x1 &
        // kInheritedToFolders = 0, so no finding; flags 0x3 with the same mask gives 0x1 &
        // kInheritedToFiles = 1, a NewFilesInherit finding.
        const bool reaches_new = (ace.flags & kObjectInherit)      ? (mask & kInheritedToFiles) != 0
                                 : (ace.flags & kContainerInherit) ? (mask & kInheritedToFolders) != 0
                                                                   : false;
        if (reaches_new) found(AccessKind::NewFilesInherit);
        break;
    }
    case PathRole::Ancestor:
        if (mask & (kDelete | kDeleteChild)) found(AccessKind::DeleteRenameFolder);
        break;
    case PathRole::VolumeRoot:
        if (mask & kDeleteChild) found(AccessKind::DeleteRenameFolder);
        break;
    }
    // Changing the access list or the owner is judged in every role, but not for inherit-only
    // entries.
    if (!inherit_only && (mask & kWriteDacOrOwner)) found(AccessKind::ChangePermissions);
}

}  // namespace

AceKind ace_kind_of_type(uint8_t ace_type) {
    switch (ace_type) {
    case 0: return AceKind::Allow;
    case 1:
    case 6:
    case 10:
    case 12: return AceKind::Deny;
    default: return AceKind::Other;
    }
}

// A linear search keeps one row per kind, in order of first occurrence. A SID already in the row
// is not added again.
void add_finding(FindingTable& table, AccessKind kind, std::string_view sid) {
    auto row = std::ranges::find(table, kind, &FindingTable::value_type::first);
    if (row == table.end()) {
        table.push_back({kind, {std::string(sid)}});
    } else if (std::ranges::find(row->second, sid) == row->second.end()) {
        row->second.emplace_back(sid);
    }
}

// A generic-all bit returns at once with the full set. Otherwise read, write and execute each OR
// in their own set, and the generic bits stay in the result; for example, 0x40000000 becomes
// 0x40120116.
uint32_t map_generic_rights(uint32_t mask) {
    constexpr uint32_t kGenericAll = 0x10000000;
    constexpr uint32_t kGenericRead = 0x80000000;
    constexpr uint32_t kGenericWrite = 0x40000000;
    constexpr uint32_t kGenericExecute = 0x20000000;
    if (mask & kGenericAll) return mask | 0x1F01FF;
    if (mask & kGenericRead) mask |= 0x120089;
    if (mask & kGenericWrite) mask |= 0x120116;
    if (mask & kGenericExecute) mask |= 0x1200A0;
    return mask;
}

bool is_trusted_owner(std::string_view sid, std::string_view user_sid) {
    return sid == user_sid || sid == kLocalSystem || sid == kAdministrators || sid == kTrustedInstaller;
}

void judge_path_security(const std::string& path, const PathSecurity& security, PathRole role,
                         std::string_view user_sid, FolderCheckReport& report) {
    FindingTable table;
    const bool owner_trusted = is_trusted_owner(security.owner_sid, user_sid);
    if (!owner_trusted) add_finding(table, AccessKind::OtherOwner, security.owner_sid);

    bool unknown_types = false;
    if (!security.has_dacl) {
        // A missing access list gets a NoDacl row with no SIDs, pushed directly rather than
        // through add_finding; no entry is judged then.
        table.push_back({AccessKind::NoDacl, {}});
    } else {
        for (const AceRecord& ace : security.aces) {
            // Unknown entry types are noted for the whole list but are not judged.
            if (ace.kind == AceKind::Other) unknown_types = true;
            if (ace.kind != AceKind::Allow || is_trusted_trustee(ace.sid, user_sid, owner_trusted)) continue;
            judge_allow_entry(ace, role, table);
        }
    }

    const bool parent = role == PathRole::Ancestor || role == PathRole::VolumeRoot;
    // Each row becomes one finding; its SIDs are moved out, which leaves the table spent.
    for (auto& [kind, sids] : table) report.findings.push_back({path, std::move(sids), parent, kind});
    if (unknown_types) report.unchecked.push_back({UncheckedPath::Kind::UnknownAceTypes, path, {}});
}

// The bits in 0xF000 are masked off before the comparison, so 0x9000101A counts as examined just
// like 0x9000001A.
bool reparse_tag_is_examined(uint32_t tag) { return (tag & ~0xF000u) == kCloudFileTag; }

}  // namespace folder_security
