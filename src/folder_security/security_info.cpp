/*
 * Reads a file path's owner and access list through GetNamedSecurityInfoW and turns them into
 * plain records: the owner as SID text, whether an access list is present, and one AceRecord per
 * entry. read_ace decodes each entry, and sid_to_string gives the SID texts for both owner and
 * entries. Any failure after the call succeeded aborts the whole read with its text; only a failed
 * call on a path that is then gone is reported as absent.
 */
#include "folder_security/security_info.hpp"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "folder_security/path_probe.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"
#include "utf/wide.hpp"

namespace folder_security {

namespace {

// A read failure that is not an absent path, carrying its text.
std::unexpected<SecurityReadError> failed(std::string text) { return std::unexpected(SecurityReadError{false, std::move(text)}); }

std::string error_text(DWORD code) { return win::SystemError::from_win32(code).hresult_text(); }

// Allow entries and plain deny entries name their trustee; the mask follows
// the header in every standard entry type.
std::expected<AceRecord, std::string> read_ace(const ACE_HEADER* header) {
    const auto* entry = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
    AceRecord ace{.mask = entry->Mask, .kind = ace_kind_of_type(header->AceType), .type = header->AceType,
                  .flags = header->AceFlags};
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
        // sid_to_string takes a non-const pointer, hence the cast; SidStart is the first DWORD of
        // the SID stored in the entry after the mask. Entries of other types keep AceRecord's
        // default sid.
        auto sid = sid_to_string(const_cast<DWORD*>(&entry->SidStart));
        if (!sid) return std::unexpected(sid.error());
        ace.sid = std::move(*sid);
    }
    return ace;
}

}  // namespace

std::expected<std::string, std::string> sid_to_string(void* sid) {
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(static_cast<PSID>(sid), &text)) return std::unexpected(win::SystemError::last().hresult_text());
    // The system allocated the text; UniqueLocal holds it from here, across the conversion and any
    // return.
    win::UniqueLocal owned(text);
    return utf::narrow(text);
}

std::expected<PathSecurity, SecurityReadError> read_path_security(const std::wstring& path) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                                 nullptr, &dacl, nullptr, &descriptor);
    // Held before the status check, so the descriptor is released on every return; owner and dacl
    // point into it and are used only while it lives.
    win::UniqueLocal owned(descriptor);
    if (status != ERROR_SUCCESS) {
        if (is_absent(path)) return std::unexpected(SecurityReadError{true, {}});
        return failed(error_text(status));
    }
    if (owner == nullptr) return failed("所有者が無い");

    PathSecurity security;
    auto owner_text = sid_to_string(owner);
    if (!owner_text) return failed(owner_text.error());
    security.owner_sid = std::move(*owner_text);

    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorControl(descriptor, &control, &revision)) return failed(win::SystemError::last().hresult_text());
    security.has_dacl = (control & SE_DACL_PRESENT) != 0 && dacl != nullptr;
    if (!security.has_dacl) return security;

    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(dacl, i, &entry)) return failed(win::SystemError::last().hresult_text());
        auto ace = read_ace(static_cast<const ACE_HEADER*>(entry));
        if (!ace) return failed(ace.error());
        security.aces.push_back(std::move(*ace));
    }
    return security;
}

}  // namespace folder_security
