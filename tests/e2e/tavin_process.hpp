#pragma once

// Runs TAVIN.exe as a person would: from a folder of its own (its data
// folder), finding its windows and boxes, writing the clipboard it watches,
// closing it and reading its exit code and standard error.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "support/temp_dir.hpp"

namespace e2e {

using namespace std::chrono_literals;

// Generous: CI may be a loaded two-core machine running Wine.
inline constexpr auto kDeadline = 60s;

// A config.toml without the tray icon: closing the viewer ends the program.
inline constexpr const char* kNoTrayConfig = "[general]\nshow_trayicon = false\n";

// A temporary data folder holding a copy of the freshly built TAVIN.exe.
class DataFolder {
public:
    DataFolder();
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path exe() const { return dir_.path() / L"TAVIN.exe"; }
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }

private:
    test::TempDir dir_;
};

// Every file under the folder (relative path → bytes), to show that nothing
// in it was written, moved or deleted.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder);

// Whether a finished blob file holds the text (as UTF-16), once a capture
// has written it.
bool blobs_hold(const DataFolder& folder, const std::wstring& text);

// A pinned item holding the text, written into the data folder before the
// program starts: its blob file and pinned.toml with it alone.
void write_pinned_text(const DataFolder& folder, const std::string& id, const std::string& title,
                       const std::wstring& text);

// history.toml as it stands; empty when there is none.
std::string history_file(const DataFolder& folder);

class TavinProcess {
public:
    // Starts the executable with its standard error read into a buffer.
    explicit TavinProcess(const std::filesystem::path& exe);
    ~TavinProcess();  // ends the process if it still runs
    TavinProcess(const TavinProcess&) = delete;
    TavinProcess& operator=(const TavinProcess&) = delete;

    DWORD id() const { return info_.dwProcessId; }

    // A top-level window of this process with the class, once it exists.
    std::optional<HWND> wait_for_window(const wchar_t* class_name, std::chrono::milliseconds deadline = kDeadline);
    // The same, once the window is visible (a menu, "#32768", once it shows).
    std::optional<HWND> wait_for_shown_window(const wchar_t* class_name,
                                              std::chrono::milliseconds deadline = kDeadline);
    // A message box of this process (a dialog with the box's text control).
    std::optional<HWND> wait_for_message_box(std::chrono::milliseconds deadline = kDeadline);

    // A dialog of this process with the caption, once it exists.
    std::optional<HWND> wait_for_dialog(const wchar_t* title, std::chrono::milliseconds deadline = kDeadline);

    // The exit code once the process has ended, nothing at the deadline.
    std::optional<DWORD> wait_for_exit(std::chrono::milliseconds deadline = kDeadline);

    // What the process wrote to standard error; complete once it has ended.
    std::string standard_error();

private:
    PROCESS_INFORMATION info_{};
    HANDLE stderr_read_ = nullptr;
    std::shared_ptr<std::string> stderr_text_;
    std::thread reader_;
};

// A top-level window of the process with the class, once it exists.
std::optional<HWND> wait_for_top_level(DWORD process, const wchar_t* class_name,
                                       std::chrono::milliseconds deadline = kDeadline);

// The box's text, as the user reads it.
std::string message_box_text(HWND box);
// Presses the box's OK button.
void dismiss_message_box(HWND box);

// Puts Unicode text on the clipboard, as another program's copy.
bool write_clipboard_text(const std::wstring& text);
// Puts a device-independent bitmap on the clipboard, as a picture copied
// in another program.
bool write_clipboard_dib(std::span<const uint8_t> dib);

// The text on the clipboard, nothing when it holds none.
std::optional<std::wstring> read_clipboard_text();

// A key pressed and let go in the window, as the keyboard would send it.
void press_key(HWND window, UINT key);

// The rows of the viewer's list as it reports them (title and information
// line), read from the other process through the list control.
std::vector<std::string> list_rows(HWND viewer);
// Whether the list's first row shows the label, followed by "、" and `info`
// (the start of its information line, such as "たった今 — ").
bool first_row_is(HWND viewer, const std::string& label, const std::string& info = "");

// The program's viewer once it is made and shown; null (with the failure
// recorded and the program's standard error) when it does not come.
HWND wait_for_visible_viewer(TavinProcess& tavin);
// Selects the row (0 is the first) alone, as a click would.
bool select_list_row(HWND viewer, int row);
// Selects the tree's top-level node (0 is the history, 1 the pinned folders).
bool select_tree_root(HWND viewer, int index);
// The tree's items in pre-order, one text each.
std::vector<std::string> tree_items(HWND viewer);

// Where the row (0 is the first) and the label of the first tree item with
// the text are, in the viewer's client coordinates.
std::optional<RECT> list_row_place(HWND viewer, int row);
std::optional<RECT> tree_label_place(HWND viewer, const std::string& text);

// Waits until the condition holds, serving this thread's messages meanwhile.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDeadline);

// Waits until the file holds the text. The program saves a file by renaming a
// new copy over it, which cannot happen while the file is open: a save that
// meets the test reading the file waits for the read to end (and would fail
// only if it lasted seconds). So reads are kept few: the file is read at once
// and then only when it stands otherwise than when it was last read.
bool wait_for_file_text(const std::filesystem::path& path, const std::string& text,
                        std::chrono::milliseconds deadline = kDeadline);

}  // namespace e2e
