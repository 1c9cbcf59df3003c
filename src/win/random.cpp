#include "win/random.hpp"

#include <algorithm>
#include <stdexcept>

#include <windows.h>
#include <bcrypt.h>

#include "win/fault.hpp"
#include "win/system_error.hpp"

namespace win {
namespace {

using ProcessPrngFn = BOOL(WINAPI*)(PBYTE, SIZE_T);

// Looked up at run time: systems without bcryptprimitives.dll (older Wine)
// must still load the program.
ProcessPrngFn process_prng() {
    static const ProcessPrngFn fn = [] {
        HMODULE module = ::LoadLibraryExW(L"bcryptprimitives.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) return ProcessPrngFn{};
        // The library stays loaded for the life of the process.
        return reinterpret_cast<ProcessPrngFn>(reinterpret_cast<void*>(::GetProcAddress(module, "ProcessPrng")));
    }();
    return fn;
}

}  // namespace

void random_bytes(std::span<uint8_t> out) {
    if (out.empty()) return;
    if (auto prng = process_prng()) {
        if (prng(out.data(), out.size())) return;
    }
    // BCryptGenRandom takes a 32-bit length.
    while (!out.empty()) {
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(out.size(), 0x10000000));
        const NTSTATUS status = ::BCryptGenRandom(nullptr, out.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status < 0) {
            throw std::runtime_error("the system random source failed: " +
                                     SystemError::from_hresult(static_cast<int32_t>(status)).hresult_text());
        }
        out = out.subspan(chunk);
    }
}

Uuid new_uuid_v4() noexcept {
    Uuid id{};
    try {
        random_bytes(id);
    } catch (const std::exception& e) {
        // Ids are made under the store's writers' lock: a fault unwinding
        // through it would halt the store for the rest of the run.
        end_with_fault(std::string("could not retrieve random bytes for uuid: ") + e.what());
    }
    id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x40);
    id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);
    return id;
}

std::string uuid_text(const Uuid& id) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < id.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[id[i] >> 4]);
        text.push_back(digits[id[i] & 0x0F]);
    }
    return text;
}

}  // namespace win
