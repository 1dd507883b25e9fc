/*
 * Checks that increments from two processes add up, that a key holding SQL text is stored as an
 * ordinary key, and that empty or overlong keys are refused. Each test sets up its temporary root
 * first, because the store's path is worked out from the device root.
 */
#include "platform/system/PSAggregateStatistics.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
std::string helper() { return std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper"; }
}  // namespace

TEST(PSAggregateStatistics, TwoProgramsCountingAtOnceLoseNoIncrement) {
    OBTemporaryDeviceRoot root;
    OBTestProcess first({helper(), "count", "com.orivane.test.Shared", "10000"});
    OBTestProcess second({helper(), "count", "com.orivane.test.Shared", "10000"});
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
    // Read only after both helpers have exited, so the total is final: 2 × 10000.
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.test.Shared"), 20000);
}

TEST(PSAggregateStatistics, KeysAreDataNeverStatementText) {
    OBTemporaryDeviceRoot root;
    const std::string hostile = "x'); DROP TABLE scalars; --";
    ASSERT_TRUE(PSAggregateStatistics::addValue_forScalarKey(4, hostile));
    ASSERT_TRUE(PSAggregateStatistics::addValue_forScalarKey(-1, hostile));
    ASSERT_TRUE(PSAggregateStatistics::setValue_forScalarKey(7, "plain"));
    // 4 added, then -1, gives 3; the later write to "plain" leaves it alone.
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey(hostile), 3);
    EXPECT_EQ(PSAggregateStatistics::allScalars(), (OBDictionary{{"plain", OBValue(int64_t(7))}, {hostile, OBValue(int64_t(3))}}));
    EXPECT_FALSE(PSAggregateStatistics::addValue_forScalarKey(1, ""));
    // 257 bytes, one past the limit.
    EXPECT_FALSE(PSAggregateStatistics::addValue_forScalarKey(1, std::string(PSAggregateStatistics::kMaximumKeyLength + 1, 'k')));
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("never"), 0);
}
