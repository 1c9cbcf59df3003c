#include "store/history_index_pieces.hpp"

#include <algorithm>
#include <utility>

#include "store/index_text.hpp"

namespace store {

HistoryIndexPieces::Piece HistoryIndexPieces::formed(const EntryMeta& entry) {
    auto text = std::make_shared<std::string>();
    append_history_entry_text(*text, entry);
    return Piece{entry.id, *text, std::move(text)};
}

// Sorting finds a repeat without a node per id, which a long history would
// make by the tens of thousands.
bool HistoryIndexPieces::ids_repeat(std::vector<EntryId> ids) {
    const auto as_bytes = [](const EntryId& id) { return id.bytes; };
    std::ranges::sort(ids, {}, as_bytes);
    return std::ranges::adjacent_find(ids, {}, as_bytes) != ids.end();
}

void HistoryIndexPieces::rebuild(const std::vector<EntryMeta>& entries, uint64_t revision) {
    pieces_.clear();
    std::vector<EntryId> ids;
    ids.reserve(entries.size());
    for (const auto& entry : entries) {
        ids.push_back(entry.id);
        pieces_.push_back(formed(entry));
    }
    ids_repeat_ = ids_repeat(std::move(ids));
    revision_ = revision;
}

HistoryIndexPieces HistoryIndexPieces::from_file_text(std::shared_ptr<const std::string> text,
                                                      std::span<const std::size_t> entry_starts,
                                                      const std::deque<HistoryEntry>& history, uint64_t revision) {
    HistoryIndexPieces pieces;
    const std::string_view whole = *text;
    std::vector<EntryId> ids;
    ids.reserve(history.size());
    for (std::size_t i = 0; i < history.size() && i < entry_starts.size(); ++i) {
        const std::size_t end = i + 1 < entry_starts.size() ? entry_starts[i + 1] : whole.size();
        const EntryId& id = history[i].meta.id;
        ids.push_back(id);
        pieces.pieces_.push_back(Piece{id, whole.substr(entry_starts[i], end - entry_starts[i]), text});
    }
    pieces.ids_repeat_ = ids_repeat(std::move(ids));
    pieces.revision_ = revision;
    return pieces;
}

bool HistoryIndexPieces::follow(const std::deque<HistoryEntry>& history, uint64_t revision) {
    if (history.empty() || ids_repeat_) {
        forget();
        return false;
    }
    const EntryId& added_id = history.front().meta.id;
    bool added_id_kept = false;
    // The kept entries come in the pieces' order, so each is found at or
    // after the place of the one before; the pieces skipped on the way are
    // the entries taken out. Kept pieces move down over them.
    std::size_t kept = 0, next = 0;
    for (std::size_t i = 1; i < history.size(); ++i) {
        const EntryId& id = history[i].meta.id;
        while (next < pieces_.size() && pieces_[next].id != id) ++next;
        if (next == pieces_.size()) {
            forget();
            return false;
        }
        added_id_kept = added_id_kept || id == added_id;
        if (kept != next) pieces_[kept] = std::move(pieces_[next]);
        ++kept;
        ++next;
    }
    pieces_.resize(kept);

    ids_repeat_ = added_id_kept;
    pieces_.push_front(formed(history.front().meta));
    revision_ = revision;
    return true;
}

void HistoryIndexPieces::forget() {
    pieces_.clear();
    revision_.reset();
    ids_repeat_ = false;
}

void HistoryIndexPieces::text_in_parts(const std::function<void(std::string_view)>& part) const {
    std::string head;
    append_history_index_head(head, pieces_.empty());
    part(head);
    for (const auto& piece : pieces_) part(piece.text);
}

void HistoryIndexPieces::text(std::string& out) const {
    out.clear();
    text_in_parts([&out](std::string_view stretch) { out += stretch; });
}

}  // namespace store
