#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace win {

// Fills `out` from the system random source. Its failure is not expected on
// any supported system and is thrown as std::runtime_error.
void random_bytes(std::span<uint8_t> out);

using Uuid = std::array<uint8_t, 16>;

// A random version-4 UUID, bytes in the order of its text. When the random
// source fails the program ends with the fault "could not retrieve random
// bytes for uuid: ..." (end_with_fault).
Uuid new_uuid_v4() noexcept;

// 36 characters: lower-case hexadecimal in groups of 8-4-4-4-12.
std::string uuid_text(const Uuid& id);

}  // namespace win
