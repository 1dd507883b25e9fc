/*
 * Checks index paths for their accessors, ordering and lookup by name, then checks that a counted
 * set tallies equal values together. The second part leans on the first class, since two
 * separately made paths must count as one member.
 */
#include "platform/core/OBIndexPath.h"

#include "platform/core/OBCountedSet.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(OBIndexPath, SectionsRowsAndOrder) {
    auto p = OBIndexPath::indexPathForRow_inSection(3, 1);
    EXPECT_EQ(p->section(), 1);
    EXPECT_EQ(p->row(), 3);
    EXPECT_EQ(p->length(), 2u);
    EXPECT_EQ(p->indexAtPosition(2), OBNotFound);
    // A path of one index has a section but no row, so the cast of OBNotFound comes back.
    EXPECT_EQ(OBIndexPath::indexPathWithIndex(4)->row(), int64_t(OBNotFound));
    auto deeper = p->indexPathByAddingIndex(0);
    EXPECT_EQ(deeper->indexes(), (std::vector<uint64_t>{1, 3, 0}));
    EXPECT_TRUE(deeper->indexPathByRemovingLastIndex()->isEqual(p.get()));

    // Each pair is in ascending order and is compared both ways. The last two pairs cover a prefix
    // and the empty path, which come before their longer partners.
    const std::pair<std::vector<uint64_t>, std::vector<uint64_t>> ascending[] = {
        {{0, 5}, {1, 0}}, {{1, 2}, {1, 3}}, {{1}, {1, 0}}, {{}, {0}},
    };
    for (const auto& [a, b] : ascending) {
        auto x = OBIndexPath::indexPathWithIndexes(a), y = OBIndexPath::indexPathWithIndexes(b);
        EXPECT_EQ(x->compare(y.get()), OBOrderedAscending);
        EXPECT_EQ(y->compare(x.get()), OBOrderedDescending);
    }
    EXPECT_EQ(p->compare(OBIndexPath::indexPathForItem_inSection(3, 1).get()), OBOrderedSame);
    EXPECT_NE(p->description().find("{length = 2, path = 1 - 3}"), std::string::npos);
    // Found by name, as table views ask for them.
    EXPECT_EQ(obValueForKey(p.get(), "row").longLongValue(), 3);
    EXPECT_EQ(obSend<int64_t>(p.get(), obSel("section")), 1);
}

TEST(OBCountedSet, CountsValuesAndObjects) {
    auto set = OBCountedSet::make();
    auto path = OBIndexPath::indexPathForRow_inSection(0, 0);
    set->addObject("book");
    set->addObject(OBValue(1));
    set->addObject(OBValue(1.0));  // the same number
    set->addObject(path);
    set->addObject(OBIndexPath::indexPathForRow_inSection(0, 0));  // equal by value
    set->addObject(OBValue());
    // Six adds leave three members: "book", the number 1 twice and the path twice. The empty value
    // adds nothing.
    EXPECT_EQ(set->count(), 3u);
    EXPECT_EQ(set->countForObject(1), 2u);
    EXPECT_EQ(set->countForObject(path), 2u);
    EXPECT_EQ(set->countForObject("other"), 0u);
    // Each removal takes off one count, so the number added twice stays until the second.
    set->removeObject(1);
    EXPECT_TRUE(set->containsObject(1));
    set->removeObject(1);
    EXPECT_FALSE(set->containsObject(1));
    set->removeObject(1);  // absent: nothing happens
    auto all = set->allObjects();
    // "book" and the path remain, and the checks expect them in the order they were first added.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], OBValue("book"));
    EXPECT_TRUE(all[1].isObject());
}
