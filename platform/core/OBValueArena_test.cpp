#include "platform/core/OBValueArena.h"

#include "platform/core/OBSharedStrings.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records of the kind a decoder makes: each dictionary and its longer strings in `arena`.
OBValue recordsIn(OBValueArena& arena, int count) {
    OBSharedStrings strings(&arena);
    OBArray list;
    for (int i = 0; i < count; ++i) {
        OBValue record = OBValue::dictionaryWithCapacity(3, &arena);
        OBDictionary& entries = record.mutableDictionary();
        entries.set("id", i);
        entries.set("title", strings.make("The collected letters, volume " + std::to_string(i)));
        entries.set("kind", strings.value("VSDownloadKindEBook"));
        list.push_back(std::move(record));
    }
    return OBValue(std::move(list));
}

}  // namespace

TEST(OBValueArena, ValuesOutliveTheirArenaAndAreFreedPartByPartFromAnyThread) {
    OBValue list;
    {
        OBValueArena arena;
        // Enough records for many chunks.
        list = recordsIn(arena, 5000);
    }
    ASSERT_EQ(list.count(), 5000u);
    OBValue kept = list[4321];
    OBValue title = list[17]["title"];
    // A copy changed is copied out of the arena; the one in the list stays as it was.
    OBValue changed = list[3];
    changed.set("title", "changed");
    EXPECT_EQ(list[3]["title"].string(), "The collected letters, volume 3");
    EXPECT_EQ(changed["title"].string(), "changed");
    EXPECT_EQ(changed["kind"].string(), "VSDownloadKindEBook");

    // The list is freed on another thread while a record, a string and the changed copy live on here.
    std::thread([moved = std::move(list)]() mutable { moved = OBValue(); }).join();
    EXPECT_EQ(kept["id"].intValue(), 4321);
    EXPECT_EQ(kept["title"].string(), "The collected letters, volume 4321");
    EXPECT_EQ(title.string(), "The collected letters, volume 17");
    EXPECT_EQ(changed["id"].intValue(), 3);
}

TEST(OBValueArena, ASmallDocumentTakesASmallChunkAndAPartPastTheLargestBlockComesFromTheHeap) {
    OBValueArena arena(100);
    EXPECT_EQ(arena.allocate(0).memory, nullptr);
    EXPECT_EQ(arena.allocate(OBValueArena::MaximumBlock + 1).memory, nullptr);
    // The first chunk is the smallest: two blocks of a third of it cannot share it.
    OBValueArena::Block first = arena.allocate(OBValueArena::MinimumChunk / 3), second = arena.allocate(OBValueArena::MinimumChunk / 3);
    ASSERT_NE(first.memory, nullptr);
    ASSERT_NE(second.memory, nullptr);
    EXPECT_NE(first.offset, 0);
    EXPECT_LT(size_t(first.offset) * 16, OBValueArena::MinimumChunk);
    OBValueArena::Block large = arena.allocate(OBValueArena::MaximumBlock);
    ASSERT_NE(large.memory, nullptr);
    for (OBValueArena::Block block : {first, second, large}) OBValueArena::free(block.memory, block.offset);

    // A dictionary too large for a chunk is made all the same and acts as any.
    OBValue dictionary = OBValue::dictionaryWithCapacity(OBValueArena::MaximumBlock, &arena);
    OBDictionary& entries = dictionary.mutableDictionary();
    for (int i = 0; i < 2000; ++i) entries.set("key " + std::to_string(i), i);
    EXPECT_EQ(dictionary.count(), 2000u);
    EXPECT_EQ(dictionary["key 1999"].intValue(), 1999);
    EXPECT_EQ(OBValue::stringIn(std::string(100000, 'x'), &arena).count(), 100000u);
}
