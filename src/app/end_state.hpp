#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace app {

using EndClock = std::chrono::steady_clock;

// How one end of the program ends.
enum class EndKind { Quit, SessionEnd, Fault };

// The end of every limit kept for the save of history.toml and its flush,
// at the least: no wait for other threads or for running operations goes
// past the limit less the kind's margin. Measured for 30,000 entries on a
// busy machine (docs/design.md, "The end").
inline constexpr std::chrono::milliseconds kSaveMargin{1500};

// How long one way of ending may take, counted from its start: the waits
// for the capture and the queued requests end at `work`, those for running
// operations at `whole` less `save`, and the rest of the sequence (the
// save, the picture folder) at `whole`.
struct EndLimits {
    std::chrono::milliseconds work;
    std::chrono::milliseconds whole;
    std::chrono::milliseconds save = kSaveMargin;
};

// Before the waits end: a piece of many changes that the stop cuts short
// between two (a data repair between two files, or after rewriting
// history.toml for an entry it removed) is stopped this much earlier than
// the rest, so that its account of what it did and left, and its worker's
// end, come before the save. The slowest such step is one rewrite of
// history.toml.
inline constexpr std::chrono::milliseconds kAccountMargin{1000};

// A quit (the tray's 終了, closing the viewer without a tray icon) and the
// end after a fault in a window: then the window threads get kTailWait more.
// Its save has 2.5 s: with the disk busy, the flush of even a short
// history.toml took up to 2.07 s.
inline constexpr EndLimits kQuitLimits{std::chrono::milliseconds(6500), std::chrono::milliseconds(9000),
                                       std::chrono::milliseconds(2500)};
inline constexpr EndLimits kFaultLimits = kQuitLimits;
// Windows ending the session, after which it ends the process itself. Its
// save has a quit's 2.5 s too: a save still flushing when Windows ends the
// process loses the whole session's history, while the waiting work it cuts
// short (a copy its program renders slowly, say) is named.
inline constexpr EndLimits kSessionEndLimits{std::chrono::milliseconds(1500), std::chrono::milliseconds(4000),
                                             std::chrono::milliseconds(2500)};
inline constexpr std::chrono::milliseconds kTailWait{1000};
// The end of every limit kept for what follows the save (naming what was not
// done, emptying the picture folder): a save that meets history.toml held
// open by another program tries again until the limit less this. With
// every core kept busy, the session end's handler returned 1 to 36 ms after
// such a save's last try.
inline constexpr std::chrono::milliseconds kAfterSaveMargin{250};

constexpr bool keeps_its_margins(const EndLimits& limits) {
    return limits.save >= kSaveMargin && limits.work + limits.save <= limits.whole &&
           limits.whole - limits.save >= kAccountMargin;
}
static_assert(keeps_its_margins(kQuitLimits) && keeps_its_margins(kSessionEndLimits));

// Where the one end of the program stands. Each step is done once, by
// whichever end reaches it first: a session end that comes while a quit
// waits (Windows sends it, and waiting serves sent messages) takes over the
// quit's sequence under its own, shorter deadline.
struct EndState {
    std::optional<EndKind> kind;                     // the first end's: it tells a failed save
    std::optional<EndClock::time_point> began;       // when the first end was asked for
    std::optional<EndClock::time_point> work_until;  // only ever moved earlier
    std::optional<EndClock::time_point> waits_until;  // likewise: the save starts by then
    std::optional<EndClock::time_point> until;       // likewise
    std::optional<EndClock::time_point> saved_at;    // when the save of the history ended
    // What is to be named and not named yet, in order: a step that a fault
    // cuts short leaves the rest for the end that takes over.
    std::deque<std::string> to_name;
    bool stopped = false;        // the workers stopped, what they will never do named
    bool ops_stuck = false;      // the actions worker was then in a request it will never carry out
    bool capture_stuck = false;  // the capture worker likewise
    bool choice_stuck = false;   // the pop-up menu's choice likewise
    bool named_dropped = false;  // what they took and dropped since, named
    bool saved = false;          // the save of the history returned (saved, or failed)
    std::optional<std::string> untold_failure;  // why it failed, until that is told
    bool pictures_done = false;  // the picture folder emptied
};

}  // namespace app
