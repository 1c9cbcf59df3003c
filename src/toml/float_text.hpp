#pragma once

// Shortest round-trip digits of a double, shared by the messages and the
// writer. Not a public header.

#include <string>

namespace toml {

struct ShortestDigits {
    bool negative = false;
    std::string digits;  // significant digits, no point
    int exponent = 0;    // power of ten of the first digit
};

// For a finite value.
ShortestDigits shortest_digits(double d);

// Plain decimal notation with at least one fractional digit ("100.0", "0.001").
std::string plain_decimal(const ShortestDigits& s);

}  // namespace toml
