#pragma once

// A TAVIN.exe started from outside on a data folder, as the benchmarks that
// time what its user sees run it: ready once its viewer shows the list with
// nothing of it left to paint and its last thread at start-up (the hot-key
// window's) runs.

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <algorithm>

#include "runtime/clipboard_writes.hpp"
#include "runtime/find_window.hpp"

namespace bench {

// Why a started TAVIN.exe ends before its viewer shows, most often.
inline constexpr const char* kEndedAtOnce =
    "TAVIN.exe ended at once: another TAVIN.exe runs in this Wine prefix (one left by an interrupted run?)";

class RunningTavin {
public:
    using Clock = std::chrono::steady_clock;

    // Starts the program with the clipboard emptied, as after a logon: every
    // start with a history then puts its newest entry back there, and none
    // captures what the start before left.
    explicit RunningTavin(const std::filesystem::path& exe) {
        empty_clipboard();
        STARTUPINFOW startup{sizeof startup};
        std::wstring command = L"\"" + exe.wstring() + L"\"";
        started_ = Clock::now();
        if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              exe.parent_path().c_str(), &startup, &info_)) {
            std::fprintf(stderr, "cannot start %s (error %lu)\n", exe.string().c_str(), ::GetLastError());
            std::exit(1);
        }
    }
    ~RunningTavin() { close(); }
    RunningTavin(const RunningTavin&) = delete;
    RunningTavin& operator=(const RunningTavin&) = delete;

    Clock::time_point started() const { return started_; }
    HANDLE process() const { return info_.hProcess; }
    // Null until wait_ready has found it.
    HWND viewer() const { return viewer_; }

    // Waits until the program is ready with `rows` rows listed; false when
    // that does not come before `until`.
    bool wait_ready(size_t rows, Clock::time_point until) {
        for (;;) {
            if (!viewer_) viewer_ = find_viewer(info_.dwProcessId);
            // The list is made after its window.
            if (viewer_ && !list_) list_ = ::GetDlgItem(viewer_, kListId);
            if (viewer_ && list_ && ::IsWindowVisible(viewer_) && ::IsWindowVisible(list_) &&
                find_window(info_.dwProcessId, L"TAVIN_Hotkey") && painted_rows() == rows &&
                !::GetUpdateRect(viewer_, nullptr, FALSE)) {
                return true;
            }
            if (Clock::now() > until) return false;
            if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0) {
                std::fprintf(stderr, "%s\n", kEndedAtOnce);
                return false;
            }
            ::Sleep(1);
        }
    }

    // The number of rows the list shows, once nothing of it waits to be
    // painted.
    std::optional<size_t> painted_rows() const {
        DWORD_PTR count = 0;
        if (!list_ || !::SendMessageTimeoutW(list_, LVM_GETITEMCOUNT, 0, 0, SMTO_BLOCK, 5000, &count)) {
            return std::nullopt;
        }
        if (::GetUpdateRect(list_, nullptr, FALSE)) return std::nullopt;
        return static_cast<size_t>(count);
    }

    bool wait_rows(size_t rows, Clock::time_point until) const {
        while (Clock::now() < until) {
            if (painted_rows() == rows) return true;
            ::Sleep(1);
        }
        return false;
    }

    // The text the list gives for a row (its title, "、" and its information
    // line), read through memory in the program's own process, where the list
    // writes it; nothing when it cannot be read.
    std::optional<std::wstring> row_text(int index) {
        constexpr size_t kChars = 1024;
        if (!list_) return std::nullopt;
        if (!remote_) {
            remote_ = ::VirtualAllocEx(info_.hProcess, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t),
                                       MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
            if (!remote_) return std::nullopt;
        }
        auto* remote_text = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(LVITEMW));
        LVITEMW item{};
        item.pszText = remote_text;
        item.cchTextMax = kChars;
        DWORD_PTR length = 0;
        if (!::WriteProcessMemory(info_.hProcess, remote_, &item, sizeof item, nullptr) ||
            !::SendMessageTimeoutW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(remote_), SMTO_BLOCK, 5000, &length)) {
            return std::nullopt;
        }
        std::wstring text(std::min<size_t>(length, kChars - 1), L'\0');
        if (!::ReadProcessMemory(info_.hProcess, remote_text, text.data(), text.size() * sizeof(wchar_t), nullptr)) {
            return std::nullopt;
        }
        return text;
    }

    // Waits until the first row is the one whose text begins with `title`,
    // with nothing of the list left to paint.
    bool wait_first_row(std::wstring_view title, Clock::time_point until) {
        while (Clock::now() < until) {
            const auto text = row_text(0);
            if (text && text->starts_with(title) && painted_rows()) return true;
            ::Sleep(1);
        }
        return false;
    }

    // Closes the viewer, which ends a program without a tray icon, and waits
    // for the end; false when the program had to be ended by force.
    bool close() {
        if (!info_.hProcess) return true;
        if (viewer_) ::PostMessageW(viewer_, WM_CLOSE, 0, 0);
        const bool ended = ::WaitForSingleObject(info_.hProcess, 60000) == WAIT_OBJECT_0;
        if (!ended) ::TerminateProcess(info_.hProcess, 1);
        if (remote_) ::VirtualFreeEx(info_.hProcess, remote_, 0, MEM_RELEASE);
        remote_ = nullptr;
        ::CloseHandle(info_.hThread);
        ::CloseHandle(info_.hProcess);
        info_ = {};
        return ended;
    }

private:
    static constexpr int kListId = 101;
    PROCESS_INFORMATION info_{};
    Clock::time_point started_;
    HWND viewer_ = nullptr, list_ = nullptr;
    void* remote_ = nullptr;  // where the list writes a row's text
};

}  // namespace bench
