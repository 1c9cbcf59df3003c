// The quick history.toml reader against the general one on arbitrary text:
// whatever the quick reader answers, the general one answers the same, field
// for field (times bit for bit); and whatever the general reader reads, the
// writer writes as a text that the quick reader takes back unchanged, so the
// program's own files always take the quick road.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "store/index_quick_read.hpp"
#include "store/index_text.hpp"

namespace {

// EntryMeta's own comparison, but NaN times equal when their bits do.
bool same_entries(const std::vector<store::EntryMeta>& a, const std::vector<store::EntryMeta>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.id != y.id || x.title != y.title || x.hash != y.hash || x.preview != y.preview ||
            std::bit_cast<std::uint64_t>(x.modified) != std::bit_cast<std::uint64_t>(y.modified) ||
            x.formats != y.formats) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto quick = store::read_written_history_text(text);
    const auto general = store::history_entries_from_toml(text);
    if (quick && (!general || !same_entries(*quick, *general))) std::abort();
    if (general) {
        std::string written;
        store::append_history_index_text(written, *general);
        const auto again = store::read_written_history_text(written);
        if (!again || !same_entries(*again, *general)) std::abort();
    }
    return 0;
}
