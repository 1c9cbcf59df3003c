#pragma once

#include <cstdint>

namespace test {

// The number of GDI objects this process holds: GetGuiResources where the
// system answers it, else (Wine, where that call is a stub) the entries in
// use in the process's GDI handle table.
std::uint32_t gdi_object_count();

}  // namespace test
