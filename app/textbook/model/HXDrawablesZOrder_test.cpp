/*
 * Checks stacking changes against a list of six known drawables, reading the result back as their
 * original indexes. The first test covers moves, swaps and requests that must change nothing; the
 * second covers insertion and sorted subsets.
 */
#include "HXDrawablesZOrder.h"

#include "platform/core/OBRange.h"

#include <gtest/gtest.h>

namespace {
// A fresh list for each use: d keeps the drawables in creation order, so d[i] starts at z-order i
// and order() starts as 0 to 5.
struct Six {
    Ref<HXDrawablesZOrder> z = HXDrawablesZOrder::makeWithContext(nullptr);
    std::vector<Ref<OBObject>> d;
    Six() {
        for (int i = 0; i < 6; ++i) {
            d.push_back(make<OBObject>());
            z->addDrawable(d.back());
        }
    }
    // The original index of each drawable, back to front.
    std::vector<int> order() const {
        std::vector<int> out;
        for (uint64_t i = 0; i < z->drawableCount(); ++i)
            out.push_back(int(std::find(d.begin(), d.end(), z->drawableAtZOrder(i)) - d.begin()));
        return out;
    }
};
}  // namespace

TEST(HXDrawablesZOrder, MovesNameGapsAndIgnoreWhatIsNotThere) {
    struct Case { uint64_t from, to; std::vector<int> after; };
    const uint64_t F = HXDrawablesZOrder::ZOrderFront;
    // Targets are gaps: 2 to 3 and 2 to 2 both stay put, while 2 to 5 lands at index 4, just below
    // drawable 5. Target 99 ends at the front.
    const Case cases[] = {
        {2, 3, {0, 1, 2, 3, 4, 5}}, {2, 2, {0, 1, 2, 3, 4, 5}}, {2, 5, {0, 1, 3, 4, 2, 5}},
        {4, 1, {0, 4, 1, 2, 3, 5}}, {0, F, {1, 2, 3, 4, 5, 0}}, {5, F, {0, 1, 2, 3, 4, 5}},
        {9, 1, {0, 1, 2, 3, 4, 5}}, {OBNotFound, 0, {0, 1, 2, 3, 4, 5}}, {1, 99, {0, 2, 3, 4, 5, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
        Six s;
        s.z->moveDrawableAtZOrder_toZOrder(c.from, c.to);
        EXPECT_EQ(s.order(), c.after);
    }
    Six s;
    s.z->moveDrawable_toZOrder(make<OBObject>().get(), 0);  // absent: nothing
    // Index 6 is one past the last, so nothing is swapped.
    s.z->swapDrawableAtZOrder_withDrawableAtZOrder(0, 6);
    s.z->removeDrawableAtZOrder(OBNotFound);
    s.z->removeDrawable(nullptr);
    EXPECT_EQ(s.order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    s.z->swapDrawableAtZOrder_withDrawableAtZOrder(0, 5);
    EXPECT_EQ(s.order(), (std::vector<int>{5, 1, 2, 3, 4, 0}));
    // Drawable 5 goes to the front first and drawable 1 then goes above it, so they keep the order
    // given.
    s.z->moveDrawables_toZOrder({s.d[5], s.d[1]}, HXDrawablesZOrder::ZOrderFront);
    EXPECT_EQ(s.order(), (std::vector<int>{2, 3, 4, 0, 5, 1}));
}

TEST(HXDrawablesZOrder, InsertsAndOrderedSubsets) {
    Six s;
    EXPECT_EQ(s.z->addDrawable(s.d[0]), OBNotFound);
    EXPECT_EQ(s.z->insertDrawable_atZOrder(nullptr, 0), OBNotFound);
    auto extra = make<OBObject>();
    // With six drawables, 100 is cut down to 6.
    EXPECT_EQ(s.z->insertDrawable_atZOrder(extra, 100), 6u);
    EXPECT_EQ(s.z->zOrderOfDrawable(extra.get()), 6u);
    // The stranger in the middle is skipped and the other two come back by z-order, not in the
    // order given.
    std::vector<Ref<OBObject>> some{s.d[4], make<OBObject>(), s.d[1]};
    auto ordered = s.z->orderedDrawables(&some);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(*ordered, (std::vector<Ref<OBObject>>{s.d[1], s.d[4]}));
    std::vector<Ref<OBObject>> strangers{make<OBObject>()};
    EXPECT_FALSE(s.z->orderedDrawables(&strangers));
    EXPECT_FALSE(s.z->orderedDrawables(nullptr));
    s.z->removeAllDrawables();
    EXPECT_EQ(s.z->drawableCount(), 0u);
}
