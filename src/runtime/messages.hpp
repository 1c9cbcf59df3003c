#pragma once

#include <cstdint>

// The program's private window messages, by value so that code without
// <windows.h> can name them (WM_USER is 0x400, WM_APP is 0x8000).
namespace app {

// Posted to the viewer.
inline constexpr uint32_t WM_APP_WAKE = 0x8001;
inline constexpr uint32_t WM_APP_SHOW_VIEWER = 0x8002;
inline constexpr uint32_t WM_APP_IMAGE_READY = 0x8003;
inline constexpr uint32_t WM_APP_REFRESH_PREVIEW = 0x8004;
inline constexpr uint32_t WM_APP_LABEL_EDIT_DONE = 0x8005;
inline constexpr uint32_t WM_APP_OPEN_FOLDER_ROW = 0x8006;

// Posted to the settings dialog.
inline constexpr uint32_t WM_APP_SETTINGS_CLOSE = 0x8028;
inline constexpr uint32_t WM_APP_SETTINGS_RELAYOUT = 0x8029;

// The clipboard-watcher window.
inline constexpr uint32_t WM_WATCHER_CLOSE = 0x0401;
inline constexpr uint32_t WM_WATCHER_LAST_REQUEST = 0x0402;

// The tray window.
inline constexpr uint32_t WM_TRAY_NOTIFY = 0x0401;
inline constexpr uint32_t WM_TRAY_SET_WATCHING = 0x0402;
inline constexpr uint32_t WM_TRAY_CLOSE = 0x0403;

// The hot-key window.
inline constexpr uint32_t WM_HOTKEY_WND_APPLY_SETTINGS = 0x0403;
inline constexpr uint32_t WM_HOTKEY_WND_CLOSE = 0x0404;
inline constexpr uint32_t WM_HOTKEY_WND_KEY_EVENT = 0x0405;
inline constexpr uint32_t WM_HOTKEY_WND_SHOW_MENU = 0x0406;
inline constexpr uint32_t WM_HOTKEY_WND_KEY_LET_GO = 0x0407;

}  // namespace app
