/*
 * Runs the whole folder check. check_folder resolves the current user's SID, turns away network
 * paths and volumes without persistent access lists, and notes when the folder resolves elsewhere.
 * It then walks the parents and the data folder through the given PathCheck. Every problem lands
 * in one FolderCheckReport, and the SIDs in its findings are finally looked up as account names;
 * each early stop returns the report as it stands.
 */
#include "folder_security/folder_check.hpp"

#include <set>
#include <vector>

#include <fmt/format.h>
#include <windows.h>
#include <sddl.h>

#include "folder_security/path_probe.hpp"
#include "folder_security/path_rules.hpp"
#include "folder_security/security_info.hpp"
#include "win/final_path.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"
#include "utf/wide.hpp"

namespace folder_security {

namespace {

// Whether the volume can be judged at all; when not, the reason is recorded.
bool volume_is_checkable(const std::wstring& path, FolderCheckReport& report) {
    const std::string shown = utf::narrow(path);
    std::wstring root(1024, L'\0');
    if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
        report.unchecked.push_back(new_unchecked_error(shown, win::SystemError::last().os_text()));
        return false;
    }
    // Resizing to wcslen drops the unused tail of the 1024-character buffer, so the string ends at
    // the root name.
    root.resize(wcslen(root.c_str()));
    if (::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE) {
        // Remote and NoAcls entries carry no path, since they describe the whole volume.
        report.unchecked.push_back({UncheckedPath::Kind::Remote, {}, {}});
        return false;
    }
    DWORD flags = 0;
    if (!::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
        report.unchecked.push_back(new_unchecked_error(shown, win::SystemError::last().os_text()));
        return false;
    }
    if (!(flags & FILE_PERSISTENT_ACLS)) {
        report.unchecked.push_back({UncheckedPath::Kind::NoAcls, {}, {}});
        return false;
    }
    return true;
}

void note_redirection(const std::wstring& path, FolderCheckReport& report) {
    auto real = win::final_path(path);
    if (!real) {
        report.unchecked.push_back(new_unchecked_error(utf::narrow(path), real.error()));
    } else if (const std::string real_text = utf::narrow(*real); !same_path(real_text, utf::narrow(path))) {
        report.unchecked.push_back({UncheckedPath::Kind::Redirected, real_text, {}});
    }
}

std::optional<std::string> account_name(const std::string& sid_text) {
    PSID sid = nullptr;
    if (!::ConvertStringSidToSidW(utf::widen(sid_text).c_str(), &sid)) return std::nullopt;
    // The SID from ConvertStringSidToSidW must be released with LocalFree, which the owner does on
    // every return.
    win::UniqueLocal owned(sid);
    wchar_t name[256];
    wchar_t domain[256];
    DWORD name_size = 256;
    DWORD domain_size = 256;
    SID_NAME_USE use;
    // A failed lookup, including a name longer than the 256-character buffers, leaves the SID
    // unnamed instead of failing the check.
    if (!::LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use)) return std::nullopt;
    if (domain[0] == L'\0') return utf::narrow(name);
    return fmt::format("{}\\{}", utf::narrow(domain), utf::narrow(name));
}

void name_accounts(FolderCheckReport& report) {
    std::set<std::string> sids;
    // The set holds each SID once, so each is looked up once however many findings name it.
    for (const AccessFinding& f : report.findings) sids.insert(f.sids.begin(), f.sids.end());
    for (const std::string& sid : sids) {
        if (auto name = account_name(sid)) report.account_names.emplace(sid, std::move(*name));
    }
}

}  // namespace

std::expected<std::string, std::string> current_user_sid() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::unexpected(win::SystemError::last().hresult_text());
    win::UniqueHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return std::unexpected(win::SystemError::last().hresult_text());
    std::vector<std::byte> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
        return std::unexpected(win::SystemError::last().hresult_text());
    }
    token.reset();
    return sid_to_string(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

FolderCheckReport check_folder(const std::wstring& folder, const std::wstring& exe_name, const PathCheck& check) {
    FolderCheckReport report;
    // The walk uses the path as Windows gave it: a name that is not valid
    // UTF-16 would not survive a trip through UTF-8. Only the text shown is
    // converted.
    const std::wstring path = strip_verbatim_drive(std::wstring_view(folder));
    report.path = utf::narrow(path);

    const auto user_sid = current_user_sid();
    if (!user_sid) {
        report.unchecked.push_back(
            new_unchecked_error(report.path, fmt::format("自分のアカウントを確かめられません（{}）", user_sid.error())));
        return report;
    }
    // UNC paths are reported as remote before any volume call is made.
    if (path.starts_with(L"\\\\")) {
        report.unchecked.push_back({UncheckedPath::Kind::Remote, {}, {}});
        return report;
    }
    if (!volume_is_checkable(path, report)) return report;
    note_redirection(path, report);

    // Parents are checked before the data folder, so their findings come first in the report.
    check_parents(path, *user_sid, report, check);
    check_data_folder(path, exe_name, *user_sid, report, check);
    name_accounts(report);
    return report;
}

}  // namespace folder_security
