/*
 * Checks that the call record stays bounded: after three times the cap, at most the cap and at
 * least half of it remain.
 */
#include "vendord/downloads/database/DownloadsServiceSeams.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadsServiceSeams, TheRecordKeepsTheLatestCallsWithoutGrowingForEver) {
    // A daemon that runs for weeks records a call on every commit.
    auto seams = DownloadsServiceSeams::make();
    const size_t made = 3 * DownloadsServiceSeams::maximumRecordedCalls;
    // Each call carries its loop index as the id, so ids serve as sequence numbers: the last must
    // be made - 1 and neighbours must differ by one.
    for (size_t i = 0; i < made; ++i) seams->pipelinePrioritizeDownloadWithIdentifier(int64_t(i));
    auto calls = seams->calls();
    EXPECT_LE(calls.size(), DownloadsServiceSeams::maximumRecordedCalls);
    EXPECT_GE(calls.size(), DownloadsServiceSeams::maximumRecordedCalls / 2);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().arguments[0], OBValue(int64_t(made - 1))) << "the newest call is kept";
    for (size_t i = 1; i < calls.size(); ++i)
        ASSERT_EQ(calls[i].arguments[0].longLongValue(), calls[i - 1].arguments[0].longLongValue() + 1) << "in order, none lost between";
}

}  // namespace
