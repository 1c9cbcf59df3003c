#include "runtime/work_ledger.hpp"

#include <utility>

namespace app {

bool WorkLedger::begin(ActionKind piece) {
    std::lock_guard lock(mutex_);
    if (stopped_) {
        dropped_.push_back(piece);
        return false;
    }
    running_ = piece;
    committed_ = false;
    return true;
}

bool WorkLedger::commit() {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    committed_ = true;
    return true;
}

void WorkLedger::finish() {
    std::lock_guard lock(mutex_);
    running_.reset();
    committed_ = false;
}

WorkLedger::Standing WorkLedger::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (!running_) return {};
    return committed_ ? Standing{std::nullopt, running_} : Standing{running_, std::nullopt};
}

std::vector<ActionKind> WorkLedger::take_dropped() {
    std::lock_guard lock(mutex_);
    return std::exchange(dropped_, {});
}

std::optional<ActionKind> WorkLedger::finishing() const {
    std::lock_guard lock(mutex_);
    if (running_ && committed_) return running_;
    return std::nullopt;
}

}  // namespace app
