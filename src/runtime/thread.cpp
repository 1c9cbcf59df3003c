#include "runtime/thread.hpp"

#include <process.h>

#include <string>

#include "runtime/guarded.hpp"
#include "utf/wide.hpp"

namespace app {

namespace {

struct Start {
    std::wstring name;
    std::function<void()> body;
    std::source_location where;
    std::shared_ptr<std::atomic<bool>> faulted;
};

// Not every system has it (older Wine); naming is only a help for debuggers.
void name_current_thread(const std::wstring& name) {
    if (name.empty()) return;
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set_description) set_description(::GetCurrentThread(), name.c_str());
}

unsigned __stdcall thread_main(void* param) {
    std::unique_ptr<Start> start(static_cast<Start*>(param));
    name_current_thread(start->name);
    const bool ok = run_guarded(start->body, start->where);
    if (!ok) start->faulted->store(true);
    // The body and what it captured are released here, before the thread
    // counts as ended, so a joiner sees them gone.
    start.reset();
    return ok ? 0 : 1;
}

}  // namespace

bool Thread::join() {
    if (!handle_) return true;
    ::WaitForSingleObject(handle_.get(), INFINITE);
    handle_.reset();
    return !(faulted_ && faulted_->load());
}

std::expected<Thread, win::SystemError> start_thread(std::string_view name, std::function<void()> body,
                                             std::source_location where) {
    auto faulted = std::make_shared<std::atomic<bool>>(false);
    auto start = std::make_unique<Start>(Start{utf::widen(name), std::move(body), where, faulted});
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, &thread_main, start.get(), 0, nullptr);
    if (handle == 0) {
        const DWORD error = ::GetLastError();
        return std::unexpected(win::SystemError::from_win32(error != 0 ? error : ERROR_NOT_ENOUGH_MEMORY));
    }
    start.release();  // the thread owns it now
    Thread thread;
    thread.handle_.reset(reinterpret_cast<HANDLE>(handle));
    thread.faulted_ = std::move(faulted);
    return thread;
}

}  // namespace app
