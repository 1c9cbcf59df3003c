#include "viewer_search/search_answers.hpp"

#include <utility>

namespace search {

void AnswerMemory::take_candidates(std::vector<SearchCandidate> candidates) {
    if (candidates != candidates_) answers_.clear();
    candidates_ = std::move(candidates);
}

const AnswerMemory::Matches* AnswerMemory::exact(const std::string& needle) const {
    for (const auto& [kept, matches] : answers_)
        if (kept == needle) return &matches;
    return nullptr;
}

const AnswerMemory::Matches* AnswerMemory::narrowest_within(const std::string& needle) const {
    const Matches* best = nullptr;
    for (const auto& [kept, matches] : answers_) {
        if (needle.find(kept) == std::string::npos) continue;
        if (!best || matches.size() < best->size()) best = &matches;
    }
    return best;
}

void AnswerMemory::remember(std::string needle, Matches matches) {
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
        if (it->first == needle) {
            answers_.erase(it);
            break;
        }
    }
    answers_.emplace_back(std::move(needle), std::move(matches));
    if (answers_.size() > kKept) answers_.pop_front();
}

void AnswerMemory::forget() {
    answers_.clear();
    candidates_.clear();
}

}  // namespace search
