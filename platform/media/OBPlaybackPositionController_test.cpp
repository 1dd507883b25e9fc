/*
 * Overfills the shared controller's log by two notes on a clock held at 500 and checks which
 * records remain.
 */
#include "OBPlaybackPositionController.h"

#include "platform/dispatch/OBClock.h"

#include <gtest/gtest.h>

namespace {

TEST(OBPlaybackPositionController, RecordsEachNoteInOrderAndKeepsTheLatest) {
    OBManualClockScope clock(500);
    auto* controller = OBPlaybackPositionController::sharedPlaybackPositionController();
    controller->clearRecords();
    controller->beginUsingPlaybackPositionMetadata();
    EXPECT_TRUE(controller->isUsingPlaybackPositionMetadata());
    // Notes 0 to 1025 are written, 1026 in all, so 0 and 1 drop out and 2 comes first. The last,
    // 1025, is odd and therefore a checkpoint.
    for (size_t i = 0; i < OBPlaybackPositionController::MaximumRecords + 2; ++i)
        controller->noteChangedPlaybackPositionMetadataForTrackPersistentID_isCheckpoint(int64_t(i), i % 2 == 1);
    auto records = controller->records();
    ASSERT_EQ(records.size(), OBPlaybackPositionController::MaximumRecords);
    EXPECT_EQ(records.front().persistentID, 2);
    EXPECT_EQ(records.back().persistentID, int64_t(OBPlaybackPositionController::MaximumRecords + 1));
    EXPECT_TRUE(records.back().isCheckpoint);
    EXPECT_DOUBLE_EQ(records.back().date, 500);
    controller->clearRecords();
}

}  // namespace
