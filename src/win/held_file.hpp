#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>

#include "win/system_error.hpp"

namespace win {

using HeldFileClock = std::chrono::steady_clock;

// How long a step that another program's open handle blocks is tried again
// when the caller gives no deadline of its own. Virus scanners, backup and
// sync clients hold a file for a moment (a fresh one most of all): this
// covers them many times over, and a capture, a command or a settings change
// that meets one is held up by no more than this.
inline constexpr std::chrono::milliseconds kHeldFileWait{2000};

// Whether the failure to create, replace or rename `path` is what another
// program's open handle causes: a sharing or lock violation, or access
// denied on a plain file that is not read-only (the system's answer when the
// file to be replaced is open, even to a reader that shares deletion). A
// folder or a read-only file in its place is no such failure.
bool held_by_another(const SystemError& error, const std::filesystem::path& path);

// Runs `step` until it succeeds, fails otherwise than held_by_another, or
// `until` has passed, waiting longer after each failure (as SQLite does for
// the same reason); the last try comes at `until`. Without a deadline it
// tries for kHeldFileWait from the first failure. The failure returned is the
// last try's.
std::expected<void, SystemError> retry_while_held(const std::function<std::expected<void, SystemError>()>& step,
                                                  const std::filesystem::path& path,
                                                  std::optional<HeldFileClock::time_point> until);

}  // namespace win
