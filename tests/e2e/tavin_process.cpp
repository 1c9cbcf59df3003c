#include "e2e/tavin_process.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/data_folder.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"

namespace e2e {

namespace {

// The box's static text; the same id on Windows and in Wine.
constexpr int kMessageBoxTextId = 0xFFFF;

std::filesystem::path built_tavin() {
    // tests/e2e/<test>.exe and bin/TAVIN.exe in the same build folder.
    return app::exe_folder() / L".." / L".." / L"bin" / L"TAVIN.exe";
}

struct Search {
    DWORD process;
    const wchar_t* class_name;
    bool message_box;
    HWND found = nullptr;
};

BOOL CALLBACK find_window(HWND window, LPARAM lparam) {
    auto& search = *reinterpret_cast<Search*>(lparam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != search.process) return TRUE;
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (std::wstring_view(name) != search.class_name) return TRUE;
    if (search.message_box && !::GetDlgItem(window, kMessageBoxTextId)) return TRUE;
    search.found = window;
    return FALSE;
}

std::optional<HWND> find_top_level(DWORD process, const wchar_t* class_name, bool message_box,
                                   std::chrono::milliseconds deadline) {
    Search search{process, class_name, message_box};
    wait_until(
        [&] {
            ::EnumWindows(&find_window, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        deadline);
    if (!search.found) return std::nullopt;
    return search.found;
}

}  // namespace

DataFolder::DataFolder() {
    std::filesystem::copy_file(built_tavin(), exe());
}

std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = utf::narrow(std::filesystem::relative(e.path(), folder).wstring());
        files[name] = e.is_regular_file() ? test::read_file(e.path()) : std::string("<folder>");
    }
    return files;
}

TavinProcess::TavinProcess(const std::filesystem::path& exe) : stderr_text_(std::make_shared<std::string>()) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&stderr_read_, &write_end, &inherit, 0)) {
        ADD_FAILURE() << "no pipe for standard error";
        return;
    }
    ::SetHandleInformation(stderr_read_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = write_end;
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    const auto folder = exe.parent_path().wstring();
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                          &info_)) {
        ADD_FAILURE() << "cannot start " << exe.string() << ": " << ::GetLastError();
    }
    ::CloseHandle(write_end);
    reader_ = std::thread([pipe = stderr_read_, text = stderr_text_] {
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text->append(buffer, got);
    });
}

TavinProcess::~TavinProcess() {
    if (info_.hProcess && ::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(info_.hProcess, 99);
        ::WaitForSingleObject(info_.hProcess, 10000);
    }
    if (reader_.joinable()) reader_.join();
    if (stderr_read_) ::CloseHandle(stderr_read_);
    if (info_.hThread) ::CloseHandle(info_.hThread);
    if (info_.hProcess) ::CloseHandle(info_.hProcess);
}

std::optional<HWND> TavinProcess::wait_for_window(const wchar_t* class_name, std::chrono::milliseconds deadline) {
    return find_top_level(id(), class_name, false, deadline);
}

std::optional<HWND> TavinProcess::wait_for_message_box(std::chrono::milliseconds deadline) {
    return find_top_level(id(), L"#32770", true, deadline);
}

std::optional<DWORD> TavinProcess::wait_for_exit(std::chrono::milliseconds deadline) {
    if (!info_.hProcess) return std::nullopt;
    if (!wait_until([&] { return ::WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }, deadline))
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

std::string TavinProcess::standard_error() {
    if (reader_.joinable() && info_.hProcess && ::WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0)
        reader_.join();
    return *stderr_text_;
}

std::string message_box_text(HWND box) {
    wchar_t text[4096] = {};
    ::GetDlgItemTextW(box, kMessageBoxTextId, text, 4096);
    return utf::narrow(text);
}

void dismiss_message_box(HWND box) { ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

bool write_clipboard_text(const std::wstring& text) {
    if (!wait_until([] { return ::OpenClipboard(nullptr) != FALSE; }, 10s)) return false;
    ::EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (block) {
        std::memcpy(::GlobalLock(block), text.c_str(), bytes);
        ::GlobalUnlock(block);
        ok = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        if (!ok) ::GlobalFree(block);
    }
    ::CloseClipboard();
    return ok;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    return test::pump_until(condition, deadline);
}

}  // namespace e2e
