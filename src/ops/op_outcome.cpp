#include "ops/op_outcome.hpp"

#include <fmt/format.h>

namespace ops {

std::optional<app::ActionFailed> failure_notice(OpKind kind, const store::OpOutcome& outcome) {
    using K = store::OpOutcome::Kind;
    switch (outcome.kind) {
    case K::Done:
        return std::nullopt;
    case K::DoneIndexPending:
        return app::ActionFailed{app::ActionKind::SaveHistory, outcome.text};
    case K::Failed:
        break;
    }
    // Trimming runs after a settings change, so its title alone would not say
    // which part of the settings failed.
    if (kind == OpKind::TrimHistory) {
        return app::ActionFailed{failure_action(kind), fmt::format("保持件数の切り詰め: {}", outcome.text)};
    }
    return app::ActionFailed{failure_action(kind), outcome.text};
}

}  // namespace ops
