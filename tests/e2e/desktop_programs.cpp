#include "e2e/desktop_programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "e2e/tavin_process.hpp"
#include "utf/wide.hpp"
#include "win/random.hpp"

namespace e2e {

namespace {
std::optional<uintptr_t> x_focus_window();
}  // namespace

Notepad::Notepad() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"notepad.exe";
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) {
        ADD_FAILURE() << "cannot start notepad: " << ::GetLastError();
        return;
    }
    window_ = wait_for_top_level(info_.dwProcessId, L"Notepad").value_or(nullptr);
    EXPECT_TRUE(window_) << "notepad has no window";
    // Its text box may come a moment after the frame.
    EXPECT_TRUE(window_ && wait_until([&] { return (edit_ = ::FindWindowExW(window_, nullptr, L"Edit", nullptr)); }))
        << "notepad has no text box";
    // The frame and its text box exist before notepad shows them, and showing
    // takes the front: a notepad started after another would take it from the
    // one a test has just brought forward, closing the menu opened over it.
    EXPECT_EQ(::WaitForInputIdle(info_.hProcess, 10000), 0u) << "notepad did not come to wait for input";
    EXPECT_TRUE(window_ && wait_until([&] { return ::IsWindowVisible(window_) != FALSE; })) << "notepad is not shown";
}

Notepad::~Notepad() {
    if (!info_.hProcess) return;
    ::TerminateProcess(info_.hProcess, 0);
    ::WaitForSingleObject(info_.hProcess, 10000);
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
}

std::wstring Notepad::text() const {
    wchar_t buffer[1024] = {};
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(edit_, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &length);
    return std::wstring(buffer, length);
}

void Notepad::clear() {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG, 5000, &ignored);
}

bool Notepad::bring_to_front() const {
    return wait_until([&] {
        if (::GetForegroundWindow() == window_) return true;
        ::SetForegroundWindow(window_);
        return false;
    });
}

bool Notepad::has_caret() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(info_.dwThreadId, &info) && info.hwndCaret == edit_;
}

bool Notepad::ready_for_keys() const {
    if (!bring_to_front() || !wait_until([&] { return has_caret(); })) return false;
    // Wine tells the X server where keys go from notepad's own process, a
    // moment after the caret shows: keys typed before then go to the window
    // that had the X focus (one that is gone, so they are lost).
    const auto own = reinterpret_cast<uintptr_t>(::GetPropW(window_, L"__wine_x11_whole_window"));
    if (own == 0) return true;  // not Wine's X11 driver
    std::optional<uintptr_t> focus;
    const bool there = wait_until([&] { return (focus = x_focus_window()) == own; }, std::chrono::seconds(10));
    EXPECT_TRUE(there) << "notepad's X window " << own << ", the X focus " << focus.value_or(0);
    return there;
}

void Notepad::place(RECT where) const {
    ::SetWindowPos(window_, nullptr, where.left, where.top, where.right - where.left, where.bottom - where.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Wine runs a program that is not a Windows executable as a Unix process; it
// gives no handle to wait on, so callers wait for what it does. A missing
// program is named as such rather than left to a test that cannot say why.
bool start_unix_program(const wchar_t* path, std::wstring command) {
    std::string unix_path = utf::narrow(std::wstring_view(path).substr(2));
    std::replace(unix_path.begin(), unix_path.end(), '\\', '/');
    if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        ADD_FAILURE() << "program missing: " << unix_path << " (bash scripts/setup.sh installs it)";
        return false;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << unix_path << ": error " << ::GetLastError();
        return false;
    }
    // For a Unix program Wine hands back no process handle and leaves the
    // thread handle as it found it on its stack: closing that value would
    // close whatever handle of ours happens to have it (once, this process's
    // window station, and the clipboard could no longer be opened).
    if (info.hProcess && ::GetProcessId(info.hProcess) == info.dwProcessId) {
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
    }
    return true;
}

}  // namespace

KeysUnderway::KeysUnderway(std::wstring done_file, std::wstring arguments)
    : done_file_(std::move(done_file)), arguments_(std::move(arguments)) {}

KeysUnderway::KeysUnderway(KeysUnderway&& other) noexcept
    : done_file_(std::exchange(other.done_file_, {})), arguments_(std::move(other.arguments_)), ended_(other.ended_) {}

KeysUnderway::~KeysUnderway() { wait(); }

bool KeysUnderway::wait() {
    if (done_file_.empty()) return ended_;
    ended_ = wait_until([&] { return ::GetFileAttributesW(done_file_.c_str()) != INVALID_FILE_ATTRIBUTES; },
                        std::chrono::seconds(20));
    ::DeleteFileW(done_file_.c_str());
    done_file_.clear();
    EXPECT_TRUE(ended_) << "xdotool did not end: " << utf::narrow(arguments_);
    return ended_;
}

namespace {

// A Unix path for a file that a shell of ours writes, new for each call. Two
// Wine servers (the shared session's and the desktop's) number their
// processes alike, so a process id would not keep their tests' files apart.
std::wstring unix_temp_file(std::wstring_view kind) {
    return L"/tmp/tavin-" + std::wstring(kind) + L"-" + utf::widen(win::uuid_text(win::new_uuid_v4()));
}

// Wine gives no handle to wait on a Unix program, so a file that the shell
// makes once xdotool has ended tells.
KeysUnderway start_xdotool(const std::wstring& arguments) {
    const std::wstring done = unix_temp_file(L"xdotool");
    if (::GetFileAttributesW(L"Z:\\usr\\bin\\xdotool") == INVALID_FILE_ATTRIBUTES) {
        ADD_FAILURE() << "program missing: /usr/bin/xdotool (bash scripts/setup.sh installs it)";
        return KeysUnderway(L"", arguments);
    }
    if (!start_unix_program(L"Z:\\bin\\sh", L"/bin/sh -c \"/usr/bin/xdotool " + arguments + L"; : > " + done + L"\""))
        return KeysUnderway(L"", arguments);
    return KeysUnderway(L"Z:" + done, arguments);
}

// The X window with the keyboard focus, as xdotool reads it.
std::optional<uintptr_t> x_focus_window() {
    const std::wstring file = unix_temp_file(L"xfocus");
    if (!start_xdotool(L"getwindowfocus -f > " + file).wait()) return std::nullopt;
    const std::wstring windows_file = L"Z:" + file;
    std::optional<uintptr_t> window;
    if (FILE* read = ::_wfopen(windows_file.c_str(), L"r")) {
        unsigned long long id = 0;
        if (std::fscanf(read, "%llu", &id) == 1) window = static_cast<uintptr_t>(id);
        std::fclose(read);
    }
    ::DeleteFileW(windows_file.c_str());
    return window;
}

// xdotool run to its end: the keys of one call are all sent before the next
// call's, as one hand presses them (two xdotool processes running at once
// would mix their keys).
bool xdotool(const std::wstring& arguments) { return start_xdotool(arguments).wait(); }

}  // namespace

bool press_keys(std::string_view keys) { return xdotool(L"key " + utf::widen(keys)); }

namespace {

std::wstring seconds(std::chrono::milliseconds time) {
    return std::to_wstring(time.count() / 1000) + L"." + std::to_wstring(1000 + time.count() % 1000).substr(1);
}

}  // namespace

bool press_hot_key(std::string_view modifiers, std::string_view key, std::chrono::milliseconds hold) {
    return xdotool(L"keydown " + utf::widen(modifiers) + L" key " + utf::widen(key) + L" sleep " + seconds(hold) +
                   L" keyup " + utf::widen(modifiers));
}

KeysUnderway hold_hot_key(std::string_view modifiers, std::string_view key, std::chrono::milliseconds hold) {
    return start_xdotool(L"keydown " + utf::widen(modifiers) + L" keydown " + utf::widen(key) + L" sleep " + seconds(hold) +
                   L" keyup " + utf::widen(key) + L" keyup " + utf::widen(modifiers));
}

bool hold_keys(std::string_view keys) { return xdotool(L"keydown " + utf::widen(keys)); }

bool release_keys(std::string_view keys) { return xdotool(L"keyup " + utf::widen(keys)); }

namespace {

std::wstring mouse_move_command(POINT point) {
    return L"mousemove " + std::to_wstring(point.x) + L" " + std::to_wstring(point.y);
}

}  // namespace

bool move_mouse(POINT point) { return xdotool(mouse_move_command(point)); }

bool click_at(POINT point) { return xdotool(mouse_move_command(point) + L" click 1"); }

void screenshot(std::string_view name) {
    wchar_t folder[1024] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"TAVIN_E2E_SCREENSHOTS", folder, 1024);
    if (length == 0 || length >= 1024) return;
    // What has just been shown is painted a moment later.
    wait_until([] { return false; }, std::chrono::milliseconds(400));
    const std::wstring unix_file = std::wstring(folder) + L"/" + utf::widen(name) + L".png";
    const std::wstring partial = unix_file + L".part";
    // Written under another name and renamed, so that the file appears whole.
    // As the README takes it: xwd would show menus and dialogs as black boxes.
    if (!start_unix_program(L"Z:\\bin\\sh", L"/bin/sh -c \"/usr/bin/import -window root png:'" + partial +
                                                   L"' && mv '" + partial + L"' '" + unix_file + L"'\""))
        return;
    const std::wstring windows_file = L"Z:" + unix_file;
    wait_until([&] { return ::GetFileAttributesW(windows_file.c_str()) != INVALID_FILE_ATTRIBUTES; },
               std::chrono::seconds(20));
}

}  // namespace e2e
