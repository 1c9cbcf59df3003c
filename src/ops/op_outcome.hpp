#pragma once

#include <optional>

#include "ops/op_request.hpp"
#include "runtime/notice.hpp"
#include "store/store_error.hpp"

namespace ops {

// The one rule by which the outcome of a request becomes a notice: nothing
// for Done (the store was closing), the request's own kind for Failed, and
// SaveHistory for entries removed whose index is still to be rewritten.
std::optional<app::ActionFailed> failure_notice(OpKind kind, const store::OpOutcome& outcome);

}  // namespace ops
