#include "clipboard/clipboard_guard.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "clipboard_fixture.hpp"
#include "support/wait.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct ClipboardGuardTest : ::testing::Test {
    test::OwnerWindow owner;
};

// A hold of 50 ms lies well inside the retries (ten attempts 10 ms apart),
// but a loaded machine may delay the peer's letting go past them now and
// then; not on every one of a few tries.
TEST_F(ClipboardGuardTest, RetriesWhileAnotherProcessHoldsTheClipboardBriefly) {
    std::string error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        test::PeerHolding peer(50);
        auto guard = clipboard::open_clipboard(owner.get());
        if (guard) return;
        error = clipboard::clipboard_write_error_text(guard.error());
    }
    ADD_FAILURE() << error;
}

TEST_F(ClipboardGuardTest, GivesUpAfterTenAttemptsWithCannotUse) {
    test::PeerHolding peer;  // until the end of the test
    const auto start = Clock::now();
    auto guard = clipboard::open_clipboard(owner.get());
    ASSERT_FALSE(guard);
    EXPECT_GE(Clock::now() - start, 80ms) << "retried before giving up";
    EXPECT_EQ(guard.error().kind, clipboard::ClipboardWriteError::Kind::CannotUse);
    EXPECT_TRUE(clipboard::clipboard_write_error_text(guard.error()).starts_with("クリップボードを使えません（"));

    // The lock was let go with the failure: another thread gets through
    // (to its own failure, the peer still holds the clipboard).
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([done] {
        auto again = clipboard::open_clipboard(nullptr);
        *done = true;
    }).detach();
    EXPECT_TRUE(test::wait_until([&] { return done->load(); }));
}

TEST_F(ClipboardGuardTest, ThreadsOfTheProcessTakeTurns) {
    std::atomic<int> inside{0}, overlaps{0}, failures{0};
    auto worker = [&] {
        test::OwnerWindow own;
        for (int i = 0; i < 20; ++i) {
            auto guard = clipboard::open_clipboard(own.get());
            if (!guard) {
                ++failures;
                continue;
            }
            if (++inside != 1) ++overlaps;
            ::Sleep(1);
            --inside;
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(overlaps, 0);
}

TEST_F(ClipboardGuardTest, FaultWhileHoldingTheGuardReleasesClipboardAndLock) {
    std::thread faulty([] {
        test::OwnerWindow own;
        try {
            auto guard = clipboard::open_clipboard(own.get());
            ASSERT_TRUE(guard);
            throw std::runtime_error("unexpected");
        } catch (const std::runtime_error&) {
        }
    });
    faulty.join();
    auto guard = clipboard::open_clipboard(owner.get());
    EXPECT_TRUE(guard);
}

TEST_F(ClipboardGuardTest, CloseGivesTheSequenceNumberOrReportsTheFailure) {
    {
        auto guard = clipboard::open_clipboard(owner.get());
        ASSERT_TRUE(guard);
        ::EmptyClipboard();
        const auto sequence = clipboard::close_clipboard(*guard);
        ASSERT_TRUE(sequence);
        EXPECT_NE(*sequence, 0u);
        EXPECT_EQ(*sequence, ::GetClipboardSequenceNumber());
        EXPECT_FALSE(guard->opened());
    }
    {
        auto guard = clipboard::open_clipboard(owner.get());
        ASSERT_TRUE(guard);
        ::CloseClipboard();  // closed behind the guard's back
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(clipboard::close_clipboard(*guard), std::nullopt);
        const auto err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(err.starts_with("クリップボードを閉じられません: ")) << err;
        EXPECT_TRUE(err.ends_with("\n"));
    }
    // The lock is free again.
    EXPECT_TRUE(clipboard::open_clipboard(owner.get()));
}

}  // namespace
