#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "viewer_search/search_request.hpp"

namespace search {

// What the last passes over one list of candidates found, so that typing on
// does not search everything again: a text that holds the longer query holds
// every part of it, so a needle that contains a remembered one matches only
// among that one's matches, and a needle typed before (after a backspace) is
// answered as it was. The answers hold while the candidates are the same
// list (ids, titles and where their texts are); a different list forgets
// them. The answers are candidate indexes, a few bytes each.
class AnswerMemory {
public:
    using Matches = std::vector<uint32_t>;  // indexes into the candidates, ascending

    // Whether `candidates` is the list the answers belong to: the same
    // shared list, or an equal one.
    bool same_candidates(const Candidates& candidates) const;

    // The answers belong to `candidates` from now on; the old ones are
    // forgotten unless the list is the same.
    void take_candidates(Candidates candidates);

    // The matches of exactly this folded needle, or null.
    const Matches* exact(const std::string& needle) const;

    // The fewest matches of a remembered needle that the given one contains,
    // or null when none is contained.
    const Matches* narrowest_within(const std::string& needle) const;

    void remember(std::string needle, Matches matches);

    void forget();

private:
    static constexpr std::size_t kKept = 16;
    Candidates candidates_;
    std::deque<std::pair<std::string, Matches>> answers_;  // newest last
};

}  // namespace search
