#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "runtime/action_kind.hpp"

namespace app {

// What a worker thread is carrying out, as the end of the program sees it.
// The worker marks each piece of work when it takes it, and again just
// before the piece's first lasting effect (a change of the history, a file
// written, the clipboard emptied). The end stops the worker at its deadline;
// from then on no piece begins and none reaches its first lasting effect. So
// a piece is either carried out (it got that far before the stop) or never
// (the end names it), and never both. A piece is named by the title of its
// failed action.
class WorkLedger {
public:
    // The worker, for each piece it takes. False once the end has stopped
    // it: the piece is dropped and kept for the end to name.
    bool begin(ActionKind piece);
    // Just before the piece's first lasting effect. False once the end has
    // stopped the worker: the piece must end without any (the end has named
    // it already).
    bool commit();
    // The piece has ended, however it ended.
    void finish();

    struct Standing {
        std::optional<ActionKind> uncommitted;  // under way, and never to be carried out
        std::optional<ActionKind> committed;    // carried out, perhaps still finishing
    };
    // The end: no piece begins or commits after this. What was under way.
    Standing stop();
    // The end, after stop(): the pieces the worker took and dropped since,
    // once each.
    std::vector<ActionKind> take_dropped();
    // The piece still finishing after it committed, if any.
    std::optional<ActionKind> finishing() const;

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    std::optional<ActionKind> running_;
    bool committed_ = false;
    std::vector<ActionKind> dropped_;
};

}  // namespace app
