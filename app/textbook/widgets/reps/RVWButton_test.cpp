/*
 * Puts a button in a larger parent and hit-tests through the parent, as a real touch would arrive,
 * with zero, negative and positive insets.
 */
#include "RVWButton.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {
class RVWButtonTest : public UXToolkitTest {};
}  // namespace

TEST_F(RVWButtonTest, NegativeInsetsGrowTheRegionATapReaches) {
    Ref<UXView> parent = UXView::make({{0, 0}, {300, 300}});
    Ref<RVWButton> button = RVWButton::make({{100, 100}, {40, 40}});
    parent->addSubview(button.get());
    // The button spans 100 to 140 on both axes. An inset of -10 stretches that to 90 to 150, so 92
    // and 148 hit while 151 misses.
    struct Case {
        double inset;
        GFPoint at;  // in the parent
        bool hits;
    } cases[] = {{0, {120, 120}, true}, {0, {92, 120}, false}, {-10, {92, 120}, true}, {-10, {148, 148}, true},
                 {-10, {151, 120}, false}, {10, {105, 105}, true} /* inside its frame the toolkit still answers */};
    for (const Case& c : cases) {
        button->setHitRegionInset(c.inset);
        EXPECT_EQ(parent->hitTest_withEvent(c.at, nullptr) == button.get(), c.hits) << c.inset << " " << c.at.x << "," << c.at.y;
    }
    // The last case left an inset of 10, which the single-value setter spread over all four edges.
    EXPECT_EQ(button->hitRegionEdgeInsets(), (GFEdgeInsets{10, 10, 10, 10}));
    button->setHidden(true);
    button->setHitRegionInset(-10);
    EXPECT_NE(parent->hitTest_withEvent({92, 120}, nullptr), button.get()) << "a hidden button takes nothing";

    // The capture has to exist before the getter is called, since the read itself raises the
    // assertion.
    OBAssertionCapture capture;
    EXPECT_EQ(button->hitRegionInset(), 0);
    EXPECT_TRUE(capture.contains("Use hitRegionEdgeInsets to retrieve this information"));
}
