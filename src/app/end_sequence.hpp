#pragma once

#include <memory>

#include <windows.h>

#include "app/app.hpp"
#include "app/end_state.hpp"
#include "runtime/window_fault.hpp"

namespace app {

// The one ordered sequence of every end of the program, under the limits
// (the kind's own, kQuitLimits and the others, in the program; the kind
// decides how a failed save is told): no new requests or copies are taken; the capture of a
// copy that waits and the requests already queued are carried out; at the
// work deadline the workers are stopped (a data repair a little earlier, so
// that its account of what it did and left comes before the save), and
// whatever they will now never carry out is named, on standard error and in
// shutdown.log (a piece they had begun is carried out in full or not at
// all, or cut short with its account); the history is saved as
// it stands, without waiting past the deadline for an operation stuck
// outside the store; the picture folder is emptied. Every wait serves the
// messages sent to this thread, and none lasts past the deadline, whatever
// another program does. Called again (a session end during a quit), it takes
// over where the sequence stands, under the earlier of the two deadlines.
// `closing` must be set (begin_shutdown) first. The limits count from
// `began`, the moment the end was asked for: what the end does before this
// call (dismissing dialogs, saving the placement, hiding the viewer) takes
// from them rather than adding to them. A fault in a step is left to the
// fault's end, which takes over where the sequence stands; a step is marked
// done only once it has returned.
void run_end(App& app, EndKind kind, const EndLimits& limits, EndClock::time_point began = EndClock::now());

// How the program ends after a fault in a window of the user-interface
// thread: shut-down begun (nothing more is shown) and the sequence run under
// the limits, then the process ended with kFaultExitCode.
WindowFaultEnd end_after_fault(std::weak_ptr<App> app, HWND viewer, EndLimits limits = kFaultLimits);

// How long the window threads may take once the sequence is over.
EndClock::time_point tail_deadline(const App& app);

}  // namespace app
