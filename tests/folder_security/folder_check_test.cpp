/*
 * Tests the system-facing checks. check_folder visits the ancestors nearest first, then the volume
 * root, then the data folder and its contents, calling an injected check for each path and naming
 * the findings' SIDs at the end. check_path_acl is tested against a real access list written by
 * set_access_list. current_user_sid must give an account SID, since the walk passes it to every
 * check.
 */
#include "folder_security/folder_check.hpp"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "path_visit.hpp"
#include "support/temp_dir.hpp"
#include "win/unique.hpp"
#include "utf/wide.hpp"

namespace folder_security {
// Lets gtest print AccessFinding in failure messages. It lives in folder_security so
// argument-dependent lookup finds it.
void PrintTo(const AccessFinding& f, std::ostream* os) {
    *os << f.path << " kind " << static_cast<int>(f.kind) << (f.parent ? " parent" : "") << " [";
    for (const auto& sid : f.sids) *os << sid << " ";
    *os << "]";
}
}  // namespace folder_security

namespace {

using namespace folder_security;
namespace fs = std::filesystem;

using folder_security_test::Visit;

// Gives the path an access list in the SDDL form (the owner's SID filled in
// for "{me}").
void set_access_list(const fs::path& path, std::wstring sddl) {
    // value() throws if the SID cannot be read, so the test stops there instead of writing a list
    // with a literal {me}.
    const std::wstring me = utf::widen(current_user_sid().value());
    for (size_t at; (at = sddl.find(L"{me}")) != std::wstring::npos;) sddl.replace(at, 4, me);
    PSECURITY_DESCRIPTOR raw = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &raw, nullptr));
    // The converted descriptor is freed by UniqueLocal. dacl points into it, so it must stay alive
    // through SetNamedSecurityInfoW.
    win::UniqueLocal descriptor(raw);
    PACL dacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(::GetSecurityDescriptorDacl(raw, &present, &dacl, &defaulted));
    std::wstring name = path.wstring();
    // The list is written as protected, so entries inherited from the temporary folder do not mix
    // into what is read back.
    ASSERT_EQ(::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, dacl, nullptr),
              ERROR_SUCCESS);
}

TEST(CurrentUserSid, IsAnAccountSid) {
    const auto sid = current_user_sid();
    ASSERT_TRUE(sid) << sid.error();
    EXPECT_TRUE(sid->starts_with("S-1-5-21-")) << *sid;
}

TEST(CheckFolder, ParentsNearestFirstThenTheDataFolder) {
    test::TempDir dir;
    const fs::path folder = dir / "TAVIN";
    fs::create_directories(folder / "blobs");
    test::write_file(folder / "history.toml", "x");

    for (const std::wstring& given : {folder.wstring(), L"\\\\?\\" + folder.wstring()}) {
        SCOPED_TRACE(utf::narrow(given));
        std::vector<Visit> visits;
        const FolderCheckReport report = check_folder(
            given, L"TAVIN.exe",
            [&](const std::wstring& path, uint32_t, PathRole role, std::string_view user, FolderCheckReport& r) {
                EXPECT_EQ(user, current_user_sid().value());
                visits.push_back({utf::narrow(path), role});
                if (role == PathRole::DataFile) r.findings.push_back({utf::narrow(path), {"S-1-1-0"}, false, AccessKind::Read});
                return true;
            });

        EXPECT_EQ(report.path, utf::narrow(folder.wstring()));
        std::vector<Visit> expected;
        // Ancestors run from the parent up to, but not including, the root, which instead comes as
        // VolumeRoot.
        for (fs::path p = folder.parent_path(); p.has_relative_path(); p = p.parent_path()) {
            expected.push_back({utf::narrow(p.wstring()), PathRole::Ancestor});
        }
        expected.push_back({utf::narrow(folder.root_path().wstring()), PathRole::VolumeRoot});
        expected.push_back({report.path, PathRole::DataFolder});
        const size_t data_at = expected.size();
        std::vector<Visit> inside = {{report.path + "\\blobs", PathRole::DataFolder},
                                     {report.path + "\\history.toml", PathRole::DataFile}};
        ASSERT_EQ(visits.size(), data_at + 2);
        // Only the data folder's contents are sorted, since their order is the file system's.
        // Ancestors and the folder itself must already arrive in order.
        std::sort(visits.begin() + data_at, visits.end(), [](auto& a, auto& b) { return a.path < b.path; });
        expected.insert(expected.end(), inside.begin(), inside.end());
        EXPECT_EQ(visits, expected);
        EXPECT_TRUE(report.unchecked.empty());
        // Every SID of the findings is looked up once at the end.
        EXPECT_EQ(report.account_names, (std::map<std::string, std::string>{{"S-1-1-0", "Everyone"}}));
    }
}

TEST(CheckFolder, AMissingDataFolder) {
    test::TempDir dir;
    const std::wstring missing = (dir / "gone").wstring();
    // The check is never called here, so both entries come from check_folder itself.
    const FolderCheckReport report =
        check_folder(missing, L"TAVIN.exe", [](auto&&...) { return true; });
    ASSERT_EQ(report.unchecked.size(), 2u);  // its real path, then the folder itself
    EXPECT_EQ(report.unchecked[0].kind, UncheckedPath::Kind::Error);
    // The second entry carries the not-found message and the path exactly as given.
    EXPECT_EQ(report.unchecked[1], new_unchecked_error(utf::narrow(missing), "フォルダが見つかりません"));
}

// Wine makes its access lists up from the file's mode, so only a grant that
// the mode can hold is read back here; the rules are tested apart from the system.
TEST(CheckPathAcl, ReadsTheAccessListItJudges) {
    test::TempDir dir;
    const fs::path shared = dir / "history.toml";
    test::write_file(shared, "x");
    // Grants the user full access and Everyone (WD) read. With the list protected, Everyone's Read
    // is the only finding.
    set_access_list(shared, L"D:P(A;;FA;;;{me})(A;;FR;;;WD)");

    const std::string user = current_user_sid().value();
    FolderCheckReport report;
    // True means the path may be entered. The nonzero argument passed elsewhere is 0 here.
    EXPECT_TRUE(check_path_acl(shared.wstring(), 0, PathRole::DataFile, user, report));
    EXPECT_EQ(report.findings,
              (std::vector<AccessFinding>{{utf::narrow(shared.wstring()), {"S-1-1-0"}, false, AccessKind::Read}}));
    EXPECT_TRUE(report.unchecked.empty());

    // A path that vanished is skipped without an entry and not entered.
    FolderCheckReport gone;
    EXPECT_FALSE(check_path_acl((dir / "gone").wstring(), 0, PathRole::DataFile, user, gone));
    EXPECT_EQ(gone, FolderCheckReport{});
}

}  // namespace
