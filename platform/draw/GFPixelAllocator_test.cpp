#include "GFPixelAllocator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr size_t kMB = size_t(1) << 20;

// The "VmFlags:" line of the mapping holding `address`, from the process's own map.
std::string flagsOfMappingAt(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const uintptr_t at = uintptr_t(address);
    while (std::getline(smaps, line)) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = at >= start && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

TEST(GFPixelAllocatorTest, MarksTheWholeLargePagesAndANearlyFullLastOne) {
    struct Case {
        size_t bytes, large, mapped;
    } cases[] = {
        {2 * kMB - 93 * 1024, 2 * kMB, 2 * kMB},    // a 595 x 842 picture: the last page nearly full
        {3 * kMB, 2 * kMB, 3 * kMB},                // half a page over: the tail stays in small pages
        {4 * kMB, 4 * kMB, 4 * kMB},
        {4 * kMB + 1, 4 * kMB, 4 * kMB + 4096},
        {6 * kMB - kMB / 4, 6 * kMB, 6 * kMB},      // an eighth of a large page short of the last one
        {6 * kMB - kMB / 4 - 1, 4 * kMB, 6 * kMB - kMB / 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GFPixelAllocator::largePageBytes(c.bytes), c.large) << c.bytes;
        EXPECT_EQ(GFPixelAllocator::mappedBytes(c.bytes), c.mapped) << c.bytes;
    }
}

TEST(GFPixelAllocatorTest, ALargeBufferIsItsOwnMappingOnTheLargePageGrain) {
    GFPixelBytes pixels(3 * kMB);
    ASSERT_EQ(uintptr_t(pixels.data()) % GFPixelAllocator::kLargePage, 0u);
    EXPECT_EQ(pixels.front(), 0);
    EXPECT_EQ(pixels.back(), 0);
    pixels.back() = 7;
    const std::string flags = flagsOfMappingAt(pixels.data());
    ASSERT_FALSE(flags.empty());
    if (std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
        EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    }
    // Below the threshold the ordinary allocator's memory, not marked.
    GFPixelBytes small(GFPixelAllocator::kMappedFrom - 1);
    EXPECT_EQ(flagsOfMappingAt(small.data()).find(" hg"), std::string::npos);
}

TEST(GFPixelAllocatorTest, BytesSurviveGrowingAndShrinkingAcrossTheThreshold) {
    GFPixelBytes bytes;
    for (size_t i = 0; i < 2 * GFPixelAllocator::kMappedFrom; ++i) bytes.push_back(uint8_t(i * 31));
    bytes.resize(1000);
    bytes.shrink_to_fit();
    ASSERT_EQ(bytes.size(), 1000u);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], uint8_t(i * 31)) << i;
    GFPixelBytes copy = GFPixelBytes(3 * kMB, 0x5A);
    GFPixelBytes moved = std::move(copy);
    EXPECT_EQ(moved[3 * kMB - 1], 0x5A);
}

}  // namespace
