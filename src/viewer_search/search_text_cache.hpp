#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/entry_id.hpp"
#include "viewer_search/search_fold.hpp"

namespace search {

// How much blob text the search keeps between passes. A text may be as long
// as the capture's total limit and the history has no fixed length, so the
// cache holds texts of files up to a mebibyte, up to a total; the rest is
// read again from its file on every pass, a piece at a time. The total holds
// the folded texts of a history of 30,000 mixed entries with room to spare
// (about 90 MB in their files, some 60 MB folded: texts of mostly Latin
// letters fold to half their file's bytes, Japanese ones to three halves).
// It counts the memory held: the blocks that the texts keep (FoldBuffer),
// each once, however few of its texts are still kept.
struct TextCacheLimits {
    uint64_t largest_file = 1 << 20;  // bytes of a blob file that may be cached
    uint64_t budget = 192 << 20;      // bytes of blocks held at most
};

// Folded blob texts by entry, or none for a candidate whose file could not
// be read. Each is kept with the file it came from, so that an entry whose
// file changes is read again.
class TextCache {
public:
    explicit TextCache(TextCacheLimits limits = {}) : limits_(limits) {}

    const TextCacheLimits& limits() const { return limits_; }

    // What `find` and `put` take for an entry's file (a short digest of its
    // name); 0 for an entry without one.
    static uint64_t file_key(std::string_view blob);

    // Nothing when the entry is not cached, or was cached from another file;
    // a cached entry without text is an empty optional.
    const std::optional<FoldedText>* find(const store::EntryId& id, uint64_t file) const;

    // Whether the text still fits: it adds its block, unless the texts kept
    // keep that block already.
    bool has_room(const FoldedText& text) const;

    // Caches the entry; a text must fit (has_room). `bore_out` when the
    // text bore out the entry's preview.
    void put(const store::EntryId& id, uint64_t file, std::optional<FoldedText> text, bool bore_out = false);

    // Forgets every entry whose id is not given. An array, sorted here: a
    // hash set of 30,000 ids took as many allocations beside the user
    // interface, which then waited for the heap's lock.
    void keep_only(std::vector<store::EntryId> ids);

    // An entry's preview while its file is not read yet: the folded
    // beginning of its text, or the whole text when the preview holds it
    // whole. It stands for the text only once its file has been found with
    // the size saved for it, or once the file read before the viewer was
    // last hidden bore it out (confirmed; then `retold`, the next listing
    // tells the file again), and is let go once the file's text is kept.
    struct Beginning {
        uint64_t file = 0;
        FoldedText text;
        bool whole = false;
        bool confirmed = false;
        bool retold = false;
    };
    void put_beginning(const store::EntryId& id, uint64_t file, FoldedText folded, bool whole, bool borne_out = false);
    const Beginning* beginning(const store::EntryId& id, uint64_t file) const;
    void confirm_beginning(const store::EntryId& id, uint64_t file);
    void drop_beginning(const store::EntryId& id, uint64_t file);

    // The entries whose previews their files bore out (read, or found with
    // their saved sizes), with those `before` names, sorted and each once:
    // what a hide keeps of the cache.
    using BorneOut = std::vector<std::pair<store::EntryId, uint64_t>>;
    BorneOut borne_out(BorneOut before = {}) const;
    static bool holds(const BorneOut& borne, const store::EntryId& id, uint64_t file);

    // A text too long to keep is read again for each needle; what each
    // reading found is kept instead (the last few needles of each file), so
    // that a search repeated over it reads nothing. A text that holds a
    // needle holds every part of it, and one that lacks a needle lacks every
    // needle containing it. Nothing when the kept needles do not tell.
    std::optional<bool> long_text_holds(const store::EntryId& id, uint64_t file, std::string_view needle) const;
    void put_long_text_verdict(const store::EntryId& id, uint64_t file, std::string needle, bool holds);

    void clear();

    std::size_t size() const { return entries_.size(); }
    // The bytes of the blocks that the texts and beginnings kept keep.
    uint64_t bytes() const { return bytes_; }
    // How many times entries were let go, for those who read texts ahead.
    uint64_t releases() const { return releases_; }

private:
    TextCacheLimits limits_;
    struct Entry {
        uint64_t file = 0;
        std::optional<FoldedText> text;
        bool bore_out = false;
    };
    std::unordered_map<store::EntryId, Entry> entries_;
    struct Verdict {
        std::string needle;
        bool holds = false;
    };
    struct LongText {
        uint64_t file = 0;
        std::vector<Verdict> verdicts;  // oldest first
    };
    std::unordered_map<store::EntryId, LongText> long_texts_;
    std::unordered_map<store::EntryId, Beginning> beginnings_;
    // Every block that a text or beginning kept here keeps, with its size
    // and how many of them are in it.
    struct BlockUse {
        std::size_t size = 0;
        std::size_t texts = 0;
    };
    std::unordered_map<const void*, BlockUse> blocks_;
    void hold(const FoldedText& text);
    void let_go(const FoldedText& text);
    uint64_t bytes_ = 0;
    uint64_t releases_ = 0;
};

}  // namespace search
