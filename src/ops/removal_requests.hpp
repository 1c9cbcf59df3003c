#pragma once

#include "ops/op_results.hpp"
#include "ops/ops_context.hpp"
#include "store/data_check_report.hpp"
#include "store/entry_id.hpp"

// The requests that take things away, and the data check. An entry leaves
// memory and its index file before any of its blob files is deleted, and a
// blob file still named by the history, the pinned tree or an index
// rewrite still pending is never deleted.
namespace ops {

// A pinned item, or a folder with everything in it: pinned.toml is written
// once without the node, then the blob files of its items go, depth first.
// A node that is not there any more is done.
OpResult delete_pinned_node(OpsContext& context, const store::EntryId& id);

OpResult delete_history_entry(OpsContext& context, const store::EntryId& id);

// Every history entry; the pinned items keep their own files.
OpResult clear_history(OpsContext& context);

// Cuts the history to the retention limit of the live settings.
OpResult trim_history(OpsContext& context);

// Empties the clipboard (not recorded as the program's own write).
OpResult wipe_clipboard(OpsContext& context);

// Both end by queuing their result as a notice of its own.
OpResult scan_data(OpsContext& context);
OpResult repair_data(OpsContext& context, const store::DataCheckReport& report);

}  // namespace ops
