#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
// whole history. Start-up makes them from the text it read (from_file_text),
// so that the first capture does not form them. Pieces are told apart by
// their entry's id; ids repeat only in damaged or hand-edited files, and
// pieces with a repeated id never follow (which of two pieces with one id
// went is not known), so such a history has its pieces formed again on every
// capture until the repeat is gone. Used under the writers' lock.
class HistoryIndexPieces {
public:
    // Whether the pieces are those of the history at this revision.
    bool current(uint64_t revision) const { return revision_ && *revision_ == revision; }

    // Forms every piece from the whole history (newest first).
    void rebuild(const std::vector<EntryMeta>& entries, uint64_t revision);

    // The pieces of `history` as start-up read it from `text`, a history.toml
    // text in the program's own form whose entries begin at `entry_starts`
    // (history_entries_from_text): the history is the text's entries, or
    // the first of them when the start-up trim cut the others. Each piece is
    // its entry's own stretch of the text, which the pieces keep, so nothing
    // is formed or copied; an entry keeps the form it had in the file, which
    // is the writer's own unless the file was edited by hand (either form
    // reads back the same).
    static HistoryIndexPieces from_file_text(std::shared_ptr<const std::string> text,
                                             std::span<const std::size_t> entry_starts,
                                             const std::deque<HistoryEntry>& history, uint64_t revision);

    // Follows `history`, which must be the history of the pieces with one new
    // entry at its front and any entries taken out; the pieces then belong
    // to `revision`. When the history is not of that form, or an id repeats
    // among the pieces, the pieces are forgotten and the result is false.
    bool follow(const std::deque<HistoryEntry>& history, uint64_t revision);

    void forget();

    // The whole text of history.toml handed to `part` in order, a stretch at
    // a time, so that it can be written without being gathered first.
    void text_in_parts(const std::function<void(std::string_view)>& part) const;

    // The whole text of history.toml, in place of what `out` held.
    void text(std::string& out) const;

    std::size_t size() const { return pieces_.size(); }

private:
    // The piece's text lies in the string it shares: its own, or the text
    // read at start-up.
    struct Piece {
        EntryId id;
        std::string_view text;
        std::shared_ptr<const std::string> holder;
    };
    static Piece formed(const EntryMeta& entry);
    static bool ids_repeat(std::vector<EntryId> ids);

    std::deque<Piece> pieces_;
    std::optional<uint64_t> revision_;
    bool ids_repeat_ = false;
};

}  // namespace store
