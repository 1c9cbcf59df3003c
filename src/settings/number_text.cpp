/*
 * Parses the pages' number entries into 64-bit values and builds the pages' live texts from them.
 * Both parsers end in parse_digits and differ only in where white space may appear.
 */
#include "settings/number_text.hpp"

#include <limits>

#include <fmt/format.h>

#include "clipboard/size_text.hpp"
#include "utf/chars.hpp"
#include "utf/saturating.hpp"
#include "utf/utf8.hpp"

namespace settings {
namespace {

constexpr uint64_t u64_max = std::numeric_limits<uint64_t>::max();

std::optional<uint64_t> parse_digits(std::string_view text) {
    // Empty text or a lone sign is not a number. Only '+' is stripped, so "-5" fails at the '-' in
    // the digit loop.
    if (text.empty() || text == "+" || text == "-") return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Rejects a digit before the result would pass 18446744073709551615. After
        // 1844674407370955161, digit 5 passes because (max-5)/10 equals the value, but digit 6
        // fails because (max-6)/10 is 1844674407370955160.
        if (value > (u64_max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::optional<uint64_t> parse_number_text(std::string_view text) {
    std::string kept;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        // decode_utf8 moves `pos` past one whole character. That way a multi-byte space is dropped
        // entirely and every other character is copied byte for byte.
        if (!utf::is_white_space(utf::decode_utf8(text, pos))) kept.append(text.substr(start, pos - start));
    }
    return parse_digits(kept);
}

std::optional<uint64_t> parse_trimmed_number_text(std::string_view text) {
    return parse_digits(utf::trim_space(text));
}

std::string format_size_text(std::string_view text) {
    const auto value = parse_number_text(text);
    if (!value) return {};
    // 0 is shown as the unlimited text rather than as a size.
    if (*value == 0) return "（無制限）";
    return "= " + clipboard::size_text(*value);
}

std::string retention_total_text(std::string_view visible, std::string_view folders, std::string_view items) {
    const auto v = parse_trimmed_number_text(visible);
    const auto f = parse_trimmed_number_text(folders);
    const auto i = parse_trimmed_number_text(items);
    if (!v || !f || !i) return "有効な間の保持総数: —";
    // Saturating math keeps huge entries from wrapping. For example, visible 10, folders 5 and
    // items 20 give 110, and any sum or product beyond 64 bits stays at the maximum.
    return fmt::format("有効な間の保持総数: {}件（「最大件数」より優先）", utf::saturating_add(*v, utf::saturating_mul(*f, *i)));
}

}  // namespace settings
