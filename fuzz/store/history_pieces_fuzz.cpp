// The kept pieces of history.toml against a full rewrite. The input drives a
// history through captures (an equal entry taken out as the overlap check
// says, or any entries taken out, then the trim), removals of one entry,
// clears, settings changes with their trim, and restarts from the file
// written, also after a hand edit gave some entries the ids of others. The pieces are used as the capture uses them, and
// whenever they followed a capture their text is the full rewrite of the
// history, byte for byte.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "store/history_index_pieces.hpp"
#include "store/index_text.hpp"
#include "store/retention.hpp"

namespace {

// Few steps and short histories: the faults lie in the order of changes,
// not in their number.
constexpr int kMaxSteps = 16;

// Texts of every string form the writer chooses, short.
constexpr std::string_view kTexts[] = {"", "a", "it's \"q\"", "'\"\"", "\\ \"x\" ''", "l\nm", "b\x07", "日本"};

class Run {
public:
    explicit Run(FuzzedDataProvider& in) : in_(in) { settings_.max = 8; }

    void step() {
        switch (in_.ConsumeIntegralInRange(0, 9)) {
            case 0: remove_one(); break;
            case 1: clear(); break;
            case 2: change_settings(); break;
            case 3: restart(); break;
            default: capture(); break;
        }
    }

private:
    std::string_view text() { return kTexts[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kTexts) - 1)]; }

    store::EntryId fresh_id() {
        store::EntryId id;
        const uint32_t n = ++ids_;
        for (int i = 0; i < 4; ++i) id.bytes[15 - i] = static_cast<uint8_t>(n >> (8 * i));
        return id;
    }

    // A new entry; now and then with the id of one already in the history,
    // which only a damaged file gives but the pieces must still bear.
    store::HistoryEntry new_entry() {
        store::HistoryEntry entry;
        auto& meta = entry.meta;
        meta.id = !history_.empty() && in_.ConsumeIntegralInRange(0, 7) == 0
                      ? history_[in_.ConsumeIntegralInRange<std::size_t>(0, history_.size() - 1)].meta.id
                      : fresh_id();
        meta.modified = ++stamp_ + 0.5;
        meta.hash = in_.ConsumeIntegralInRange<uint64_t>(0, 3);  // small, so that equal ones come often
        if (in_.ConsumeBool()) meta.title = std::string(text());
        if (in_.ConsumeBool()) meta.preview = std::string(text());
        const int formats = in_.ConsumeIntegralInRange(0, 2);
        for (int n = 0; n < formats; ++n) {
            meta.formats.push_back({std::string(text()), 13, meta.id.text() + "_" + std::to_string(n) + ".bin",
                                    stamp_, std::nullopt});
        }
        return entry;
    }

    // As the capture does it: the pieces follow when they are those of the
    // revision before, and are formed again when the index is written and
    // they could not follow.
    void capture() {
        const bool current = pieces_.current(revision_);
        auto entry = new_entry();
        bool removed = false;
        if (in_.ConsumeBool()) {
            removed = take_equal(entry.meta.hash);
        } else {
            for (std::size_t i = history_.size(); i-- > 0;) {
                if (in_.ConsumeIntegralInRange(0, 3) == 0) {
                    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(i));
                    removed = true;
                }
            }
        }
        history_.push_front(std::move(entry));
        removed = !store::trim_history(history_, settings_).empty() || removed;
        ++revision_;
        const bool write_index = removed || settings_.save_on_change;
        const bool followed = current && pieces_.follow(history_, revision_);
        if (followed) check();
        if (write_index && !followed) pieces_.rebuild(snapshot(), revision_);
    }

    // The overlap check's choice: the newest entry only, or the newest
    // equal one anywhere.
    bool take_equal(uint64_t hash) {
        if (hash == 0 || history_.empty() || settings_.overlap_check == config::OverlapCheck::None) return false;
        const std::size_t end = settings_.overlap_check == config::OverlapCheck::Last ? 1 : history_.size();
        for (std::size_t i = 0; i < end; ++i) {
            if (history_[i].meta.hash == hash) {
                history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    void remove_one() {
        if (history_.empty()) return;
        history_.erase(history_.begin() + in_.ConsumeIntegralInRange<std::ptrdiff_t>(0, history_.size() - 1));
        ++revision_;
    }

    void clear() {
        history_.clear();
        ++revision_;
    }

    void change_settings() {
        settings_.max = in_.ConsumeIntegralInRange<uint32_t>(0, 8);
        settings_.overlap_check = in_.PickValueInArray(
            {config::OverlapCheck::None, config::OverlapCheck::Last, config::OverlapCheck::All});
        settings_.save_on_change = in_.ConsumeBool();
        auto& grouping = settings_.grouping;
        grouping.enabled = in_.ConsumeIntegralInRange(0, 3) == 0;
        grouping.visible_items = in_.ConsumeIntegralInRange<uint32_t>(0, 3);
        grouping.folders = in_.ConsumeIntegralInRange<uint32_t>(0, 2);
        grouping.items_per_folder = in_.ConsumeIntegralInRange<uint32_t>(0, 2);
        if (!store::trim_history(history_, settings_).empty()) ++revision_;
    }

    // A new start on the file written from the history, in which some
    // entries may have been given the ids of others: start-up trims what it
    // read and makes the pieces from the file's text.
    void restart() {
        const int repeats = history_.empty() ? 0 : in_.ConsumeIntegralInRange(0, 3);
        for (int k = 0; k < repeats; ++k) {
            const auto from = in_.ConsumeIntegralInRange<std::size_t>(0, history_.size() - 1);
            const auto to = in_.ConsumeIntegralInRange<std::size_t>(0, history_.size() - 1);
            history_[to].meta.id = history_[from].meta.id;
        }
        auto text = std::make_shared<std::string>();
        store::append_history_index_head(*text, history_.empty());
        for (const auto& entry : history_) store::append_history_entry_text(*text, entry.meta);
        std::vector<std::size_t> starts;
        if (!store::history_entries_from_text(*text, &starts) || starts.size() != history_.size()) std::abort();
        store::trim_history(history_, settings_);
        revision_ = 0;
        pieces_ = store::HistoryIndexPieces::from_file_text(std::move(text), starts, history_, revision_);
    }

    std::vector<store::EntryMeta> snapshot() const {
        std::vector<store::EntryMeta> entries;
        for (const auto& entry : history_) entries.push_back(entry.meta);
        return entries;
    }

    // Pieces formed again are the full rewrite by their making; pieces that
    // followed must come to the same text.
    void check() {
        pieces_.text(kept_);
        full_.clear();
        store::append_history_index_head(full_, history_.empty());
        for (const auto& entry : history_) store::append_history_entry_text(full_, entry.meta);
        if (kept_ != full_ || pieces_.size() != history_.size()) std::abort();
    }

    FuzzedDataProvider& in_;
    std::deque<store::HistoryEntry> history_;
    uint64_t revision_ = 0;
    store::HistoryIndexPieces pieces_;
    config::HistoryConfig settings_;
    uint32_t ids_ = 0;
    uint64_t stamp_ = 0;
    std::string kept_, full_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Run run(in);
    for (int i = 0; i < kMaxSteps && in.remaining_bytes() > 0; ++i) run.step();
    return 0;
}
