#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/action_kind.hpp"

namespace app {

// What a thread is carrying out, as the end of the program sees it: a
// worker's requests, the capture, the pop-up menu's choice. The thread marks
// each piece of work when it takes it, and again just before the piece's
// first lasting effect (a change of the history, a file written, the
// clipboard written or emptied). The end stops the ledger at its deadline;
// from then on no piece begins and none reaches its first lasting effect. So
// a piece is either carried out (it got that far before the stop) or never
// (the end names it), and never both. A piece whose work is many lasting
// effects in a row (the data repair) may be cut short by the end after its
// first: it then says what it did and what it left, and the end names that.
// A piece is named by the title of its failed action.
class WorkLedger {
public:
    using Namer = std::function<void(ActionKind)>;

    // The thread, for each piece it takes. False once the end has stopped
    // it: the piece is dropped, for the end to name.
    bool begin(ActionKind piece);
    // Just before the piece's first lasting effect. False once the end has
    // stopped it: the piece must end without any (the end has named it
    // already). With `accounts`, the piece is many lasting effects that the
    // end may cut short between two, after which it gives its account
    // (cut_short): the end stops it early enough for that.
    bool commit(bool accounts = false);
    // A committed piece that ended early because the end stopped it: what it
    // did and what it left, for the end to name in its place. False when the
    // end has not stopped the ledger: the piece reports as it always does.
    bool cut_short(std::string account);
    // The piece has ended, however it ended (see PieceUnderWay).
    void finish();

    struct Standing {
        std::optional<ActionKind> uncommitted;  // under way, and never to be carried out
        std::optional<ActionKind> committed;    // carried out, perhaps still finishing
    };
    // The end: no piece begins or commits after this. What was under way.
    Standing stop();
    // The end, after stop(): the pieces taken and dropped since, once each.
    // A piece taken later still is named at once by `later`, on the thread
    // that took it.
    std::vector<ActionKind> take_dropped(Namer later = {});
    // Whether a committed piece is still under way.
    bool finishing() const;
    // Whether it is one that gives an account when cut short.
    bool accounting() const;
    // Whether the end has stopped it: a piece waiting for something may
    // give up then, as it could no longer commit.
    bool stopped() const;

    // What is left to say of a committed piece once the end has saved.
    struct Unsettled {
        ActionKind piece;
        std::optional<std::string> cut_short;  // its own account; none while it is still finishing
    };
    // The end, once: a piece cut short, or one still finishing (which it can
    // then not confirm; whatever the piece says later is not heard).
    std::optional<Unsettled> take_unsettled();

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    bool settled_ = false;  // the end has taken what was left to say
    std::optional<ActionKind> running_;
    bool committed_ = false;
    bool accounts_ = false;
    std::optional<Unsettled> cut_short_;
    std::vector<ActionKind> dropped_;
    Namer name_later_;
};

// Asked just before a piece's first lasting effect: false once the end of
// the program has stopped `ledger` (none: nothing kept). The piece then ends
// without any; the end has named it as not carried out.
inline bool go_ahead(WorkLedger* ledger) { return !ledger || ledger->commit(); }
// The same for a piece that the end may cut short between two of its
// changes, and that then gives its account.
inline bool go_ahead_with_account(WorkLedger* ledger) { return !ledger || ledger->commit(true); }
// Asked by a piece waiting for something (the clipboard): false once the
// end has stopped `ledger`, as the piece could no longer commit.
inline bool still_wanted(const WorkLedger* ledger) { return !ledger || !ledger->stopped(); }

// A piece a thread takes, begun here and finished when this leaves its
// scope, whether the piece returned or a fault ended it. A piece that a
// fault ended (the fault is in panic.log) is over: the end neither waits for
// it nor names it.
class PieceUnderWay {
public:
    // `ledger` may be null: nothing is kept, and the piece always begins.
    PieceUnderWay(WorkLedger* ledger, ActionKind piece) : ledger_(ledger && ledger->begin(piece) ? ledger : nullptr),
                                                          began_(!ledger || ledger_) {}
    ~PieceUnderWay() {
        if (ledger_) ledger_->finish();
    }
    PieceUnderWay(const PieceUnderWay&) = delete;
    PieceUnderWay& operator=(const PieceUnderWay&) = delete;

    // False once the end has stopped the ledger: the piece is dropped, for
    // the end to name.
    explicit operator bool() const { return began_; }

private:
    WorkLedger* ledger_;  // when a piece began in it
    bool began_;
};

}  // namespace app
