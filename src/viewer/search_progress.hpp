#pragma once

#include <cstdint>
#include <string_view>

namespace viewer {

// What the list shows of a search: nothing of one (a node's rows), an
// answer still completed as the texts are read, or a complete answer.
enum class SearchProgress : uint8_t { None, Reading, Done };

// Beside the search box while the answer shown is not complete.
inline constexpr std::string_view kSearchReadingText = "検索中…";

// What an empty list says of a search; nothing for a node's empty rows.
constexpr std::string_view empty_list_text(SearchProgress progress) {
    switch (progress) {
    case SearchProgress::Reading: return kSearchReadingText;
    case SearchProgress::Done: return "一致する項目はありません";
    case SearchProgress::None: break;
    }
    return {};
}

}  // namespace viewer
