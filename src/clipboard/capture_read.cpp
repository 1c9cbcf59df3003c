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

struct Admitted {
    uint32_t format;
    std::string name;
    uint64_t limit;
};

// The size of a format's data as the clipboard holds it, when it fits the
// limit; nothing for data that cannot be had, is empty or is too large.
std::optional<std::pair<HANDLE, uint64_t>> data_within(uint32_t format, uint64_t limit) {
    HANDLE data = ::GetClipboardData(format);
    if (!data) return std::nullopt;
    const uint64_t size = ::GlobalSize(data);
    if (!fits_format_limit(size, limit)) return std::nullopt;
    return std::pair{data, size};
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
        const auto data = data_within(format, rule.limit);
        if (!data) continue;
        admitted.push_back({format, std::move(*name), rule.limit});
        total = utf::saturating_add(total, uint64_t{data->second});
    }
    const uint64_t limit = config.capture_total_limit;
    if (over_total_limit(total, limit)) return OverLimit{total, limit};

    // The data may have changed since it was measured (rendered on request),
    // so the limits hold again for what is copied.
    std::vector<store::StoredFormat> formats;
    uint64_t copied = 0;
    for (auto& format : admitted) {
        const auto data = data_within(format.format, format.limit);
        if (!data) continue;
        const auto [handle, size] = *data;
        copied = utf::saturating_add(copied, uint64_t{size});
        if (over_total_limit(copied, limit)) return OverLimit{copied, limit};
        win::GlobalLockGuard locked(handle);
        if (!locked) continue;
        const auto* bytes = static_cast<const uint8_t*>(locked.data());
        formats.push_back({std::move(format.name), std::vector<uint8_t>(bytes, bytes + size), format.format});
    }
    if (formats.empty()) return NothingTaken{};
    return store::new_item_with_id(std::move(formats));
}

}  // namespace clipboard
