#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "viewer_search/search_request.hpp"
#include "viewer/list_rows.hpp"
#include "viewer/store_view.hpp"
#include "viewer/view_rows.hpp"

// What a search sends and what its answer shows.
namespace viewer {

// The candidate of an entry kept for a search: its title, and where its text
// is: the blob of its first saved "CF_UNICODETEXT", else its memory when it
// holds that format there, else nowhere.
search::SearchCandidate search_candidate(const RowSource& source);

// The entries of a search and their candidates, made once per look at the
// store and shared by the keystrokes that follow, so that typing copies
// nothing of the history.
struct SearchList {
    SearchScope scope;
    std::shared_ptr<const std::vector<RowSource>> sources;
    search::Candidates candidates;
};

SearchList make_search_list(std::vector<RowSource> sources, const SearchScope& scope);

// The rows of a search's answer: the kept entries whose ids matched, in the
// order they were kept.
ListRows search_result_rows(std::shared_ptr<const std::vector<RowSource>> sources, std::span<const EntryId> matches);

// Whether the rows shown for one search text may stand for another's while
// its texts are still read: the same text, or one within the other (the
// narrower search's matches are among the wider one's).
bool related_search_texts(std::string_view shown, std::string_view now);

// The rows of an answer given before every text was read. Besides its
// matches they keep what that answer cannot yet tell: the shown entries
// (`shown`) and the selected entry, while the answer has not looked at them
// yet; once looked at, an entry that does not match goes. In the order they
// were kept.
ListRows partial_result_rows(std::shared_ptr<const std::vector<RowSource>> sources, std::span<const EntryId> matches,
                             std::span<const EntryId> unread, const std::unordered_set<EntryId>& shown,
                             const std::optional<EntryId>& selected);

}  // namespace viewer
