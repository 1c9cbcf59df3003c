/*
 * Turns the viewer's row sources into search candidates and turns a search's matched ids back into
 * list rows. make_search_list builds the sources and candidates once, each behind a shared
 * pointer. search_result_rows and partial_result_rows then pick matched positions out of those
 * same shared sources without copying them.
 */
#include "viewer/search_rows.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "tools/format_names.hpp"

namespace viewer {

search::SearchCandidate search_candidate(const RowSource& source) {
    // Starts with no text; a saved blob takes precedence over an in-memory copy.
    search::SearchCandidate candidate{source.meta.title, search::NoText{}, source.meta.id};
    if (const auto* blob = search::text_blob_of(source.meta)) candidate.text = search::BlobText{*blob};
    else if (std::ranges::find(source.in_memory_names, text::kUnicodeTextFormat) != source.in_memory_names.end())
        candidate.text = search::InMemoryText{};
    return candidate;
}

SearchList make_search_list(std::vector<RowSource> sources, const SearchScope& scope) {
    auto candidates = std::make_shared<std::vector<search::SearchCandidate>>();
    candidates->reserve(sources.size());
    for (const auto& source : sources) candidates->push_back(search_candidate(source));
    // The sources are moved into the shared vector only after the loop above has read them.
    return {scope, std::make_shared<const std::vector<RowSource>>(std::move(sources)), std::move(candidates)};
}

ListRows search_result_rows(std::shared_ptr<const std::vector<RowSource>> sources, std::span<const EntryId> matches) {
    if (!sources) return {};
    auto picks = matched_sources(*sources, matches);
    return ListRows(std::move(sources), std::move(picks));
}

// Either text may hold the other: "ab" and "abc" are related, "ab" and "ac" are not, and an empty
// text is within any text.
bool related_search_texts(std::string_view shown, std::string_view now) {
    return now.find(shown) != std::string_view::npos || shown.find(now) != std::string_view::npos;
}

ListRows partial_result_rows(std::shared_ptr<const std::vector<RowSource>> sources, std::span<const EntryId> matches,
                             std::span<const EntryId> unread, const std::unordered_set<EntryId>& shown,
                             const std::optional<EntryId>& selected) {
    if (!sources) return {};
    // Only unread ids that are shown or selected are kept; other unread entries stay out until
    // they match.
    std::vector<EntryId> kept;
    for (const auto& id : unread)
        if (shown.contains(id) || id == selected) kept.push_back(id);
    auto picks = matched_sources(*sources, matches);
    const auto kept_picks = matched_sources(*sources, kept);
    std::vector<uint32_t> all;
    all.reserve(picks.size() + kept_picks.size());
    // std::ranges::merge expects both lists in ascending order, and unique then drops an entry
    // found in both, so {1,4} and {2,4} give {1,2,4}.
    std::ranges::merge(picks, kept_picks, std::back_inserter(all));
    const auto [from, to] = std::ranges::unique(all);
    all.erase(from, to);
    return ListRows(std::move(sources), std::move(all));
}

}  // namespace viewer
