/*
 * One mutex guards all the state. The thread moves a piece through begin, commit and finish, while
 * the end calls stop to freeze that, take_dropped to collect the pieces refused since, and
 * take_unsettled to report once what remains.
 */
#include "runtime/work_ledger.hpp"

#include <utility>

namespace app {

bool WorkLedger::begin(ActionKind piece) {
    Namer late;
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            running_ = piece;
            committed_ = false;
            return true;
        }
        // Until take_dropped has given a namer, refused pieces queue up for it; afterwards the
        // namer runs outside the lock, on the thread that took the piece.
        if (!name_later_) {
            dropped_.push_back(piece);
            return false;
        }
        late = name_later_;
    }
    late(piece);
    return false;
}

bool WorkLedger::commit(bool accounts) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    committed_ = true;
    accounts_ = accounts;
    return true;
}

bool WorkLedger::cut_short(std::string account) {
    std::lock_guard lock(mutex_);
    if (!stopped_) return false;
    // Once the end has said it cannot confirm the piece, that stands.
    if (!settled_ && running_ && committed_) cut_short_ = Unsettled{*running_, std::move(account)};
    return true;
}

void WorkLedger::finish() {
    std::lock_guard lock(mutex_);
    running_.reset();
    committed_ = false;
    accounts_ = false;
}

WorkLedger::Standing WorkLedger::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (!running_) return {};
    // A piece not yet committed is reported as never to be carried out, and a committed one as
    // carried out.
    return committed_ ? Standing{std::nullopt, running_} : Standing{running_, std::nullopt};
}

std::vector<ActionKind> WorkLedger::take_dropped(Namer later) {
    std::lock_guard lock(mutex_);
    name_later_ = std::move(later);
    return std::exchange(dropped_, {});
}

bool WorkLedger::finishing() const {
    std::lock_guard lock(mutex_);
    return running_ && committed_;
}

bool WorkLedger::accounting() const {
    std::lock_guard lock(mutex_);
    return running_ && committed_ && accounts_;
}

bool WorkLedger::stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

std::optional<WorkLedger::Unsettled> WorkLedger::take_unsettled() {
    std::lock_guard lock(mutex_);
    if (settled_) return std::nullopt;
    settled_ = true;
    // A recorded account comes before reporting the piece as still finishing; settled_ makes every
    // later call return nothing.
    if (cut_short_) return std::exchange(cut_short_, std::nullopt);
    if (running_ && committed_) return Unsettled{*running_, std::nullopt};
    return std::nullopt;
}

}  // namespace app
