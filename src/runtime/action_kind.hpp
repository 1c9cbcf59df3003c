#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// The kind of a failed action; its code indexes the fixed title.
enum class ActionKind : uint8_t {
    SendToClipboard = 0,
    ConvertText = 1,
    OpenImage = 2,
    ExportImage = 3,
    AddToPinned = 4,
    Move = 5,
    Reorder = 6,
    CreateFolder = 7,
    RenameFolder = 8,
    RenameItem = 9,
    Delete = 10,
    ClearHistory = 11,
    ClearClipboard = 12,
    ApplySettings = 13,
    SaveHistory = 14,
    CheckData = 15,
    DeleteData = 16,
    CaptureClipboard = 17,
    CaptureCrashed = 18,
    WriteCaptured = 19,
};

inline constexpr int action_kind_count = 20;

std::string_view action_title(ActionKind kind);

// Kinds 0 to 12 are the user's own viewer actions, shown only while
// notify_action_errors is on; the others always reach the screen.
bool is_user_action(ActionKind kind);

// The capture's kinds bring a hidden viewer to the front.
bool raises_viewer(ActionKind kind);

}  // namespace app
