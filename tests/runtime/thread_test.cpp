/*
 * Tests threads started by start_thread and the panic log beside the executable. A thread that
 * throws ends alone, its join reports false, and one line per fault is appended to panic.log.
 * Later tests start a helper process that ends abnormally and check its log line, and show that a
 * detached thread keeps running.
 */
#include "runtime/thread.hpp"

#include <atomic>
#include <regex>

#include <gtest/gtest.h>

#include "runtime/data_folder.hpp"
#include "runtime/panic.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"

namespace {

namespace fs = std::filesystem;

// Faults are logged beside the executable; each test starts from no log and
// leaves none behind.
struct PanicLogFixture : ::testing::Test {
    fs::path log = app::exe_folder() / "panic.log";
    // Removing before and after leaves each test with only its own log; removing a missing file is
    // not an error.
    void SetUp() override { fs::remove(log); }
    void TearDown() override { fs::remove(log); }
};

TEST_F(PanicLogFixture, BodyRunsOnItsOwnThreadAndJoinsCleanly) {
    std::atomic<DWORD> ran_on{0};
    auto thread = app::start_thread("tavin-test", [&] { ran_on = ::GetCurrentThreadId(); });
    // On failure the result carries an error text, shown here.
    ASSERT_TRUE(thread) << thread.error();
    // join returns true because the body ended without a fault.
    EXPECT_TRUE(thread->join());
    EXPECT_NE(ran_on.load(), 0u);
    EXPECT_NE(ran_on.load(), ::GetCurrentThreadId());
    EXPECT_FALSE(thread->joinable());
    // A clean run writes no log.
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(PanicLogFixture, FaultEndsTheThreadAloneAndAppendsOneLinePerFault) {
    // An earlier line must survive, which shows the log is appended to, not rewritten.
    test::write_file(log, "earlier line\n");

    std::source_location started;
    ::testing::internal::CaptureStderr();
    // started is taken on the same line as start_thread, giving the line under which the plain
    // exception is logged.
    started = std::source_location::current(); auto first = app::start_thread("", [] { throw std::runtime_error("first"); });
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->join());

    int panic_line = 0;
    auto second = app::start_thread("", [&] {
        // Read on the same line as the panic call, which a Panic records as its own place.
        panic_line = static_cast<int>(std::source_location::current().line()); app::panic("二番目");
    });
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->join());
    const auto err = ::testing::internal::GetCapturedStderr();

    const auto text = test::read_file(log);
    // Groups: 1 is the stamp, 2 to 4 the first place, and 5 and 6 the second file and line.
    const std::regex form(
        "earlier line\n"
        "\\[([0-9]+)\\] panic at ([^\\n]+):([0-9]+):([0-9]+): first\n"
        "\\[[0-9]+\\] panic at ([^\\n]+):([0-9]+):[0-9]+: 二番目\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, form)) << text;
    EXPECT_GT(std::stoll(m[1]), 1600000000) << "Unix seconds of now";
    EXPECT_EQ(m[2], started.file_name());
    EXPECT_EQ(std::stoi(m[3]), static_cast<int>(started.line())) << "placed where the thread was started";
    EXPECT_EQ(std::stoi(m[6]), panic_line) << "a panic keeps its own place";

    EXPECT_NE(err.find("first"), std::string::npos) << err;
    EXPECT_NE(err.find("二番目"), std::string::npos) << err;
}

TEST_F(PanicLogFixture, GuardedRunReportsAndReturnsFalse) {
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(app::run_guarded([] {}));
    // Returns false on a throw and still logs it; an int has no text, so the line ends with "(no
    // message)".
    EXPECT_FALSE(app::run_guarded([] { throw 42; }));
    ::testing::internal::GetCapturedStderr();
    const auto text = test::read_file(log);
    EXPECT_TRUE(text.ends_with(": (no message)\n")) << text;
}

TEST_F(PanicLogFixture, EveryAbnormalEndOfTheProcessIsLogged) {
    struct Case {
        const wchar_t* argument;
        const char* message;
    };
    const Case cases[] = {
        {L"", "主スレッドの失敗"},
        {L" terminate", "\\(no message\\)"},  // std::terminate with no exception in flight
        {L" fault", "could not retrieve random bytes for uuid: x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each run removes the log first, so the full match checks that the peer wrote exactly one
        // line.
        std::filesystem::remove(log);
        const auto exe = app::exe_folder() / L"panic_peer.exe";
        // The quoted executable path is the first token of the command line, followed by the
        // case's argument with its leading space.
        std::wstring command = L"\"" + exe.wstring() + L"\"" + c.argument;
        STARTUPINFOW si{sizeof si};
        si.dwFlags = STARTF_USESTDHANDLES;  // its report on standard error goes nowhere
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write into the command buffer, hence the string's mutable data().
        ASSERT_TRUE(
            ::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        ::CloseHandle(pi.hThread);
        ASSERT_EQ(::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(std::chrono::milliseconds(test::kDeadline).count())),
                  WAIT_OBJECT_0);
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        ::CloseHandle(pi.hProcess);
        // An abnormal end must not report success.
        EXPECT_NE(code, 0u);

        const auto text = test::read_file(log);
        // The message is spliced in as a regex, which is why the no-message case escapes its
        // parentheses.
        EXPECT_TRUE(std::regex_match(
            text, std::regex(std::string("\\[[0-9]+\\] panic at [^\n]+:[0-9]+:[0-9]+: ") + c.message + "\n")))
            << text;
    }
}

TEST(Thread, DetachedThreadRunsOnUnwaited) {
    std::atomic<bool> done{false};
    {
        auto thread = app::start_thread("", [&] {
            ::Sleep(50);
            done = true;
        });
        ASSERT_TRUE(thread);
        // The thread object is dropped at the end of this scope while its body is still sleeping.
        thread->detach();
    }
    EXPECT_TRUE(test::wait_until([&] { return done.load(); }));
}

}  // namespace
