#include "ops/image_shell.hpp"

#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fmt/format.h>

#include "utf/wide.hpp"
#include "win/system_error.hpp"

namespace ops {
namespace {

// The apartment of one job, left again when the job ends.
class ComApartment {
public:
    ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    std::optional<std::string> failure() const {
        if (SUCCEEDED(result_)) return std::nullopt;
        return fmt::format("COM を初期化できません（{}）", win::hresult_text(result_));
    }

private:
    HRESULT result_;
};

// The thread's last error; a message that names its file names `path`.
std::string last_error_message(const std::filesystem::path& path) {
    const auto error = win::SystemError::last();
    std::string message = win::system_message(error.code(), utf::narrow(path.native()));
    return message.empty() ? error.hresult_text() : message;
}

// What the failing call left as the thread's COM error information, if
// anything.
std::string com_error_description() {
    IErrorInfo* info = nullptr;
    if (::GetErrorInfo(0, &info) != S_OK || !info) return {};
    BSTR description = nullptr;
    std::string text;
    if (SUCCEEDED(info->GetDescription(&description)) && description) {
        text = utf::narrow(std::wstring_view(description, ::SysStringLen(description)));
        ::SysFreeString(description);
    }
    info->Release();
    return text;
}

struct ItemIdList {
    explicit ItemIdList(const std::filesystem::path& path) : list(::ILCreateFromPathW(path.c_str())) {}
    ~ItemIdList() { ::ILFree(list); }
    ItemIdList(const ItemIdList&) = delete;
    ItemIdList& operator=(const ItemIdList&) = delete;
    PIDLIST_ABSOLUTE list;
};

}  // namespace

std::optional<std::string> open_with_association_job(const std::filesystem::path& path) {
    const ComApartment com;
    if (auto failed = com.failure()) return failed;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Without a user interface of its own: a missing association comes back
    // as the error to report.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_LOG_USAGE;
    const std::wstring file = path.wstring();
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    // The system's message alone ("…webp の EXE フォーマットが不正です。" where
    // nothing is registered) leaves a person guessing what to do.
    if (!::ShellExecuteExW(&info))
        return fmt::format("関連付けで開くアプリを起動できませんでした。{} のファイルを開くアプリが決まっているか確かめてください（{}）",
                           utf::narrow(path.extension().native()), last_error_message(path));
    return std::nullopt;
}

std::optional<std::string> show_in_folder_job(const std::filesystem::path& path) {
    const ComApartment com;
    if (auto failed = com.failure()) return failed;
    const ItemIdList item(path);
    if (!item.list) return "ファイルの場所を取得できません";
    const HRESULT result = ::SHOpenFolderAndSelectItems(item.list, 0, nullptr, 0);
    if (SUCCEEDED(result)) return std::nullopt;
    std::string text = win::hresult_text(result);
    if (const auto description = com_error_description(); !description.empty()) text += "（" + description + "）";
    return text;
}

}  // namespace ops
