#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// What the hot-key thread tells the application, on the hot-key event channel
// followed by the wake callback.
namespace hotkey {

// The outcome of a live settings apply.
struct HotkeyApplyReport {
    std::vector<std::string> texts;  // one per setting that failed to apply, in order; may be empty
    uint64_t generation = 0;         // the settings generation that the apply message carried
    friend bool operator==(const HotkeyApplyReport&, const HotkeyApplyReport&) = default;
};

// A double press whose action is the viewer.
struct ShowViewer {
    friend bool operator==(const ShowViewer&, const ShowViewer&) = default;
};

// The hot key could not be registered again after an auto-paste let it go
// for the typed Ctrl+V: it does nothing until the next settings apply or
// start. The text is the registration failure's own; the application shows
// it as a notice like the other registration failures.
struct HotkeyLost {
    std::string text;
    friend bool operator==(const HotkeyLost&, const HotkeyLost&) = default;
};

using HotkeyThreadEvent = std::variant<HotkeyApplyReport, ShowViewer, HotkeyLost>;

}  // namespace hotkey
