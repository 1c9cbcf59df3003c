#pragma once

namespace app {

// The whole life of TAVIN.exe on the user-interface thread: start-up, the
// message loop and the ordered shut-down. Returns the exit code: 0 after a
// normal end and after the single-instance outcomes, 1 after a failed start.
int run_program();

}  // namespace app
