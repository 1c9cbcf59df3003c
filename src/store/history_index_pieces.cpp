#include "store/history_index_pieces.hpp"

#include <unordered_set>
#include <utility>

#include "store/index_text.hpp"

namespace store {

void HistoryIndexPieces::rebuild(const std::vector<EntryMeta>& entries, uint64_t revision) {
    pieces_.clear();
    bytes_ = 0;
    std::unordered_set<EntryId> ids;
    ids.reserve(entries.size());
    ids_repeat_ = false;
    for (const auto& entry : entries) {
        if (!ids.insert(entry.id).second) ids_repeat_ = true;
        Piece piece{entry.id, {}};
        append_history_entry_text(piece.text, entry);
        bytes_ += piece.text.size();
        pieces_.push_back(std::move(piece));
    }
    revision_ = revision;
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
        while (next < pieces_.size() && pieces_[next].id != id) bytes_ -= pieces_[next++].text.size();
        if (next == pieces_.size()) {
            forget();
            return false;
        }
        added_id_kept = added_id_kept || id == added_id;
        if (kept != next) pieces_[kept] = std::move(pieces_[next]);
        ++kept;
        ++next;
    }
    for (; next < pieces_.size(); ++next) bytes_ -= pieces_[next].text.size();
    pieces_.resize(kept);

    ids_repeat_ = added_id_kept;
    Piece added{added_id, {}};
    append_history_entry_text(added.text, history.front().meta);
    bytes_ += added.text.size();
    pieces_.push_front(std::move(added));
    revision_ = revision;
    return true;
}

void HistoryIndexPieces::forget() {
    pieces_.clear();
    revision_.reset();
    bytes_ = 0;
    ids_repeat_ = false;
}

void HistoryIndexPieces::text(std::string& out) const {
    out.clear();
    append_history_index_head(out, pieces_.empty());
    out.reserve(out.size() + bytes_);
    for (const auto& piece : pieces_) out += piece.text;
}

}  // namespace store
