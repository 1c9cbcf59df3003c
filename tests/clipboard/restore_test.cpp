/*
 * Tests restore_at_startup through the capture fixture. It should put the newest history entry
 * back only when the clipboard is empty and record the resulting sequence number in own_sequence,
 * so the next capture skips that change. Load failures go to standard error without user notices,
 * and a closed store is reported as plain failure.
 */
#include "clipboard/restore.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "capture_fixture.hpp"
#include "store/store_open.hpp"

namespace {

using capture_test::text_of;

struct RestoreTest : capture_test::CaptureFixture {
    // Copying an empty format list stands for a clipboard with nothing on it.
    void empty_clipboard() { copy({}); }
    bool restore() { return clipboard::restore_at_startup(store, *window); }
};

TEST_F(RestoreTest, TheNewestEntryGoesBackOnAnEmptyClipboardAndIsNotCapturedAgain) {
    copy_text(L"older");
    capture();
    copy_text(L"newest");
    capture();
    ASSERT_EQ(history().size(), 2u);
    (void)viewer_woken();

    empty_clipboard();
    EXPECT_TRUE(restore());
    EXPECT_EQ(test::raw_text(source.get()), L"newest");
    // own_sequence equal to the current sequence number is what lets the following capture
    // recognise this change as its own.
    EXPECT_EQ(window->own_sequence.load(), ::GetClipboardSequenceNumber());

    capture();
    EXPECT_EQ(history().size(), 2u);
    // The skipped capture adds no entry and does not wake the viewer.
    EXPECT_FALSE(viewer_woken());
}

TEST_F(RestoreTest, NothingIsPutWhenThereIsNothingToRestoreOrTheClipboardIsNoLongerEmpty) {
    empty_clipboard();
    EXPECT_FALSE(restore()) << "empty history";
    EXPECT_EQ(::CountClipboardFormats(), 0);

    copy_text(L"entry");
    capture();
    // After another program's copy the clipboard is no longer empty, so restore leaves it alone
    // and own_sequence stays 0.
    copy_text(L"another program's copy");
    EXPECT_FALSE(restore());
    EXPECT_EQ(test::raw_text(source.get()), L"another program's copy");
    EXPECT_EQ(window->own_sequence.load(), 0u);
}

TEST_F(RestoreTest, FailuresGoToStandardErrorOnlyAndAClosingStoreIsSilent) {
    copy_text(L"lost");
    capture();
    // Deleting the blob file of the only format makes the stored entry unreadable on load.
    std::filesystem::remove(dir / "blobs" / history().at(0).formats.at(0).blob);
    empty_clipboard();

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(restore());
    auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("起動時のクリップボード復元の読み込みに失敗: 項目のデータ（CF_UNICODETEXT）が見つからないか、壊れています"),
              std::string::npos)
        << err;
    EXPECT_EQ(::CountClipboardFormats(), 0);
    EXPECT_TRUE(take_notices().empty());

    // Once the store is closed, restore returns false and writes nothing to standard error.
    ASSERT_TRUE(store::close(*store));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(restore());
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    store.reset();
}

}  // namespace
