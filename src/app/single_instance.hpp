#pragma once

namespace app {

// One instance per user logon. True when this process is the first and goes
// on; false when it is to end with exit code 0: another instance was asked to
// show its viewer, or the check itself failed (a box said so).
bool claim_single_instance();

}  // namespace app
