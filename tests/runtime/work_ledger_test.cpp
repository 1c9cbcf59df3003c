/*
 * Checks the ledger's rules for one piece of work around a stop. begin, commit, finish and stop
 * each return or report what the piece had reached when the stop came. Pieces begun after the stop
 * are refused and collected; take_dropped hands them over and takes a callback for any refused
 * later. take_unsettled then names a committed piece once, with the account given through
 * cut_short or without it when none came first.
 */
#include "runtime/work_ledger.hpp"

#include <gtest/gtest.h>

namespace {

using app::ActionKind;
using app::WorkLedger;

// A piece that committed and finished before the stop leaves nothing for stop to report.
TEST(WorkLedger, APieceIsCarriedOutWhenItCommittedBeforeTheStopAndNeverAfter) {
    WorkLedger idle;
    ASSERT_TRUE(idle.begin(ActionKind::Delete));
    ASSERT_TRUE(idle.commit());
    idle.finish();
    const auto nothing = idle.stop();
    EXPECT_FALSE(nothing.uncommitted || nothing.committed);

    WorkLedger waiting;
    ASSERT_TRUE(waiting.begin(ActionKind::SendToClipboard));
    // A piece begun but not committed when the stop comes is named uncommitted, and from then on
    // commit refuses it.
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
    // finishing stays true for a committed piece from the stop until its finish.
    EXPECT_TRUE(writing.finishing());
    writing.finish();
    EXPECT_FALSE(writing.finishing());
}

TEST(WorkLedger, WhatIsTakenAfterTheStopIsDroppedAndTakenBackOnceThenNamedAsItIsTaken) {
    WorkLedger ledger;
    (void)ledger.stop();
    EXPECT_FALSE(ledger.begin(ActionKind::Delete));
    EXPECT_FALSE(ledger.begin(ActionKind::CaptureClipboard));
    std::vector<ActionKind> named_later;
    // Pieces refused before this call come back in the order they were begun, and the callback is
    // kept for the ones refused afterwards.
    EXPECT_EQ(ledger.take_dropped([&](ActionKind piece) { named_later.push_back(piece); }),
              (std::vector{ActionKind::Delete, ActionKind::CaptureClipboard}));
    EXPECT_TRUE(named_later.empty());
    // Once take_dropped has run, a refused piece goes straight to the callback instead of the
    // list.
    EXPECT_FALSE(ledger.begin(ActionKind::SendToClipboard));
    EXPECT_EQ(named_later, std::vector{ActionKind::SendToClipboard}) << "no one would take it back any more";
    // Nothing is left to take: the earlier pieces were handed over and the later one went to the
    // callback.
    EXPECT_TRUE(ledger.take_dropped().empty());
    EXPECT_FALSE(ledger.finishing());
    EXPECT_FALSE(ledger.take_unsettled());
}

// What the end says, after the save, of a piece that had made its first
// lasting change: its own account when the stop cut it short, that it cannot
// be confirmed while it is still finishing; once, and never both.
TEST(WorkLedger, ACommittedPieceIsSettledByItsOwnAccountOrAsNotConfirmedOnce) {
    WorkLedger running;
    ASSERT_TRUE(running.begin(ActionKind::DeleteData));
    ASSERT_TRUE(running.commit());
    // Before any stop, cut_short returns false and nothing is recorded.
    EXPECT_FALSE(running.cut_short("early")) << "not stopped: the piece reports as it always does";
    (void)running.stop();
    // After the stop, the running committed piece's own account is accepted and kept.
    EXPECT_TRUE(running.cut_short("3 of 5 left"));
    running.finish();
    const auto cut = running.take_unsettled();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->piece, ActionKind::DeleteData);
    EXPECT_EQ(cut->cut_short, "3 of 5 left");
    // take_unsettled hands out its result only once.
    EXPECT_FALSE(running.take_unsettled()) << "once";

    WorkLedger slow;
    ASSERT_TRUE(slow.begin(ActionKind::DeleteData));
    ASSERT_TRUE(slow.commit());
    (void)slow.stop();
    // Taken before any account arrived, the piece is reported with no cut_short text, as not
    // confirmed.
    const auto unconfirmed = slow.take_unsettled();
    ASSERT_TRUE(unconfirmed);
    EXPECT_EQ(unconfirmed->piece, ActionKind::DeleteData);
    EXPECT_FALSE(unconfirmed->cut_short);
    EXPECT_TRUE(slow.cut_short("too late")) << "the end speaks for it";
    slow.finish();
    EXPECT_FALSE(slow.take_unsettled()) << "not named a second time";

    WorkLedger uncommitted;
    ASSERT_TRUE(uncommitted.begin(ActionKind::SendToClipboard));
    (void)uncommitted.stop();
    // The stop already named an uncommitted piece, so its account adds nothing to take_unsettled.
    EXPECT_TRUE(uncommitted.cut_short("never committed"));
    uncommitted.finish();
    EXPECT_FALSE(uncommitted.take_unsettled()) << "named as not done at the stop, nothing more";
}

}  // namespace
