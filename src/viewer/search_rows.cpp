#include "viewer/search_rows.hpp"

#include <algorithm>
#include <unordered_set>

#include "tools/format_names.hpp"
#include "viewer/entry_row.hpp"

namespace viewer {

search::SearchCandidate search_candidate(const RowSource& source) {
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
    return {scope, std::make_shared<const std::vector<RowSource>>(std::move(sources)), std::move(candidates)};
}

std::vector<ListRow> search_result_rows(std::span<const RowSource> sources, std::span<const EntryId> matches) {
    const std::unordered_set<EntryId> matched(matches.begin(), matches.end());
    std::vector<ListRow> rows;
    rows.reserve(matched.size());
    for (const auto& source : sources)
        if (matched.contains(source.meta.id)) rows.push_back(source_row(source));
    return rows;
}

}  // namespace viewer
