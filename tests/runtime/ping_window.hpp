#pragma once

// Message-only windows for the thread tests.

#include <windows.h>

namespace test {

// A window of the calling thread that counts the ping messages sent to it,
// to show that a waiting thread still serves sent messages.
inline constexpr UINT ping_message = WM_USER + 50;
HWND make_ping_window();
int pings();
void reset_pings();

}  // namespace test
