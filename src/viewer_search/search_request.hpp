#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/channel.hpp"
#include "store/entry_id.hpp"
#include "store/entry_label.hpp"
#include "tools/format_names.hpp"
#include "store/records.hpp"
#include "viewer_search/first_rows_turn.hpp"

// What the user-interface thread and the search worker send each other.
namespace search {

// Where a candidate's text is: nowhere, in the history entry's own memory,
// or in a blob file (by its name in the folder `blobs`).
struct NoText {
    friend bool operator==(const NoText&, const NoText&) = default;
};
struct InMemoryText {
    friend bool operator==(const InMemoryText&, const InMemoryText&) = default;
};
struct BlobText {
    std::string blob;
    friend bool operator==(const BlobText&, const BlobText&) = default;
};
using TextSource = std::variant<NoText, InMemoryText, BlobText>;

struct SearchCandidate {
    std::optional<std::string> title;  // as the entry has it, not lower-cased
    TextSource text;
    store::EntryId id;
    friend bool operator==(const SearchCandidate&, const SearchCandidate&) = default;
};

// The blob file that holds an entry's text for the search: that of its first
// saved "CF_UNICODETEXT"; null when it has none.
inline const std::string* text_blob_of(const store::EntryMeta& meta) {
    const auto* text = store::first_format_named(meta, text::kUnicodeTextFormat);
    return text ? &text->blob : nullptr;
}

// The candidates of a search, shared: the user interface makes them once
// per look at the store and sends the same list with every keystroke.
using Candidates = std::shared_ptr<const std::vector<SearchCandidate>>;

struct Search {
    std::string query;  // trimmed and lower-cased, never empty
    Candidates candidates;  // null = none
    uint64_t generation = 0;
};

// Empties the worker's text cache (the viewer was hidden).
struct ClearTextCache {};

// The viewer is shown: what its searches need (the texts to read ahead and
// the listing of their files) is looked for at once, before its first key,
// giving way to any request.
struct ViewerShown {};

using SearchRequest = std::variant<Search, ClearTextCache, ViewerShown>;

// A search whose candidates' texts are not all read yet is answered first
// from the titles and the texts at hand, then again as more texts are read;
// its last answer is complete. An answer that is not complete names the
// candidates it has not looked at yet: they may still match, and the viewer
// keeps showing those it showed.
struct SearchResults {
    std::vector<store::EntryId> ids;  // the matching candidates, in candidate order
    uint64_t generation = 0;
    bool complete = true;
    std::vector<store::EntryId> unread;  // not complete: the candidates not looked at yet, in candidate order
};

// The user-interface thread's ends.
struct SearchChannels {
    app::Sender<SearchRequest> requests;
    app::Receiver<SearchResults> results;
    // Held as a search is sent, so that the worker's reading gives way to it.
    std::shared_ptr<FirstRowsTurn> turn;
};

// The worker's ends.
struct SearchWorkerChannels {
    app::Receiver<SearchRequest> requests;
    app::Sender<SearchResults> results;
    std::shared_ptr<FirstRowsTurn> turn;
};

inline std::pair<SearchChannels, SearchWorkerChannels> make_search_channels() {
    auto [request_sender, request_receiver] = app::make_channel<SearchRequest>();
    auto [result_sender, result_receiver] = app::make_channel<SearchResults>();
    auto turn = std::make_shared<FirstRowsTurn>();
    return {SearchChannels{std::move(request_sender), std::move(result_receiver), turn},
            SearchWorkerChannels{std::move(request_receiver), std::move(result_sender), turn}};
}

}  // namespace search
