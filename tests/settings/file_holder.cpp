/*
 * Starts file_holder_peer.exe from the exe folder so that another process holds the file open
 * without sharing. Two named manual-reset events, tagged with the process id and tick count, carry
 * "ready" and "release" between the processes. The destructor sets release and waits for the peer
 * to exit.
 */
#include "file_holder.hpp"

#include <string>

#include "runtime/data_folder.hpp"

namespace settings_test {

FileHolder::FileHolder(const std::filesystem::path& path) {
    const std::wstring tag = std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(::GetTickCount64());
    const std::wstring ready_name = L"TAVIN_test_holder_ready_" + tag;
    const std::wstring release_name = L"TAVIN_test_holder_release_" + tag;
    ready_.reset(::CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str()));
    release_.reset(::CreateEventW(nullptr, TRUE, FALSE, release_name.c_str()));
    const std::filesystem::path exe = app::exe_folder() / L"file_holder_peer.exe";
    std::wstring command = L"\"" + exe.native() + L"\" \"" + path.native() + L"\" " + ready_name + L" " +
                           release_name;
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // If the peer cannot start, holding_ stays false and process_ stays empty.
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return;
    ::CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    const HANDLE waits[] = {ready_.get(), process_.get()};
    // Only the ready event, index 0, counts as holding. A peer that exits first, for example when
    // it cannot open the file, gives false.
    holding_ = ::WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
}

FileHolder::~FileHolder() {
    ::SetEvent(release_.get());
    if (process_) ::WaitForSingleObject(process_.get(), 30000);
}

}  // namespace settings_test
