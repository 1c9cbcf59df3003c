/*
 * Raw clipboard helpers for the tests. raw_write and raw_read each open the clipboard for an owner
 * window through a retrying open, move bytes through Win32 global memory blocks, and close it
 * before returning, so calls never nest. raw_text decodes CF_UNICODETEXT from raw_read.
 * PeerHolding starts a helper process and coordinates with it through two named events whose names
 * are unique per process and instance.
 */
#include "clipboard_fixture.hpp"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "runtime/data_folder.hpp"
#include "support/wait.hpp"

namespace test {

namespace {
// Another process (a peer or the system) may hold the clipboard for a moment.
void open_or_throw(HWND owner) {
    // Retries as long as wait_until allows; giving up throws instead of reporting, so callers need
    // no failure path.
    if (!wait_until([&] { return ::OpenClipboard(owner) != FALSE; })) {
        throw std::runtime_error("the clipboard stays busy");
    }
}
}  // namespace

OwnerWindow::OwnerWindow()
    : window_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}

OwnerWindow::~OwnerWindow() { ::DestroyWindow(window_); }

void raw_write(HWND owner, const std::vector<std::pair<UINT, Bytes>>& formats) {
    open_or_throw(owner);
    ::EmptyClipboard();
    for (const auto& [format, bytes] : formats) {
        // An empty format still gets a 1-byte block, so there is always a handle to hand over.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        void* p = ::GlobalLock(block);
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
        ::GlobalUnlock(block);
        // On success the system owns the block; only a refused block is still ours to free.
        if (!::SetClipboardData(format, block)) ::GlobalFree(block);
    }
    ::CloseClipboard();
}

std::optional<Bytes> raw_read(HWND owner, UINT format) {
    open_or_throw(owner);
    std::optional<Bytes> result;
    if (HANDLE data = ::GetClipboardData(format)) {
        if (const auto* p = static_cast<const uint8_t*>(::GlobalLock(data))) {
            // GlobalSize may exceed what was written, so trailing padding can come along.
            result = Bytes(p, p + ::GlobalSize(data));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return result;
}

std::wstring raw_text(HWND owner) {
    const auto bytes = raw_read(owner, CF_UNICODETEXT);
    if (!bytes) return {};
    // Whole UTF-16 units only: 5 bytes give 2 characters, and the odd byte is dropped.
    std::wstring text(bytes->size() / 2, L'\0');
    std::memcpy(text.data(), bytes->data(), text.size() * 2);
    // utf16_bytes(L"x") reads back as L"x\0", cut here to L"x".
    return text.substr(0, text.find(L'\0'));
}

PeerHolding::PeerHolding(int hold_ms) {
    // Counts peers within this process so two holders never share event names.
    static int peers = 0;
    const std::wstring prefix =
        L"tavin-test-clip-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++peers);
    // Manual-reset and unsignalled: the peer sets "opened" once it holds the clipboard, and the
    // destructor sets "release".
    opened_.reset(::CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-opened").c_str()));
    release_.reset(::CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-release").c_str()));
    const auto exe = app::exe_folder() / L"clipboard_peer.exe";
    std::wstring command = L"\"" + exe.wstring() + L"\" hold " + std::to_wstring(hold_ms) + L" " + prefix + L" " +
                           std::to_wstring(::GetCurrentProcessId());
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "cannot start clipboard_peer";
        return;
    }
    process_.reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    // Windows of this thread are served meanwhile: the system may ask the
    // clipboard's owner for something before the peer gets it.
    HANDLE both[] = {opened_.get(), process_.get()};
    DWORD result;
    const DWORD deadline_ms = static_cast<DWORD>(std::chrono::milliseconds(kDeadline).count());
    // WAIT_OBJECT_0 + 2 means messages are queued; any other result ends the loop, and only
    // "opened" counts as success.
    while ((result = ::MsgWaitForMultipleObjects(2, both, FALSE, deadline_ms, QS_ALLINPUT)) == WAIT_OBJECT_0 + 2) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    EXPECT_EQ(result, WAIT_OBJECT_0) << "peer did not open the clipboard";
}

PeerHolding::~PeerHolding() {
    if (release_) ::SetEvent(release_.get());
    // Bounded, so a stuck peer cannot hang the test.
    if (process_) ::WaitForSingleObject(process_.get(), static_cast<DWORD>(std::chrono::milliseconds(kDeadline).count()));
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes utf16_bytes(std::wstring_view text) {
    // The extra unit is the closing NUL: L"ab" gives 6 bytes.
    Bytes b((text.size() + 1) * 2, 0);
    std::memcpy(b.data(), text.data(), text.size() * 2);
    return b;
}

}  // namespace test
