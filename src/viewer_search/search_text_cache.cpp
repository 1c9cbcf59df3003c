/*
 * Caches folded blob texts by entry, each keyed by a digest of its file name. Beside them it keeps
 * preview beginnings and, for texts too long to keep, what past readings found for each needle.
 * Memory is counted per block, not per text: hold and let_go keep a use count in blocks_ and
 * change bytes_ only on a block's first and last user, which is what lets has_room tell whether a
 * text adds anything. put and put_beginning hold the new text before letting the old one go, and a
 * put drops the entry's beginning. keep_only and clear bound what stays.
 */
#include "viewer_search/search_text_cache.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace search {

namespace {

bool id_before(const store::EntryId& a, const store::EntryId& b) { return a.bytes < b.bytes; }

}  // namespace

uint64_t TextCache::file_key(std::string_view blob) {
    // The `| 1` makes every non-empty name's key odd, so it is never 0, the key of an entry
    // without a blob.
    return blob.empty() ? 0 : static_cast<uint64_t>(std::hash<std::string_view>{}(blob)) | 1;
}

const std::optional<FoldedText>* TextCache::find(const store::EntryId& id, uint64_t file) const {
    const auto it = entries_.find(id);
    // A key from another file counts as a miss, so the entry is read again. The pointer stays
    // valid only until entries_ changes.
    return it == entries_.end() || it->second.file != file ? nullptr : &it->second.text;
}

void TextCache::hold(const FoldedText& text) {
    if (!text.block()) return;
    auto& use = blocks_[text.block()];
    // Only the first text in a block adds its size. For example, two texts sharing a 4096-byte
    // block add 4096 once.
    if (use.texts++ == 0) {
        use.size = text.block_size();
        bytes_ += use.size;
    }
}

void TextCache::let_go(const FoldedText& text) {
    if (!text.block()) return;
    const auto it = blocks_.find(text.block());
    // A block that was never held is ignored. Its size leaves bytes_ only when its last text goes.
    if (it == blocks_.end() || --it->second.texts > 0) return;
    bytes_ -= it->second.size;
    blocks_.erase(it);
}

bool TextCache::has_room(const FoldedText& text) const {
    const uint64_t adds = !text.block() || blocks_.contains(text.block()) ? 0 : text.block_size();
    // The first test keeps `budget - bytes_` from wrapping when bytes_ is already over the budget.
    // For example, with 191 MiB of 192 held, a new 2 MiB block adds more than the 1 MiB left, so
    // there is no room.
    return bytes_ <= limits_.budget && adds <= limits_.budget - bytes_;
}

void TextCache::put(const store::EntryId& id, uint64_t file, std::optional<FoldedText> text, bool bore_out) {
    auto& slot = entries_[id];
    // Holding before letting go keeps a block shared by the old and new text from dropping to zero
    // and being counted again.
    if (text) hold(*text);
    if (slot.text) let_go(*slot.text);
    slot = Entry{file, std::move(text), bore_out && text};
    // Once every text is read the beginnings are all let go; so is their
    // table.
    if (const auto it = beginnings_.find(id); it != beginnings_.end()) {
        let_go(it->second.text);
        beginnings_.erase(it);
        // Swapping with a fresh map gives back its buckets, which erase alone keeps.
        if (beginnings_.empty()) decltype(beginnings_)().swap(beginnings_);
    }
}

void TextCache::put_beginning(const store::EntryId& id, uint64_t file, FoldedText folded, bool whole,
                              bool borne_out) {
    auto& slot = beginnings_[id];
    hold(folded);
    // Same order as in put, for the same shared-block reason.
    let_go(slot.text);
    slot = {file, std::move(folded), whole, borne_out, borne_out};
}

const TextCache::Beginning* TextCache::beginning(const store::EntryId& id, uint64_t file) const {
    const auto it = beginnings_.find(id);
    return it == beginnings_.end() || it->second.file != file ? nullptr : &it->second;
}

void TextCache::confirm_beginning(const store::EntryId& id, uint64_t file) {
    if (const auto it = beginnings_.find(id); it != beginnings_.end() && it->second.file == file) {
        it->second.confirmed = true;
        // Confirming clears retold.
        it->second.retold = false;
    }
}

void TextCache::drop_beginning(const store::EntryId& id, uint64_t file) {
    if (const auto it = beginnings_.find(id); it != beginnings_.end() && it->second.file == file) {
        let_go(it->second.text);
        beginnings_.erase(it);
    }
}

void TextCache::keep_only(std::vector<store::EntryId> ids) {
    // Sorting once makes each kept check a binary search over the given ids.
    std::ranges::sort(ids, id_before);
    const auto kept = [&ids](const store::EntryId& id) { return std::ranges::binary_search(ids, id, id_before); };
    const std::size_t before = entries_.size();
    std::erase_if(entries_, [&](const auto& entry) {
        if (kept(entry.first)) return false;
        if (entry.second.text) let_go(*entry.second.text);
        return true;
    });
    // Counts calls that dropped at least one entry, not the entries dropped.
    if (entries_.size() != before) ++releases_;
    // Verdicts hold no blocks, so nothing is let go here.
    std::erase_if(long_texts_, [&kept](const auto& entry) { return !kept(entry.first); });
    std::erase_if(beginnings_, [&](const auto& entry) {
        if (kept(entry.first)) return false;
        let_go(entry.second.text);
        return true;
    });
}

TextCache::BorneOut TextCache::borne_out(BorneOut before) const {
    BorneOut borne = std::move(before);
    for (const auto& [id, entry] : entries_)
        if (entry.bore_out) borne.emplace_back(id, entry.file);
    for (const auto& [id, beginning] : beginnings_)
        if (beginning.confirmed) borne.emplace_back(id, beginning.file);
    // Hidden again and again before a planning took them in, the same
    // entries come back each time.
    std::ranges::sort(borne, [](const auto& a, const auto& b) {
        // Ordering by id, then file, puts equal pairs side by side so unique removes every repeat.
        // holds relies on this id order.
        return id_before(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    const auto repeated = std::ranges::unique(borne);
    borne.erase(repeated.begin(), repeated.end());
    return borne;
}

bool TextCache::holds(const BorneOut& borne, const store::EntryId& id, uint64_t file) {
    // borne must be sorted as borne_out returns it. equal_range gives every pair with this id,
    // whatever its file.
    const auto same = std::ranges::equal_range(borne, id, id_before, &BorneOut::value_type::first);
    return std::ranges::any_of(same, [file](const auto& b) { return b.second == file; });
}

std::optional<bool> TextCache::long_text_holds(const store::EntryId& id, uint64_t file, std::string_view needle) const {
    // Asked for every unread candidate of a keystroke: most often there is
    // no long text at all.
    if (long_texts_.empty()) return std::nullopt;
    const auto it = long_texts_.find(id);
    if (it == long_texts_.end() || it->second.file != file) return std::nullopt;
    for (const auto& verdict : it->second.verdicts) {
        // Both are folded UTF-8, where a byte search is a code-point search.
        if (verdict.holds && verdict.needle.find(needle) != std::string::npos) return true;
        if (!verdict.holds && needle.find(verdict.needle) != std::string_view::npos) return false;
    }
    return std::nullopt;
}

void TextCache::put_long_text_verdict(const store::EntryId& id, uint64_t file, std::string needle, bool holds) {
    constexpr std::size_t kKept = 16;
    auto& text = long_texts_[id];
    // A different file makes the old verdicts worthless, so they start over.
    if (text.file != file) text = LongText{file, {}};
    std::erase_if(text.verdicts, [&needle](const Verdict& v) { return v.needle == needle; });
    // A repeated needle is first removed, so it moves to the newest place. With 16 kept, the
    // oldest gives way.
    if (text.verdicts.size() == kKept) text.verdicts.erase(text.verdicts.begin());
    text.verdicts.push_back({std::move(needle), holds});
}

void TextCache::clear() {
    // Swapped out so that the texts are really given back.
    std::unordered_map<store::EntryId, Entry>().swap(entries_);
    long_texts_.clear();
    decltype(beginnings_)().swap(beginnings_);
    decltype(blocks_)().swap(blocks_);
    // Nothing is held once blocks_ is emptied.
    bytes_ = 0;
    ++releases_;
}

}  // namespace search
