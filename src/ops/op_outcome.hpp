#pragma once

#include <optional>
#include <string>

#include "ops/op_request.hpp"
#include "runtime/notice.hpp"
#include "store/data_check_report.hpp"
#include "store/store_error.hpp"

namespace ops {

// The one rule by which the outcome of a request becomes a notice: nothing
// for Done (the store was closing), the request's own kind for Failed, and
// SaveHistory for entries removed whose index is still to be rewritten.
std::optional<app::ActionFailed> failure_notice(OpKind kind, const store::OpOutcome& outcome);

// What a repair that the end of the program stopped early did and left, as
// the detail of the line that names it: the approved files (and the items
// to take off the lists, when there were any), how many went and how many
// are still there.
std::string repair_cut_short_text(const store::RepairReport& report);

}  // namespace ops
