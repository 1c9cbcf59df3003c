/*
 * Keeps up to sixteen folded needles and their matches for one list of candidates, newest last.
 * take_candidates clears them when the list changes; exact answers a needle typed before,
 * narrowest_within picks the smallest remembered set a longer needle can be narrowed from, and
 * remember drops an older copy of the same needle before adding.
 */
#include "viewer_search/search_answers.hpp"

#include <utility>

namespace search {

namespace {

bool no_candidates(const Candidates& candidates) { return !candidates || candidates->empty(); }

}  // namespace

bool AnswerMemory::same_candidates(const Candidates& candidates) const {
    if (candidates == candidates_) return true;
    // A null list and an empty one count as the same, since neither has a candidate.
    if (no_candidates(candidates) || no_candidates(candidates_))
        return no_candidates(candidates) && no_candidates(candidates_);
    return *candidates == *candidates_;
}

void AnswerMemory::take_candidates(Candidates candidates) {
    if (!same_candidates(candidates)) answers_.clear();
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
        // An empty kept needle is found in every needle, so its matches always qualify.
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
    candidates_.reset();
}

}  // namespace search
