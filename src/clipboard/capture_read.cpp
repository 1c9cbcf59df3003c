#include "clipboard/capture_read.hpp"

#include <optional>
#include <string>
#include <vector>

#include "clipboard/capture_rules.hpp"
#include "clipboard/clipboard_guard.hpp"
#include "clipboard/format_names.hpp"
#include "clipboard/secret_markers.hpp"
#include "store/new_item.hpp"
#include "utf/saturating.hpp"
#include "win/unique.hpp"

namespace clipboard {

namespace {

// Each format's data is asked for once per opening: its handle stays valid
// until the clipboard is closed, and under Wine every further
// GetClipboardData of a format leaves a block of the process heap behind,
// about a kilobyte for every copy taken.
struct Admitted {
    uint32_t format;
    std::string name;
    uint64_t limit;
    HANDLE data;
};

// The size of a format's data as the clipboard holds it, when it fits the
// limit; nothing for data that is empty or too large.
std::optional<uint64_t> size_within(HANDLE data, uint64_t limit) {
    const uint64_t size = ::GlobalSize(data);
    if (!fits_format_limit(size, limit)) return std::nullopt;
    return size;
}

}  // namespace

ClipboardRead read_clipboard_copy(const config::Config& config, ClipboardWindow& window) {
    auto guard = open_clipboard(window.window);
    if (!guard) return NothingTaken{};

    const uint32_t sequence = ::GetClipboardSequenceNumber();
    if (sequence != 0 && sequence == window.own_sequence.load()) return NothingTaken{};
    if (holds_secret_marker(*guard)) return NothingTaken{};

    std::vector<Admitted> admitted;
    uint64_t total = 0;
    for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format)) {
        auto name = format_name(format);
        if (!name) continue;
        const FormatRule rule = format_rule(config, *name);
        if (!rule.add) continue;
        HANDLE data = ::GetClipboardData(format);
        if (!data) continue;
        const auto size = size_within(data, rule.limit);
        if (!size) continue;
        admitted.push_back({format, std::move(*name), rule.limit, data});
        total = utf::saturating_add(total, *size);
    }
    const uint64_t limit = config.capture_total_limit;
    if (over_total_limit(total, limit)) return OverLimit{total, limit};

    // Measured again as it is copied, so that the limits hold for exactly
    // what is taken.
    std::vector<store::StoredFormat> formats;
    uint64_t copied = 0;
    for (auto& format : admitted) {
        const auto size = size_within(format.data, format.limit);
        if (!size) continue;
        copied = utf::saturating_add(copied, *size);
        if (over_total_limit(copied, limit)) return OverLimit{copied, limit};
        win::GlobalLockGuard locked(format.data);
        if (!locked) continue;
        const auto* bytes = static_cast<const uint8_t*>(locked.data());
        formats.push_back({std::move(format.name), std::vector<uint8_t>(bytes, bytes + *size), format.format});
    }
    if (formats.empty()) return NothingTaken{};
    return store::new_item_with_id(std::move(formats));
}

}  // namespace clipboard
