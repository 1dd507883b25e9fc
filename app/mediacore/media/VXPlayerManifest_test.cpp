/*
 * Checks the manifest's movement, its equality, its handling of a bad index and its refusal of
 * empty lists. Each test builds its own manifest from plain objects and compares the results by
 * reference.
 */
#include "VXPlayerManifest.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRange.h"

#include <gtest/gtest.h>

namespace {

// Three separate objects, so a wrong position shows up as a wrong reference.
struct Items {
    Ref<OBObject> a = make<OBObject>(), b = make<OBObject>(), c = make<OBObject>();
};

TEST(VXPlayerManifest, MovesWithinTheItemsAndEnumeratesFromTheCurrentOne) {
    Items i;
    auto m = VXPlayerManifest::manifestWithItems({i.a, i.b, i.c});
    m->setCurrentIndex(2);
    // At the end the move fails and, as the next line checks, leaves the index alone.
    EXPECT_EQ(m->nextItem(), nullptr);
    EXPECT_EQ(m->currentIndex(), 2u);
    EXPECT_EQ(m->previousItem(), i.b);
    EXPECT_EQ(m->currentIndex(), 1u);
    EXPECT_EQ(m->enumeratedItems(), (VXPlayerManifest::Items{i.b, i.c}));
    m->setCurrentItem(i.a);
    EXPECT_EQ(m->currentItem(), i.a);
    EXPECT_EQ(m->previousItem(), nullptr);
    m->setCurrentItem(make<OBObject>());  // not held: nothing changes
    EXPECT_EQ(m->currentIndex(), 0u);
    EXPECT_EQ(m->indexOfObject(i.c.get()), 2u);
    EXPECT_EQ(m->indexOfObject(nullptr), OBNotFound);
}

TEST(VXPlayerManifest, EqualityFollowsTheHashWhateverTheOrder) {
    Items i;
    struct Case {
        VXPlayerManifest::Items left, right;
        uint64_t leftIndex, rightIndex;
        bool equal;
    };
    // The first case differs only in order, the second only in the index, and the third in the
    // number of items.
    const Case cases[] = {{{i.a, i.b, i.c}, {i.c, i.a, i.b}, 1, 1, true},
                          {{i.a, i.b, i.c}, {i.a, i.b, i.c}, 0, 1, false},
                          {{i.a, i.b}, {i.a, i.b, i.c}, 0, 0, false}};
    for (const auto& c : cases) {
        auto l = VXPlayerManifest::manifestWithItems(c.left), r = VXPlayerManifest::manifestWithItems(c.right);
        l->setCurrentIndex(c.leftIndex);
        r->setCurrentIndex(c.rightIndex);
        EXPECT_EQ(l->isEqual(r.get()), c.equal);
    }
}

TEST(VXPlayerManifest, AnIndexPastTheItemsIsReportedAndTheOldOneKept) {
    Items i;
    auto m = VXPlayerManifest::manifestWithItems({i.a, i.b});
    m->setCurrentIndex(1);
    // The capture must exist before the bad call so that it collects the report.
    OBAssertionCapture capture;
    // Index 2 with two items is the smallest one out of range, which pins the comparison to >= and
    // not >.
    m->setCurrentIndex(2);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].method, "-[VXPlayerManifest setCurrentIndex:]");
    EXPECT_EQ(m->currentIndex(), 1u);
    EXPECT_EQ(m->currentItem(), i.b);
}

TEST(VXPlayerManifest, AManifestWithoutItemsIsNone) {
    EXPECT_EQ(VXPlayerManifest::manifestWithItems({}), nullptr);
    EXPECT_EQ(VXPlayerManifest::initWithItems({}), nullptr);
    Items i;
    auto m = VXPlayerManifest::manifestWithItems({i.a});
    EXPECT_NE(m->description().find("count:1 currentIndex:0"), std::string::npos);
}

}  // namespace
