/*
 * Tests the pure ACL rules. judge_path_security takes a PathSecurity (owner SID, whether a DACL is
 * present, and its entries) and a PathRole, and reports findings naming untrusted SIDs, plus an
 * unchecked entry for entry types it does not judge. judged renders each report as one compact
 * string, so each Case row compares a single expected line, and run traces each row by name.
 * Further tests pin ace_kind_of_type over all 256 type bytes and reparse_tag_is_examined against
 * sample tags. No test touches the file system.
 */
#include "folder_security/acl_rules.hpp"

#include <gtest/gtest.h>
#include <fmt/format.h>

namespace {

using namespace folder_security;

// Well-known accounts and groups, plus two user SIDs in the same domain. The judge always receives
// kUser as the current user, so kOtherUser is an untrusted peer.
constexpr const char* kUser = "S-1-5-21-1-2-3-1001";
constexpr const char* kOtherUser = "S-1-5-21-1-2-3-1002";
constexpr const char* kEveryone = "S-1-1-0";
constexpr const char* kUsers = "S-1-5-32-545";
constexpr const char* kAuthenticated = "S-1-5-11";
constexpr const char* kSystem = "S-1-5-18";
constexpr const char* kAdmins = "S-1-5-32-544";
constexpr const char* kInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr const char* kCreatorOwner = "S-1-3-0";
constexpr const char* kOwnerRights = "S-1-3-4";

// Grants used as entry masks. The generic bits check that generic rights count as the specific
// rights they stand for before judging.
constexpr uint32_t kFullControl = 0x1F01FF;
constexpr uint32_t kModify = 0x1301BF;
constexpr uint32_t kReadExecute = 0x1200A9;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kGenericExecute = 0x20000000;
// Entry inheritance flags: object inherit, container inherit and inherit only. Tests OR them into
// the flags byte.
constexpr uint8_t kOI = 0x1, kCI = 0x2, kIO = 0x8;

// Field order is sid, mask, kind, type byte, flags. Allow entries use type 0 and take flags. Deny
// entries take a type and no flags. Other entries carry an empty SID with full control, so only
// their type can matter.
AceRecord allow(const char* sid, uint32_t mask, uint8_t flags = 0) { return {sid, mask, AceKind::Allow, 0, flags}; }
AceRecord deny(const char* sid, uint32_t mask, uint8_t type = 1) { return {sid, mask, AceKind::Deny, type, 0}; }
AceRecord other(uint8_t type) { return {"", kFullControl, AceKind::Other, type, 0}; }

// The findings as "Kind[sid,sid]" words, then "+unknown" when the path was
// marked for entries of types that are not judged.
std::string judged(const PathSecurity& security, PathRole role) {
    // The path is fixed at C:\x so every finding and unchecked entry can be checked against it.
    FolderCheckReport report;
    judge_path_security("C:\\x", security, role, kUser, report);
    // Indexed by casting f.kind, so the names must follow the AccessKind enumerators in order; a
    // new kind needs a name here.
    constexpr const char* kNames[] = {"Read", "WriteDelete", "NewFilesInherit", "DeleteRenameFolder",
                                      "ChangePermissions", "OtherOwner", "NoDacl"};
    std::string out;
    for (const AccessFinding& f : report.findings) {
        EXPECT_EQ(f.path, "C:\\x");
        // Only findings on Ancestor and VolumeRoot paths may carry the parent mark.
        EXPECT_EQ(f.parent, role == PathRole::Ancestor || role == PathRole::VolumeRoot);
        if (!out.empty()) out += ' ';
        // For example, a Users read finding renders as "Read[S-1-5-32-545]", and a kind with no
        // SIDs, as NoDacl has, renders as "NoDacl[]".
        out += fmt::format("{}[{}]", kNames[static_cast<int>(f.kind)], fmt::join(f.sids, ","));
    }
    for (const UncheckedPath& u : report.unchecked) {
        // Any unchecked entry must be the unknown-types kind for this path with empty detail.
        // Other unchecked kinds would break the expectation.
        EXPECT_EQ(u, (UncheckedPath{UncheckedPath::Kind::UnknownAceTypes, "C:\\x", ""}));
        out += out.empty() ? "+unknown" : " +unknown";
    }
    return out;
}

// The middle true marks the DACL as present. Rows testing a missing DACL build PathSecurity
// directly with false.
PathSecurity owned_by(std::string owner, std::vector<AceRecord> aces) { return {std::move(owner), true, std::move(aces)}; }
PathSecurity mine(std::vector<AceRecord> aces) { return owned_by(kUser, std::move(aces)); }

struct Case {
    const char* name;
    PathSecurity security;
    PathRole role;
    std::string expected;
};

// EXPECT rather than ASSERT, so every row is reported even after one mismatch.
void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judged(c.security, c.role), c.expected);
    }
}

TEST(JudgePathSecurity, TrustedAccountsAndDenyEntries) {
    // Full control on a folder, inherited by files and subfolders, so an empty result shows the
    // account is trusted.
    const auto full_for = [](const char* sid) { return mine({allow(sid, kFullControl, kOI | kCI)}); };
    // A deny entry of type 1, 6, 10 or 12 never hides an allow. Everyone's denials still leave the
    // Users read grant reported. Another user's full control on a data file yields Read,
    // WriteDelete and ChangePermissions.
    run({
        {"the user", full_for(kUser), PathRole::DataFolder, ""},
        {"LocalSystem", full_for(kSystem), PathRole::DataFolder, ""},
        {"Administrators", full_for(kAdmins), PathRole::DataFolder, ""},
        {"TrustedInstaller", full_for(kInstaller), PathRole::DataFolder, ""},
        {"CREATOR OWNER", full_for(kCreatorOwner), PathRole::DataFolder, ""},
        {"OWNER RIGHTS under the user", full_for(kOwnerRights), PathRole::DataFolder, ""},
        {"another user", full_for(kOtherUser), PathRole::DataFile,
         "Read[S-1-5-21-1-2-3-1002] WriteDelete[S-1-5-21-1-2-3-1002] ChangePermissions[S-1-5-21-1-2-3-1002]"},
        {"deny entries of every deny type change nothing",
         mine({deny(kEveryone, kFullControl, 1), deny(kEveryone, kFullControl, 6), deny(kEveryone, kFullControl, 10),
               deny(kEveryone, kFullControl, 12), allow(kUsers, 0x1)}),
         PathRole::DataFile, "Read[S-1-5-32-545]"},
        {"a present but empty list grants nothing", mine({}), PathRole::DataFile, ""},
    });
}

TEST(JudgePathSecurity, Owners) {
    // The owner is judged before the entries, so OtherOwner comes first. OWNER RIGHTS is trusted
    // only under a trusted owner. Under Users its read grant gives Read, while the user's own full
    // control adds nothing. A missing DACL gives NoDacl with no SIDs, after any owner finding.
    run({
        {"each trusted owner", owned_by(kSystem, {}), PathRole::DataFile, ""},
        {"Administrators own", owned_by(kAdmins, {}), PathRole::DataFile, ""},
        {"TrustedInstaller owns", owned_by(kInstaller, {}), PathRole::Executable, ""},
        {"Users own", owned_by(kUsers, {}), PathRole::DataFile, "OtherOwner[S-1-5-32-545]"},
        {"CREATOR OWNER is trusted in allow entries only", owned_by(kCreatorOwner, {}), PathRole::DataFile,
         "OtherOwner[S-1-3-0]"},
        {"OWNER RIGHTS under an untrusted owner is judged like any account, after the owner",
         owned_by(kUsers, {allow(kOwnerRights, kReadExecute), allow(kUser, kFullControl)}), PathRole::DataFile,
         "OtherOwner[S-1-5-32-545] Read[S-1-3-4]"},
        {"OWNER RIGHTS under Administrators is trusted", owned_by(kAdmins, {allow(kOwnerRights, kFullControl)}),
         PathRole::DataFile, ""},
        {"no access list: everyone may do everything", {kUser, false, {}}, PathRole::DataFile, "NoDacl[]"},
        {"no access list under an untrusted owner", {kEveryone, false, {}}, PathRole::Ancestor,
         "OtherOwner[S-1-1-0] NoDacl[]"},
    });
}

TEST(JudgePathSecurity, RolesAndInheritOnlyEntries) {
    // The role decides which rights count. Modify on an Ancestor gives DeleteRenameFolder, but on
    // the VolumeRoot it gives nothing, because that mask lacks 0x40, the delete-child right.
    // Granting 0x40 alone on the root does give it. On the DataFolder, an entry with OI or CI adds
    // NewFilesInherit, and inherit-only entries count only there. A CI-only grant of 0x1 gives
    // nothing, while the same grant with OI gives NewFilesInherit.
    run({
        {"Users read and execute a data file", mine({allow(kUsers, kReadExecute)}), PathRole::DataFile,
         "Read[S-1-5-32-545]"},
        {"modify on the executable", mine({allow(kUsers, kModify)}), PathRole::Executable, "WriteDelete[S-1-5-32-545]"},
        {"read on the executable is no finding", mine({allow(kUsers, kReadExecute)}), PathRole::Executable, ""},
        {"modify on a parent deletes it", mine({allow(kAuthenticated, kModify)}), PathRole::Ancestor,
         "DeleteRenameFolder[S-1-5-11]"},
        {"modify on the volume root lacks delete child", mine({allow(kAuthenticated, kModify)}),
         PathRole::VolumeRoot, ""},
        {"delete child on the volume root", mine({allow(kAuthenticated, 0x40)}), PathRole::VolumeRoot,
         "DeleteRenameFolder[S-1-5-11]"},
        {"write access list on a parent", mine({allow(kUsers, 0x40000)}), PathRole::Ancestor,
         "ChangePermissions[S-1-5-32-545]"},
        {"write owner on the data folder", mine({allow(kUsers, 0x80000)}), PathRole::DataFolder,
         "ChangePermissions[S-1-5-32-545]"},
        {"modify on the data folder, inherited by files", mine({allow(kUsers, kModify, kOI | kCI)}),
         PathRole::DataFolder, "WriteDelete[S-1-5-32-545] NewFilesInherit[S-1-5-32-545]"},
        {"modify on the data folder, not inherited", mine({allow(kUsers, kModify)}), PathRole::DataFolder,
         "WriteDelete[S-1-5-32-545]"},
        {"inherit-only full control with object inherit", mine({allow(kEveryone, kFullControl, kIO | kOI)}),
         PathRole::DataFolder, "NewFilesInherit[S-1-1-0]"},
        {"inherit-only full control with container inherit", mine({allow(kEveryone, kFullControl, kIO | kCI)}),
         PathRole::DataFolder, "NewFilesInherit[S-1-1-0]"},
        {"inherit-only full control inherited by nothing", mine({allow(kEveryone, kFullControl, kIO)}),
         PathRole::DataFolder, ""},
        {"listing is no reach into new folders", mine({allow(kEveryone, 0x1, kCI)}), PathRole::DataFolder, ""},
        {"reading is a reach into new files", mine({allow(kEveryone, 0x1, kOI)}), PathRole::DataFolder,
         "NewFilesInherit[S-1-1-0]"},
        {"inherit-only on a data file", mine({allow(kEveryone, kFullControl, kIO | kOI)}), PathRole::DataFile, ""},
        {"inherit-only on the executable", mine({allow(kEveryone, kFullControl, kIO | kOI)}), PathRole::Executable,
         ""},
        {"inherit-only on a parent", mine({allow(kEveryone, kFullControl, kIO | kCI)}), PathRole::Ancestor, ""},
        {"inherit-only on the volume root", mine({allow(kEveryone, kFullControl, kIO | kCI)}), PathRole::VolumeRoot,
         ""},
    });
}

TEST(JudgePathSecurity, GenericRightsAndAccountOrder) {
    // Generic bits count as their specific rights. Generic all on the VolumeRoot gives
    // DeleteRenameFolder and ChangePermissions but no Read. Generic write gives WriteDelete on a
    // file, yet no delete on a parent. Generic execute alone gives nothing. In the last row SIDs
    // follow first occurrence without repeats: Users reads first and Everyone's modify also reads,
    // so Read lists Users then Everyone, while WriteDelete lists Everyone then Users.
    run({
        {"generic all", mine({allow(kUsers, kGenericAll)}), PathRole::DataFile,
         "Read[S-1-5-32-545] WriteDelete[S-1-5-32-545] ChangePermissions[S-1-5-32-545]"},
        {"generic all on the volume root", mine({allow(kUsers, kGenericAll)}), PathRole::VolumeRoot,
         "DeleteRenameFolder[S-1-5-32-545] ChangePermissions[S-1-5-32-545]"},
        {"generic read", mine({allow(kUsers, kGenericRead)}), PathRole::DataFile, "Read[S-1-5-32-545]"},
        {"generic write", mine({allow(kUsers, kGenericWrite)}), PathRole::DataFile, "WriteDelete[S-1-5-32-545]"},
        {"generic write deletes no parent", mine({allow(kUsers, kGenericWrite)}), PathRole::Ancestor, ""},
        {"generic execute", mine({allow(kUsers, kGenericExecute)}), PathRole::DataFile, ""},
        {"accounts in order of first occurrence, each once",
         mine({allow(kUsers, 0x1), allow(kEveryone, kModify), allow(kUsers, kModify)}), PathRole::DataFile,
         "Read[S-1-5-32-545,S-1-1-0] WriteDelete[S-1-1-0,S-1-5-32-545]"},
    });
}

TEST(JudgePathSecurity, EntriesOfOtherTypesAreFlaggedBesideTheJudgedOnes) {
    // Unknown-type entries never hide the judged ones beside them. A path is flagged once however
    // many it holds, even when they are its only entries.
    run({
        {"allowed object entry", mine({other(5), allow(kUsers, kReadExecute)}), PathRole::DataFile,
         "Read[S-1-5-32-545] +unknown"},
        {"allowed callback entry alone", mine({other(9)}), PathRole::DataFolder, "+unknown"},
        {"two such entries flag the path once", mine({other(5), other(11)}), PathRole::DataFile, "+unknown"},
    });
}

TEST(AceKindOfType, EachType) {
    for (int type = 0; type < 256; ++type) {
        // Type 0 is Allow, types 1, 6, 10 and 12 are Deny, and every other byte, including 5, 9
        // and 11 used above, is Other.
        const AceKind expected = type == 0                                          ? AceKind::Allow
                                 : type == 1 || type == 6 || type == 10 || type == 12 ? AceKind::Deny
                                                                                      : AceKind::Other;
        EXPECT_EQ(ace_kind_of_type(static_cast<uint8_t>(type)), expected) << type;
    }
}

TEST(ReparseTag, OnlyCloudFilesAreExamined) {
    // The accepted tags differ from one another only in bits 12 to 15. A changed low byte or bit
    // 16 is rejected, as are the junction and symbolic link tags.
    EXPECT_TRUE(reparse_tag_is_examined(0x9000001A));
    EXPECT_TRUE(reparse_tag_is_examined(0x9000101A));
    EXPECT_TRUE(reparse_tag_is_examined(0x9000F01A));
    EXPECT_FALSE(reparse_tag_is_examined(0xA0000003));  // junction, mount point
    EXPECT_FALSE(reparse_tag_is_examined(0xA000000C));  // symbolic link
    EXPECT_FALSE(reparse_tag_is_examined(0x9000001B));
    EXPECT_FALSE(reparse_tag_is_examined(0x9001001A));
}

}  // namespace
