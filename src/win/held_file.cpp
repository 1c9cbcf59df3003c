#include "win/held_file.hpp"

#include <algorithm>
#include <thread>

#include <windows.h>

namespace win {
namespace {

// The n-th wait after a failure is n times the first, up to the longest: a
// handle let go soon is met soon, and one held long is not asked after too
// often.
constexpr std::chrono::milliseconds kFirstWait{25};
constexpr std::chrono::milliseconds kLongestWait{250};

}  // namespace

bool held_by_another(const SystemError& error, const std::filesystem::path& path) {
    switch (error.code()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return true;
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    }
    default:
        return false;
    }
}

std::expected<void, SystemError> retry_while_held(const std::function<std::expected<void, SystemError>()>& step,
                                                  const std::filesystem::path& path,
                                                  std::optional<HeldFileClock::time_point> until) {
    for (int failures = 1;; ++failures) {
        auto done = step();
        if (done || !held_by_another(done.error(), path)) return done;
        const auto now = HeldFileClock::now();
        if (!until) until = now + kHeldFileWait;
        if (now >= *until) return done;
        const auto wait = std::min(kFirstWait * failures, kLongestWait);
        std::this_thread::sleep_for(std::min<HeldFileClock::duration>(wait, *until - now));
    }
}

}  // namespace win
