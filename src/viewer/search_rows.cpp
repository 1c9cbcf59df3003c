#include "viewer/search_rows.hpp"

#include <algorithm>
#include <utility>

#include "tools/format_names.hpp"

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

ListRows search_result_rows(std::shared_ptr<const std::vector<RowSource>> sources, std::span<const EntryId> matches) {
    if (!sources) return {};
    auto picks = matched_sources(*sources, matches);
    return ListRows(std::move(sources), std::move(picks));
}

}  // namespace viewer
