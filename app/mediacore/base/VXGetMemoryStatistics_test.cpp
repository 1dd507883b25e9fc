/*
 * Checks how the figures relate to each other, and that the resident size grows with memory in
 * use.
 */
#include "app/mediacore/base/VXGetMemoryStatistics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(VXGetMemoryStatistics, ReportsTheFiguresAskedForInBytes) {
    // With nothing asked for, nothing is queried and the call succeeds.
    EXPECT_TRUE(VXGetMemoryStatistics(nullptr, nullptr, nullptr, nullptr));

    uint64_t virtualSize = 0, resident = 0, freeMemory = 0, total = 0;
    ASSERT_TRUE(VXGetMemoryStatistics(&virtualSize, &resident, &freeMemory, &total));
    EXPECT_GT(resident, 0u);
    EXPECT_LE(resident, virtualSize);
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeMemory, total);

    // Touching 64 MB shows in the resident size in bytes, not pages.
    constexpr size_t kSize = 64 << 20;
    auto block = std::make_unique<char[]>(kSize);
    // Writing makes the pages resident; allocation alone need not.
    std::memset(block.get(), 1, kSize);
    uint64_t after = 0;
    ASSERT_TRUE(VXGetMemoryStatistics(nullptr, &after, nullptr, nullptr));
    // Half the block, 32 MB, is left as slack for other memory being released meanwhile.
    EXPECT_GE(after, resident + kSize / 2);
    EXPECT_EQ(block[kSize - 1], 1);
}
