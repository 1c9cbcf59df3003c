/*
 * Runs a copy of the built program from a test and watches it from outside. DataFolder puts the
 * executable in a fresh folder, and the file helpers seed or inspect that folder before and after
 * a run. TavinProcess starts the copy with its standard error piped to a reader thread. It finds
 * the program's top-level windows by enumerating them repeatedly inside wait_until, which serves
 * this thread's messages between tries. The list and tree helpers read the viewer's controls
 * through a RemoteBlock: each request structure and text buffer is written into the program's own
 * memory and handed to the control by message.
 */
#include "e2e/tavin_process.hpp"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>
#include <vector>

#include "runtime/data_folder.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"

namespace e2e {

namespace {

// The box's static text; the same id on Windows and in Wine.
constexpr int kMessageBoxTextId = 0xFFFF;

// The path is built from the running test's folder, so it holds only while the test sits two
// levels below the build folder; if nothing is there, copy_file in DataFolder throws.
std::filesystem::path built_tavin() {
    // tests/e2e/<test>.exe and bin/TAVIN.exe in the same build folder.
    return app::exe_folder() / L".." / L".." / L"bin" / L"TAVIN.exe";
}

// Any matches on process and class alone, MessageBox also needs the box's static text child, and
// Shown also needs the window to be visible.
enum class Kind { Any, MessageBox, Shown };

// The criteria travel into the EnumWindows callback through its LPARAM, and the match comes back
// in found, which stays null until one matches.
struct Search {
    DWORD process;
    const wchar_t* class_name;
    Kind kind;
    const wchar_t* title = nullptr;  // any when null
    HWND found = nullptr;
};

// The cheapest test, the owning process, comes first. Returning FALSE stops the enumeration at the
// first match. Class names and titles are read into 64-character buffers, so a name or title of 64
// characters or more is cut to 63 and can never match.
BOOL CALLBACK find_window(HWND window, LPARAM lparam) {
    auto& search = *reinterpret_cast<Search*>(lparam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != search.process) return TRUE;
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (std::wstring_view(name) != search.class_name) return TRUE;
    if (search.kind == Kind::MessageBox && !::GetDlgItem(window, kMessageBoxTextId)) return TRUE;
    if (search.kind == Kind::Shown && !::IsWindowVisible(window)) return TRUE;
    if (search.title) {
        wchar_t title[64] = {};
        ::GetWindowTextW(window, title, 64);
        if (std::wstring_view(title) != search.title) return TRUE;
    }
    search.found = window;
    return FALSE;
}

// Each poll enumerates every top-level window again, so a window created after the first try is
// still found. A timeout leaves found null and gives nullopt.
std::optional<HWND> find_top_level(DWORD process, const wchar_t* class_name, Kind kind,
                                   std::chrono::milliseconds deadline, const wchar_t* title = nullptr) {
    Search search{process, class_name, kind, title};
    wait_until(
        [&] {
            ::EnumWindows(&find_window, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        deadline);
    if (!search.found) return std::nullopt;
    return search.found;
}

}  // namespace

// Only the executable is copied; files such as config.toml are written by the test before
// TavinProcess starts the copy.
DataFolder::DataFolder() {
    std::filesystem::copy_file(built_tavin(), exe());
}

// The text is compared as its raw UTF-16 bytes without the terminator, so it is also found inside
// a longer blob. With the error_code overload, a missing blobs folder yields no entries and the
// answer false.
bool blobs_hold(const DataFolder& folder, const std::wstring& text) {
    const std::string bytes_of_text(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder / "blobs", error)) {
        if (e.path().extension() == ".tmp") continue;  // being written
        // A stream: a file that goes while it is read is no error here.
        std::ifstream file(e.path(), std::ios::binary);
        // A file that cannot be opened reads as empty and is passed over.
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        if (bytes.find(bytes_of_text) != std::string::npos) return true;
    }
    return false;
}

// The blob keeps the terminating null: for L"ab" it is 6 bytes, and size = 6 is written to
// pinned.toml. The id and title are put between quotes as they stand, so they must hold no quote
// or backslash for the TOML to stay valid. format_id 13 is the value of CF_UNICODETEXT.
void write_pinned_text(const DataFolder& folder, const std::string& id, const std::string& title,
                       const std::wstring& text) {
    std::string blob(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    std::filesystem::create_directory(folder / "blobs");
    test::write_file(folder / "blobs" / (id + "_0.bin"), blob);
    test::write_file(folder / "pinned.toml",
                     "schema_version = 1\n\n[[nodes]]\nid = \"" + id + "\"\norder = 0\nkind = \"item\"\ntitle = \"" +
                         title + "\"\nmodified = 1.0\n\n[[nodes.formats]]\nformat_name = \"CF_UNICODETEXT\"\nformat_id = 13\n"
                         "blob = \"" + id + "_0.bin\"\nsize = " + std::to_string(blob.size()) + "\n");
}

std::string history_file(const DataFolder& folder) {
    std::error_code error;
    // An error while checking counts as absence, and an existing but empty file also gives "", so
    // the two cannot be told apart.
    return std::filesystem::exists(folder / "history.toml", error) ? test::read_file(folder / "history.toml") : "";
}

// Folders are listed as "<folder>", so an added empty folder also changes the map. Without an
// error_code, a missing folder throws.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = utf::narrow(std::filesystem::relative(e.path(), folder).wstring());
        files[name] = e.is_regular_file() ? test::read_file(e.path()) : std::string("<folder>");
    }
    return files;
}

// If the pipe cannot be made, the constructor returns with info_ still zeroed, so wait_for_exit
// gives nullopt and the destructor has no process to end.
TavinProcess::TavinProcess(const std::filesystem::path& exe) : stderr_text_(std::make_shared<std::string>()) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&stderr_read_, &write_end, &inherit, 0)) {
        ADD_FAILURE() << "no pipe for standard error";
        return;
    }
    ::SetHandleInformation(stderr_read_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = write_end;
    // The executable's path is quoted so that a path with spaces is still one argument.
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    const auto folder = exe.parent_path().wstring();
    // Handle inheritance must be on, or the child could not use hStdError. The working folder is
    // the executable's own folder.
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                          &info_)) {
        ADD_FAILURE() << "cannot start " << exe.string() << ": " << ::GetLastError();
    }
    ::CloseHandle(write_end);
    // The thread owns a shared_ptr to the buffer, so the text outlives any order of teardown. It
    // stops when ReadFile fails, as it does once the pipe is broken, or when a read returns no
    // bytes.
    reader_ = std::thread([pipe = stderr_read_, text = stderr_text_] {
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text->append(buffer, got);
    });
}

// The exit code 99 marks a run that had to be ended. The reader is joined only after the process
// has gone, because the pipe closes only then; the read handle is closed after the join, so the
// thread never reads from a closed handle.
TavinProcess::~TavinProcess() {
    if (info_.hProcess && ::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(info_.hProcess, 99);
        ::WaitForSingleObject(info_.hProcess, 10000);
    }
    if (reader_.joinable()) reader_.join();
    if (stderr_read_) ::CloseHandle(stderr_read_);
    if (info_.hThread) ::CloseHandle(info_.hThread);
    if (info_.hProcess) ::CloseHandle(info_.hProcess);
}

std::optional<HWND> TavinProcess::wait_for_window(const wchar_t* class_name, std::chrono::milliseconds deadline) {
    return find_top_level(id(), class_name, Kind::Any, deadline);
}

std::optional<HWND> TavinProcess::wait_for_shown_window(const wchar_t* class_name, std::chrono::milliseconds deadline) {
    return find_top_level(id(), class_name, Kind::Shown, deadline);
}

std::optional<HWND> wait_for_top_level(DWORD process, const wchar_t* class_name, std::chrono::milliseconds deadline) {
    return find_top_level(process, class_name, Kind::Any, deadline);
}

std::optional<HWND> TavinProcess::wait_for_message_box(std::chrono::milliseconds deadline) {
    // "#32770" is the dialog class, and a message box is told from other dialogs by its static
    // text with the id 0xFFFF.
    return find_top_level(id(), L"#32770", Kind::MessageBox, deadline);
}

std::optional<HWND> TavinProcess::wait_for_dialog(const wchar_t* title, std::chrono::milliseconds deadline) {
    // The caption must match exactly and be shorter than 64 characters.
    return find_top_level(id(), L"#32770", Kind::Any, deadline, title);
}

// The handle is polled with zero timeouts inside wait_until, so window messages keep being served
// while the test waits. Nullopt means the process never started or had not ended by the deadline.
std::optional<DWORD> TavinProcess::wait_for_exit(std::chrono::milliseconds deadline) {
    if (!info_.hProcess) return std::nullopt;
    if (!wait_until([&] { return ::WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }, deadline))
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

std::string TavinProcess::standard_error() {
    // The reader is joined only once the process has ended, so the text is then complete; while
    // the program runs, this returns what has arrived so far.
    if (reader_.joinable() && info_.hProcess && ::WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0)
        reader_.join();
    return *stderr_text_;
}

// Text longer than 4095 characters is cut off.
std::string message_box_text(HWND box) {
    wchar_t text[4096] = {};
    ::GetDlgItemTextW(box, kMessageBoxTextId, text, 4096);
    return utf::narrow(text);
}

// The click is posted, not sent, so this returns at once and the box closes when its own thread
// handles the command.
void dismiss_message_box(HWND box) { ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

namespace {

// Opening is retried for up to ten seconds, since the program under test may hold the clipboard
// while it reads a capture. On timeout, the holder's window, class and process are reported. Once
// SetClipboardData succeeds the system owns the block, so it is freed here only on failure.
bool write_clipboard(UINT format, const void* data, size_t bytes) {
    if (!wait_until([] { return ::OpenClipboard(nullptr) != FALSE; }, 10s)) {
        const HWND holder = ::GetOpenClipboardWindow();
        wchar_t name[256] = {};
        DWORD process = 0;
        if (holder) {
            ::GetClassNameW(holder, name, 256);
            ::GetWindowThreadProcessId(holder, &process);
        }
        ADD_FAILURE() << "the clipboard is held open by " << holder << " class " << utf::narrow(name) << " process "
                      << process << " error " << ::GetLastError();
        return false;
    }
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (block) {
        std::memcpy(::GlobalLock(block), data, bytes);
        ::GlobalUnlock(block);
        ok = ::SetClipboardData(format, block) != nullptr;
        if (!ok) ::GlobalFree(block);
    }
    ::CloseClipboard();
    return ok;
}

}  // namespace

bool write_clipboard_text(const std::wstring& text) {
    // The size includes the terminator: L"ab" is put as 6 bytes.
    return write_clipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool write_clipboard_dib(std::span<const uint8_t> dib) { return write_clipboard(CF_DIB, dib.data(), dib.size()); }

std::optional<std::wstring> read_clipboard_text() {
    if (!wait_until([] { return ::OpenClipboard(nullptr) != FALSE; }, 10s)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // The length is bounded by the block's size, so a block without a terminating null is
            // not read past its end.
            text = std::wstring(chars, ::wcsnlen(chars, ::GlobalSize(data) / sizeof(wchar_t)));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// The repeat count is 1. On key up, bit 30 marks the key as previously down and bit 31 marks the
// release. Posting reaches the window's queue whatever has the keyboard focus.
void press_key(HWND window, UINT key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

namespace {

// A block of memory in the process that owns a window: controls of another
// process read and write their structures there.
class RemoteBlock {
public:
    // If either the process cannot be opened or the memory cannot be committed, address_ stays
    // null and the block tests false. Copying is deleted so that the memory is freed only once.
    RemoteBlock(HWND window, size_t size) {
        DWORD id = 0;
        ::GetWindowThreadProcessId(window, &id);
        process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (process_) address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBlock() {
        if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) ::CloseHandle(process_);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    explicit operator bool() const { return address_ != nullptr; }
    // The address lies in the other process; it is only handed to that process's controls, never
    // dereferenced here.
    char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool write(size_t offset, const void* data, size_t size) const {
        return ::WriteProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
    }
    bool read(size_t offset, void* data, size_t size) const {
        return ::ReadProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

// Each block holds the request structure at offset 0 and a buffer of this many characters straight
// after it.
constexpr size_t kTextChars = 1024;

// The whole buffer is read, then cut at the first null: "ab\0…" becomes "ab". A failed read gives
// an empty string.
std::string remote_text(const RemoteBlock& block, size_t offset) {
    std::wstring text(kTextChars, L'\0');
    if (!block.read(offset, text.data(), kTextChars * sizeof(wchar_t))) return {};
    text.resize(std::wcslen(text.c_str()));
    return utf::narrow(text);
}

std::string tree_item_text(HWND tree, const RemoteBlock& block, HTREEITEM item) {
    TVITEMW read{};
    read.mask = TVIF_TEXT | TVIF_HANDLE;
    read.hItem = item;
    // The pointer names the buffer's place in the other process, where the control writes the
    // item's text.
    read.pszText = reinterpret_cast<wchar_t*>(block.at(sizeof read));
    read.cchTextMax = kTextChars;
    block.write(0, &read, sizeof read);
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.at(0)));
    return remote_text(block, sizeof read);
}

// Pre-order: each item comes before its children, which are collected recursively before the walk
// moves on to its next sibling.
void collect_tree_items(HWND tree, const RemoteBlock& block, HTREEITEM item, std::vector<std::string>& out) {
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        out.push_back(tree_item_text(tree, block, item));
        collect_tree_items(tree, block,
                           reinterpret_cast<HTREEITEM>(
                               ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
                           out);
    }
}

}  // namespace

std::vector<std::string> list_rows(HWND viewer) {
    // 101 is the viewer's list control; 100 is its tree.
    HWND list = ::GetDlgItem(viewer, 101);
    std::vector<std::string> rows;
    RemoteBlock block(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    if (!list || !block) return rows;
    const auto count = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    // Only column 0 (the item's own text) is read for each row.
    for (LRESULT i = 0; i < count; ++i) {
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = reinterpret_cast<wchar_t*>(block.at(sizeof item));
        item.cchTextMax = kTextChars;
        block.write(0, &item, sizeof item);
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block.at(0)));
        rows.push_back(remote_text(block, sizeof item));
    }
    return rows;
}

// The visibility check uses the default deadline. The handle is returned even when that check
// failed, because EXPECT records the failure and lets the test continue.
HWND wait_for_visible_viewer(TavinProcess& tavin) {
    const auto viewer = tavin.wait_for_window(L"TAVIN_Viewer");
    EXPECT_TRUE(viewer) << "no viewer window; standard error: " << tavin.standard_error();
    if (!viewer) return nullptr;
    EXPECT_TRUE(wait_until([&] { return ::IsWindowVisible(*viewer) != FALSE; })) << "the viewer is not shown";
    return *viewer;
}

bool first_row_is(HWND viewer, const std::string& label, const std::string& info) {
    const auto rows = list_rows(viewer);
    // The label must be followed directly by "、": with the label "ab", a row starting "abc、" does
    // not match.
    return !rows.empty() && rows.front().starts_with(label + "、" + info);
}

bool select_list_row(HWND viewer, int row) {
    HWND list = ::GetDlgItem(viewer, 101);
    RemoteBlock block(list, sizeof(LVITEMW));
    if (!list || !block) return false;
    const auto set_state = [&](WPARAM index, UINT state) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = state;
        return block.write(0, &item, sizeof item) &&
               ::SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(block.at(0))) != FALSE;
    };
    // The index -1 applies a state to every item, so all selection and focus is cleared first;
    // then both are set on the row. The result is false if either step fails.
    return set_state(static_cast<WPARAM>(-1), 0) && set_state(static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED);
}

bool select_tree_root(HWND viewer, int index) {
    HWND tree = ::GetDlgItem(viewer, 100);
    if (!tree) return false;
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // An index past the last top-level node ends the walk with a null item, so the function
    // returns false.
    for (int i = 0; item && i < index; ++i)
        item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    return item && ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != FALSE;
}

std::vector<std::string> tree_items(HWND viewer) {
    HWND tree = ::GetDlgItem(viewer, 100);
    std::vector<std::string> items;
    RemoteBlock block(tree, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    if (!tree || !block) return items;
    collect_tree_items(tree, block,
                       reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), items);
    return items;
}

namespace {

// The control has left its RECT at offset 0; its two corners are mapped from the control's client
// coordinates to the viewer's.
std::optional<RECT> in_viewer(HWND viewer, HWND control, const RemoteBlock& block) {
    RECT r{};
    if (!block.read(0, &r, sizeof r)) return std::nullopt;
    ::MapWindowPoints(control, viewer, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Searches in the same pre-order as collect_tree_items and stops at the first item whose text
// matches.
std::optional<HTREEITEM> find_tree_label(HWND tree, const RemoteBlock& block, HTREEITEM item, const std::string& text) {
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        if (tree_item_text(tree, block, item) == text) return item;
        const auto child = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (auto found = find_tree_label(tree, block, child, text)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<RECT> list_row_place(HWND viewer, int row) {
    HWND list = ::GetDlgItem(viewer, 101);
    RemoteBlock block(list, sizeof(RECT));
    // LVM_GETITEMRECT takes the portion to measure in the RECT's left field, so LVIR_BOUNDS is put
    // there.
    RECT bounds{LVIR_BOUNDS};
    if (!list || !block || !block.write(0, &bounds, sizeof bounds) ||
        !::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.at(0))))
        return std::nullopt;
    return in_viewer(viewer, list, block);
}

std::optional<RECT> tree_label_place(HWND viewer, const std::string& text) {
    HWND tree = ::GetDlgItem(viewer, 100);
    RemoteBlock block(tree, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    if (!tree || !block) return std::nullopt;
    const auto item = find_tree_label(
        tree, block, reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), text);
    // TVM_GETITEMRECT reads the item handle from the RECT's memory, so the handle is written over
    // offset 0. wParam TRUE asks for the label's rectangle alone.
    if (!item || !block.write(0, &*item, sizeof *item) ||
        !::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.at(0))))
        return std::nullopt;
    return in_viewer(viewer, tree, block);
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    return test::pump_until(condition, deadline);
}

namespace {

// How a file stands: its size and time of writing; nothing while it is absent.
using FileStamp = std::optional<std::tuple<DWORD, DWORD, DWORD, DWORD>>;

// Either a changed size or a changed write time makes the stamp differ. A missing file gives
// nullopt.
FileStamp file_stamp(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA now{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &now)) return std::nullopt;
    return std::tuple(now.nFileSizeLow, now.nFileSizeHigh, now.ftLastWriteTime.dwLowDateTime,
                      now.ftLastWriteTime.dwHighDateTime);
}

}  // namespace

bool wait_for_file_text(const std::filesystem::path& path, const std::string& text, std::chrono::milliseconds deadline) {
    // It starts empty, so the first poll that finds the file reads it.
    FileStamp read_at;
    return wait_until(
        [&] {
            const FileStamp stamp = file_stamp(path);
            // A file that has not changed since the last read is not read again, even while the
            // text is still missing.
            if (!stamp || stamp == read_at) return false;
            read_at = stamp;
            try {
                return test::read_file(path).find(text) != std::string::npos;
            } catch (const std::exception&) {
                read_at.reset();  // gone or replaced while it was read: look again
                return false;
            }
        },
        deadline);
}

}  // namespace e2e
