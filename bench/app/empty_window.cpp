// The yardstick of memory_use and memory_soak: an empty Win32 program with
// one shown window and a message loop, nothing else. Its memory is what the
// system itself costs any windowed program (under Wine, Wine's own DLLs and
// heaps). Started with the argument `listen`, the window is also a
// clipboard-format listener that does nothing with the changes it is told
// of: what the system costs a program that is told of every copy. With
// `read` it also reads every format of each copy as a capture does (open the
// clipboard, walk its formats, get, measure and copy each one's data, close
// it), and nothing else: what the system costs a program that reads every
// copy.
#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

bool read_copies = false;

void read_clipboard(HWND window) {
    if (!::OpenClipboard(window)) return;
    for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format)) {
        HANDLE data = ::GetClipboardData(format);
        if (!data) continue;
        const SIZE_T size = ::GlobalSize(data);
        if (const auto* bytes = static_cast<const char*>(::GlobalLock(data))) {
            const std::vector<char> copy(bytes, bytes + size);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLIPBOARDUPDATE && read_copies) {
        read_clipboard(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance;
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = L"TAVIN_EmptyWindowYardstick";
    if (!::RegisterClassW(&window_class)) return 1;
    HWND window = ::CreateWindowExW(0, window_class.lpszClassName, L"empty", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    read_copies = command_line && std::wcscmp(command_line, L"read") == 0;
    const bool listen = read_copies || (command_line && std::wcscmp(command_line, L"listen") == 0);
    if (listen && !::AddClipboardFormatListener(window)) return 1;
    ::ShowWindow(window, SW_SHOW);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
