#include "support/gdi_objects.hpp"

#include <windows.h>

namespace test {
namespace {

// One entry of the GDI handle table that the process environment block
// points at; 24 bytes on x64, the object type in byte 14 (0 = free).
struct GdiHandleEntry {
    std::uint64_t kernel_object;
    std::uint16_t process;
    std::uint16_t count;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t user_pointer;
};
static_assert(sizeof(GdiHandleEntry) == 24);

constexpr std::size_t kPebGdiTableOffset = 0xF8;  // GdiSharedHandleTable on x64
constexpr std::size_t kGdiTableEntries = 0x10000;

std::uint32_t count_handle_table() {
    const std::uint8_t* peb = nullptr;
    asm("movq %%gs:0x60, %0" : "=r"(peb));  // the process environment block on x64
    const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + kPebGdiTableOffset);
    if (!table) return 0;
    std::uint32_t used = 0;
    for (std::size_t i = 0; i < kGdiTableEntries; ++i) {
        if (table[i].type != 0) ++used;
    }
    return used;
}

}  // namespace

std::uint32_t gdi_object_count() {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD count = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    if (count == 0 && ::GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return count_handle_table();
    return count;
}

}  // namespace test
