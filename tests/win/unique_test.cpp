/*
 * Checks win's owning wrappers. Unique<T, release> runs its release once when the owner ends, and
 * a move leaves the source empty. release() gives ownership up, and the caller's last error is
 * kept across a release. UniqueFile and UniqueFind treat INVALID_HANDLE_VALUE as empty, and
 * GlobalLockGuard unlocks when its scope ends.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "win/unique.hpp"

namespace {

bool handle_is_open(HANDLE h) {
    DWORD flags = 0;
    return ::GetHandleInformation(h, &flags) != 0;
}

TEST(Unique, ClosesOnceAndMovesOwnership) {
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        win::UniqueHandle first(raw);
        win::UniqueHandle second(std::move(first));
        // The moved-from owner is empty and the handle stays open, so only the new owner closes
        // it.
        EXPECT_FALSE(first);
        EXPECT_TRUE(second);
        EXPECT_TRUE(handle_is_open(raw));
        win::UniqueHandle third;
        third = std::move(second);
        EXPECT_EQ(third.get(), raw);
    }
    // Leaving the scope closes the handle once, through third; first and second were emptied by
    // moves.
    EXPECT_FALSE(handle_is_open(raw));
}

TEST(Unique, ReleaseGivesUpOwnership) {
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        win::UniqueHandle owner(raw);
        EXPECT_EQ(owner.release(), raw);
    }
    EXPECT_TRUE(handle_is_open(raw));
    // After release() the handle is still open, so it is owned again here to be closed.
    win::UniqueHandle cleanup(raw);
}

TEST(Unique, FileHandlesHoldNeitherNullNorTheInvalidValue) {
    EXPECT_FALSE(win::UniqueFile());
    // An empty UniqueFile holds INVALID_HANDLE_VALUE, and null also counts as empty.
    EXPECT_EQ(win::UniqueFile().get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(win::UniqueFile(nullptr));
    EXPECT_FALSE(win::UniqueFind(INVALID_HANDLE_VALUE));

    // Any kernel handle works here; UniqueFile closes it when it ends.
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        win::UniqueFile owner(raw);
        EXPECT_TRUE(owner);
        win::UniqueFile other(std::move(owner));
        EXPECT_EQ(owner.get(), INVALID_HANDLE_VALUE);
    }
    EXPECT_FALSE(handle_is_open(raw));
}

// A release that fails and sets the last error, as a failing CloseHandle does.
int failed_releases = 0;
void failing_release(int) {
    ++failed_releases;
    ::SetLastError(ERROR_INVALID_HANDLE);
}

// failing_release sets ERROR_INVALID_HANDLE, yet the ERROR_ACCESS_DENIED set before the owner
// ended must still be there afterwards. A successful release keeps the last error too.
TEST(Unique, ReleasingKeepsTheCallersLastError) {
    {
        win::Unique<int, &failing_release> owner(7);
        ::SetLastError(ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(failed_releases, 1);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        win::UniqueHandle owner(raw);
        ::SetLastError(ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Unique, GlobalLockGuardUnlocks) {
    win::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, 16));
    ASSERT_TRUE(block);
    {
        win::GlobalLockGuard lock(block.get());
        ASSERT_TRUE(lock);
        // GlobalSize may report more than was asked for, hence at least 16.
        EXPECT_GE(lock.size(), 16u);
        static_cast<char*>(lock.data())[0] = 'x';
    }
    // A lock count of zero shows the guard's unlock matched its lock.
    EXPECT_EQ(::GlobalFlags(block.get()) & GMEM_LOCKCOUNT, 0u);
}

}  // namespace
