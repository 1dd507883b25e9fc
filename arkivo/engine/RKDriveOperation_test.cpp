#include "arkivo/engine/RKDriveOperation.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

using Op = RKDriveOperation;

TEST(RKDriveOperationTest, EstimatesFollowCountsAndSizes) {
    struct Case {
        Ref<Op> op;
        int32_t type;
        int64_t count, size;
        double duration;
    } cases[] = {
        {Op::operationToCreateDirectory(), 0, 1, -1, 0.01},
        {Op::operationForContentsOfDirectory(), 1, 1, -1, 0.01},
        {Op::operationToUploadFilesWithCount_size(10, 10485760), 2, 10, 10485760, 1.05},
        {Op::operationToUploadFileWithSize(0), 2, 1, 0, 0.014},
        {Op::operationToDownloadFilesWithCount_size(2, 5242880), 3, 2, 5242880, 0.518},
        {Op::operationToMoveItemsWithCount(4), 4, 4, -1, 0.016},
        {Op::operationToMoveItem(), 4, 1, -1, 0.0115},
        {Op::operationToRemoveItemsWithCount(20), 5, 20, -1, 0.02},
        {Op::operationToRemoveItem(), 5, 1, -1, 0.0105},
        {Op::operationToC0pyItemWithCount_size(1, 12582912), 6, 1, 12582912, 1.013},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.op->type(), c.type);
        EXPECT_EQ(c.op->count(), c.count);
        EXPECT_EQ(c.op->size(), c.size);
        EXPECT_NEAR(c.op->duration(), c.duration, 1e-12) << c.op->description();
    }
    EXPECT_EQ(Op::stringForType(6), "CopyFiles");
    EXPECT_EQ(Op::stringForType(7), std::nullopt);
    EXPECT_EQ(Op::operationToMoveItem()->description(), "[RKDriveOperation type=MoveItems count=1 size=-1 duration=0.011]");
    OBAssertionCapture capture;
    Op::operationWithType_count_size_duration(0, -2, -2, -1);
    EXPECT_EQ(capture.reports().size(), 3u);
}

