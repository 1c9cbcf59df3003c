#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "store/records.hpp"

namespace store {

// history.toml's text kept beside the history, one piece per entry. Once the
// history is full, every capture adds one entry, cuts the oldest and rewrites
// the whole file; with the pieces it writes the file without copying the
// history out or forming every entry's text again, so its work follows the
// change and not the length of the history (the file's bytes are the same).
// The pieces follow the history only while the capture is the only thing that
// changes it: they belong to one revision of the store, and after any other
// change the next capture that writes the index forms them again from the
// whole history. Pieces are told apart by their entry's id; ids repeat only
// in damaged or hand-edited files, and pieces with a repeated id never
// follow (which of two pieces with one id went is not known), so such a
// history has its pieces formed again on every capture until the repeat is
// gone. Used under the writers' lock.
class HistoryIndexPieces {
public:
    // Whether the pieces are those of the history at this revision.
    bool current(uint64_t revision) const { return revision_ && *revision_ == revision; }

    // Forms every piece from the whole history (newest first).
    void rebuild(const std::vector<EntryMeta>& entries, uint64_t revision);

    // Follows `history`, which must be the history of the pieces with one new
    // entry at its front and any entries taken out; the pieces then belong
    // to `revision`. When the history is not of that form, or an id repeats
    // among the pieces, the pieces are forgotten and the result is false.
    bool follow(const std::deque<HistoryEntry>& history, uint64_t revision);

    void forget();

    // The whole text of history.toml, in place of what `out` held.
    void text(std::string& out) const;

    std::size_t size() const { return pieces_.size(); }

private:
    struct Piece {
        EntryId id;
        std::string text;
    };
    std::deque<Piece> pieces_;
    std::optional<uint64_t> revision_;
    std::size_t bytes_ = 0;
    bool ids_repeat_ = false;
};

}  // namespace store
