#include "arkivo/engine/RKProgress.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(RKProgressTest, PercentageAndFinishing) {
    auto progress = RKProgress::make();
    EXPECT_EQ(progress->percentage(), 0);  // nothing planned
    progress->addDuration(2);
    progress->setCurrent(0.5);
    EXPECT_DOUBLE_EQ(progress->percentage(), 25);
    progress->setOffset(50);
    progress->setScale(0.5);
    EXPECT_DOUBLE_EQ(progress->percentage(), 56.25);
    const std::pair<double, bool> finished[] = {{2.0009, true}, {1.9991, true}, {1.998, false}, {2.002, false}};
    for (auto [current, done] : finished) {
        progress->setCurrent(current);
        EXPECT_EQ(progress->isFinished(), done) << current;
    }
    OBAssertionCapture capture;
    progress->addDuration(-1);
    progress->setCurrent(2);
    progress->updateWithDuration_size(1, 0);
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_EQ(capture.reports()[0].message, "Negative duration");
    EXPECT_EQ(capture.reports()[1].message, "Progress overflow (3.0000 > 2.0000)");
    EXPECT_LE(progress->percentage(), 100);
}
