/*
 * Lets the search worker take in requests without blocking, tell when a pass must stop, and keep
 * the texts it read. A file's text is checked against the preview cached for its entry, and a
 * confirmed preview the file contradicts clears the remembered answers.
 */
#include "viewer_search/search_context.hpp"

#include <string_view>
#include <utility>

namespace search {

bool drain(SearchContext& cx) {
    for (;;) {
        std::optional<SearchRequest> next;
        // Each waiting request is queued; Timeout means nothing more is waiting, and Closed
        // reports the end of the channel.
        switch (cx.channels.requests.try_recv(next)) {
            case app::RecvStatus::Value:
                cx.queue.push_back(std::move(*next));
                break;
            case app::RecvStatus::Timeout:
                return false;
            case app::RecvStatus::Closed:
                return true;
        }
    }
}

bool interrupted(SearchContext& cx) { return drain(cx) || !cx.queue.empty(); }

bool search_has_the_turn(const SearchContext& cx) { return cx.first_rows_turn && cx.first_rows_turn->held(); }

void keep_file_text(SearchContext& cx, const store::EntryId& id, uint64_t file, std::optional<FoldedText> text) {
    bool borne_out = false;
    if (const auto* preview = cx.cache.beginning(id, file)) {
        const std::string_view said = preview->text;
        // A whole preview must equal the text, a partial one only begin it: a partial preview "ab"
        // is borne out by "abc".
        borne_out = text && (preview->whole ? text->view() == said : text->view().starts_with(said));
        if (!borne_out && preview->confirmed) note_belied(cx, id);
    }
    cx.cache.put(id, file, std::move(text), borne_out);
}

void note_belied(SearchContext& cx, const store::EntryId& id) {
    cx.answers.forget();
    ++cx.previews_belied;
    if (cx.belied_in_pass) cx.belied_in_pass->insert(id);
}

bool keep_text(SearchContext& cx, TextRead& read) {
    auto& text = read.blob.text;
    if (read.blob.large) return true;
    if (text && !cx.cache.has_room(*text)) return false;
    keep_file_text(cx, read.id, read.file, std::move(text));
    return true;
}

}  // namespace search
