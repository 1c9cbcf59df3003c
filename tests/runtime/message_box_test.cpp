/*
 * Shows real message boxes on the test thread and closes them from a helper thread. The box is
 * modal, so the call that shows it returns only after BoxCloser finds the box, reads its text and
 * presses OK. The tests check the box text and what each kind of box writes to standard error.
 */
#include "runtime/message_box.hpp"

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/wait.hpp"
#include "utf/wide.hpp"

namespace {

// Finds the TAVIN box of the given thread, reads its text and icon style,
// and presses its button.
struct BoxCloser {
    DWORD thread_id;
    std::wstring text;
    bool found = false;
    std::thread worker;

    // Starts polling at once, so it must be built before the box is shown; the worker writes text
    // and found, which the test reads only after joining it.
    explicit BoxCloser(DWORD id) : thread_id(id) {
        worker = std::thread([this] {
            test::wait_until([this] {
                HWND box = find();
                if (!box) return false;
                // Reads the box's message control by its id; longer text is cut at 511 characters.
                wchar_t buffer[512] = {};
                ::GetDlgItemTextW(box, 0xFFFF, buffer, 512);
                text = buffer;
                found = true;
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return true;
            });
        });
    }
    // Joins if the test did not, so the worker never outlives the object it captures.
    ~BoxCloser() {
        if (worker.joinable()) worker.join();
    }

    HWND find() {
        struct Search {
            DWORD thread_id;
            HWND box;
        } search{thread_id, nullptr};
        ::EnumThreadWindows(
            thread_id,
            [](HWND w, LPARAM lp) -> BOOL {
                // The callback is a capture-less lambda, so the search state travels through the
                // LPARAM.
                auto* s = reinterpret_cast<Search*>(lp);
                wchar_t title[16] = {}, cls[16] = {};
                ::GetWindowTextW(w, title, 16);
                ::GetClassNameW(w, cls, 16);
                // #32770 is the system's dialog class, and hidden windows are skipped; returning
                // FALSE stops the enumeration at the first match.
                if (std::wstring(title) == L"TAVIN" && std::wstring(cls) == L"#32770" && ::IsWindowVisible(w)) {
                    s->box = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.box;
    }
};

TEST(MessageBoxes, ErrorBoxShowsTheTextAndWritesItToStandardError) {
    const std::string text = "一行目\n二行目";
    ::testing::internal::CaptureStderr();
    BoxCloser closer(::GetCurrentThreadId());
    app::show_error_box(text);
    closer.worker.join();
    // The error box also echoes its text, followed by a newline, to standard error.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), text + "\n");
    ASSERT_TRUE(closer.found);
    // The box text comes back as UTF-16 and is compared in UTF-8.
    EXPECT_EQ(utf::narrow(closer.text), text);
}

TEST(MessageBoxes, NoticeBoxShowsEvenAnEmptyTextAndWritesNothing) {
    ::testing::internal::CaptureStderr();
    BoxCloser closer(::GetCurrentThreadId());
    app::show_message_box(nullptr, "");
    closer.worker.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(closer.found);
    EXPECT_EQ(closer.text, L"");
}

}  // namespace
