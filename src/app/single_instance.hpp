#pragma once

#include <windows.h>

namespace app {

// One instance per user logon. True when this process is the first and goes
// on: no other instance runs, or the one that ran has ended while this one
// waited for it. False when it is to end with exit code 0: another
// instance's viewer came forward, none answered in time, or the check
// itself failed (a box said so in both of the latter).
bool claim_single_instance();

// Marks the viewer of an instance whose shut-down has begun, so that a new
// start waits for it to end instead of asking it for its viewer; the mark
// goes before the viewer is destroyed.
void mark_instance_ending(HWND viewer);
void clear_instance_ending(HWND viewer);

}  // namespace app
