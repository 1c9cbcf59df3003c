#include "runtime/work_ledger.hpp"

#include <gtest/gtest.h>

namespace {

using app::ActionKind;
using app::WorkLedger;

TEST(WorkLedger, APieceIsCarriedOutWhenItCommittedBeforeTheStopAndNeverAfter) {
    WorkLedger idle;
    ASSERT_TRUE(idle.begin(ActionKind::Delete));
    ASSERT_TRUE(idle.commit());
    idle.finish();
    const auto nothing = idle.stop();
    EXPECT_FALSE(nothing.uncommitted || nothing.committed);

    WorkLedger waiting;
    ASSERT_TRUE(waiting.begin(ActionKind::SendToClipboard));
    const auto stopped = waiting.stop();
    EXPECT_EQ(stopped.uncommitted, ActionKind::SendToClipboard);
    EXPECT_FALSE(stopped.committed);
    EXPECT_FALSE(waiting.commit()) << "named by the end: it may make no change";
    waiting.finish();

    WorkLedger writing;
    ASSERT_TRUE(writing.begin(ActionKind::AddToPinned));
    ASSERT_TRUE(writing.commit());
    const auto committed = writing.stop();
    EXPECT_FALSE(committed.uncommitted);
    EXPECT_EQ(committed.committed, ActionKind::AddToPinned);
    EXPECT_EQ(writing.finishing(), ActionKind::AddToPinned);
    writing.finish();
    EXPECT_FALSE(writing.finishing());
}

TEST(WorkLedger, WhatIsTakenAfterTheStopIsDroppedAndTakenBackOnce) {
    WorkLedger ledger;
    (void)ledger.stop();
    EXPECT_FALSE(ledger.begin(ActionKind::Delete));
    EXPECT_FALSE(ledger.begin(ActionKind::CaptureClipboard));
    EXPECT_EQ(ledger.take_dropped(), (std::vector{ActionKind::Delete, ActionKind::CaptureClipboard}));
    EXPECT_TRUE(ledger.take_dropped().empty());
    EXPECT_FALSE(ledger.finishing());
}

}  // namespace
