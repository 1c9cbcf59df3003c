/*
 * Splits a double into its shortest round-tripping decimal digits and its exponent, using
 * std::to_chars in scientific form. plain_decimal writes such digits back out without an exponent.
 */
#include "toml/float_text.hpp"

#include <charconv>
#include <string_view>

namespace toml {

ShortestDigits shortest_digits(double d) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    ShortestDigits out;
    out.negative = sci.front() == '-';
    const std::size_t e = sci.find('e');
    for (char c : sci.substr(out.negative ? 1 : 0, e - (out.negative ? 1 : 0))) {
        if (c != '.') out.digits += c;
    }
    // The exponent's sign is skipped when it is '+': "1.25e+02" gives digits "125" and exponent 2.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), out.exponent);
    return out;
}

std::string plain_decimal(const ShortestDigits& s) {
    std::string out = s.negative ? "-" : "";
    if (s.exponent >= 0) {
        // With digits "125", exponent 2 places the point after three digits, giving "125.0", while
        // exponent 0 gives "1.25".
        const auto point = static_cast<std::size_t>(s.exponent) + 1;
        if (s.digits.size() <= point) {
            out += s.digits;
            out.append(point - s.digits.size(), '0');
            out += ".0";
        } else {
            out += s.digits.substr(0, point);
            out += '.';
            out += s.digits.substr(point);
        }
    } else {
        // Negative exponents put zeros after the point: exponent -3 with digits "125" gives
        // "0.00125".
        out += "0.";
        out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
        out += s.digits;
    }
    return out;
}

}  // namespace toml
