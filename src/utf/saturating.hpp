#pragma once

#include <concepts>
#include <limits>

// Sums and products of counts and sizes that stop at the type's largest value
// instead of wrapping, so that a huge setting or a huge file reads as "very
// many" rather than as a small number.
namespace utf {

template <std::unsigned_integral T>
constexpr T saturating_add(T a, T b) {
    constexpr T most = std::numeric_limits<T>::max();
    return a > most - b ? most : static_cast<T>(a + b);
}

template <std::unsigned_integral T>
constexpr T saturating_mul(T a, T b) {
    constexpr T most = std::numeric_limits<T>::max();
    return b != 0 && a > most / b ? most : static_cast<T>(a * b);
}

}  // namespace utf
