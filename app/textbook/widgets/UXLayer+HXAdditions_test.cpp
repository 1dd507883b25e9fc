/*
 * Drives the layer additions on a small layer tree with a pumped clock, reading both the
 * animations they add and the scale that ends up on screen. Tests of the touch animations let a
 * press settle before adding the next animation, because a recoil or relax starts from the scale
 * shown at that moment. Model and presentation values are checked apart, since a press must change
 * only what is shown. The remaining tests compare masks, frames and traced outlines with values
 * worked out from known geometry.
 */
#include "UXLayer+HXAdditions.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each test a fresh 40 by 20 layer at (100, 100), already committed, so animations start
// from a tree that has been shown.
class UXLayerHXAdditionsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        layer = UXLayer::make();
        layer->setFrame({{100, 100}, {40, 20}});
        superlayer->addSublayer(layer.get());
        commit();
    }
    // The scale members of a touch animation's group, in order.
    std::vector<UXBasicAnimation*> scaleMembers(std::string_view key) {
        // The pointers are borrowed from the group the layer holds, so use them before the
        // animation is replaced or finishes. A missing group gives an empty list, which the size
        // assertions catch before any indexing.
        std::vector<UXBasicAnimation*> out;
        auto* group = dynamic_cast<UXAnimationGroup*>(layer->animationForKey(key).get());
        if (!group) return out;
        for (const Ref<UXAnimation>& a : group->animations())
            if (auto* b = dynamic_cast<UXBasicAnimation*>(a.get()); b && b->keyPath() == "transform.scale.xy") out.push_back(b);
        return out;
    }
    // Commits what was added, so it starts, then lets the time pass.
    void settle(double seconds) {
        // Without the commit first, the time would pass before the animation had begun.
        commit();
        OBTestPump::runFor(seconds);
    }
    // Reads the presentation layer because the model's scale stays at rest while an animation
    // runs.
    double shownScale() { return layer->presentationLayer()->valueForAnimationKeyPath("transform.scale.xy").doubleValue(); }

    Ref<UXLayer> superlayer = UXLayer::make();
    Ref<UXLayer> layer;
};

TEST_F(UXLayerHXAdditionsTest, PressStaysInAndRecoilSpringsBackFromThePressedScale) {
    // The point is in the superlayer's space: (110, 105) lies a quarter of the way across and down
    // the layer, so an anchor shift that moved the model would show in the frame check.
    addPressAnimationFromPoint_scale(layer.get(), {110, 105}, 0.8);
    settle(0.5);
    ASSERT_TRUE(layer->animationForKey(kHXPressAnimationKey)) << "the press is kept until replaced";
    EXPECT_NEAR(shownScale(), 0.8, 1e-6);
    EXPECT_EQ(layer->frame(), (GFRect{{100, 100}, {40, 20}})) << "the model never moves";

    addRecoilAnimationFromPoint_hardRebound(layer.get(), {110, 105}, false);
    // The press goes as soon as the recoil is added, before any time passes.
    EXPECT_FALSE(layer->animationForKey(kHXPressAnimationKey));
    std::vector<UXBasicAnimation*> steps = scaleMembers(kHXRecoilAnimationKey);
    ASSERT_EQ(steps.size(), 3u);
    // From 0.8 on screen to rest 1: d = 0.2, overshoot 1.1, undershoot 0.94.
    const double expected[][2] = {{0.8, 1.1}, {1.1, 0.94}, {0.94, 1.0}};
    // Each step starts where the previous one ended, at 0, 0.1 and 0.16 s of the 0.2 s recoil. The
    // soft overshoot is 1 + 0.5 * 0.2 = 1.1 and the undershoot 1 - 0.3 * 0.2 = 0.94.
    const double begins[] = {0, 0.1, 0.16};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(steps[i]->fromValue().doubleValue(), expected[i][0], 1e-9) << i;
        EXPECT_NEAR(steps[i]->toValue().doubleValue(), expected[i][1], 1e-9) << i;
        EXPECT_NEAR(steps[i]->beginTime(), begins[i], 1e-9) << i;
    }
    settle(0.5);
    EXPECT_FALSE(layer->animationForKey(kHXRecoilAnimationKey)) << "a recoil removes itself";
    EXPECT_NEAR(shownScale(), 1.0, 1e-6);
}

TEST_F(UXLayerHXAdditionsTest, HardReboundAndUnpressedRecoilTable) {
    struct Case {
        bool press, hard;
        double values[3][2];
    } cases[] = {
        {true, true, {{0.5, 1.0}, {1.0, 0.8}, {0.8, 1.0}}},   // d = 0.5: no overshoot, undershoot rest - 0.4 d
        {false, false, {{1, 1}, {1, 1}, {1, 1}}},             // nothing pressed: nothing visible moves
        {false, true, {{1, 1}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        if (c.press) {
            addPressAnimationFromPoint_scale(layer.get(), {120, 110}, 0.5);
            // Longer than the 0.1 s press, so the recoil starts from the full 0.5 and not from a
            // scale on the way there.
            settle(0.2);
        }
        addRecoilAnimationFromPoint_hardRebound(layer.get(), {120, 110}, c.hard);
        std::vector<UXBasicAnimation*> steps = scaleMembers(kHXRecoilAnimationKey);
        ASSERT_EQ(steps.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(steps[i]->fromValue().doubleValue(), c.values[i][0], 1e-9) << c.press << c.hard << i;
            EXPECT_NEAR(steps[i]->toValue().doubleValue(), c.values[i][1], 1e-9) << c.press << c.hard << i;
        }
        // Lets the recoil end and remove itself; the unpressed cases that follow need the layer
        // back at scale 1, where d is 0.
        settle(0.5);
    }
}

TEST_F(UXLayerHXAdditionsTest, RelaxReturnsToOneFromAPressAndKeepsAMirror) {
    addPressAnimationFromPoint_scale(layer.get(), {110, 105}, 0.7);
    settle(0.2);
    addRelaxAnimationFromPoint(layer.get(), {110, 105});
    EXPECT_FALSE(layer->animationForKey(kHXPressAnimationKey));
    std::vector<UXBasicAnimation*> steps = scaleMembers(kHXRelaxAnimationKey);
    // A relax is a single step with no overshoot, unlike the three of a recoil.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NEAR(steps[0]->fromValue().doubleValue(), 0.7, 1e-6);
    EXPECT_DOUBLE_EQ(steps[0]->toValue().doubleValue(), 1.0);
    settle(0.5);
    EXPECT_NEAR(shownScale(), 1.0, 1e-6);
}

TEST_F(UXLayerHXAdditionsTest, FadeMaskStopsFollowTheHeights) {
    setFadeMaskWithTopHeight_bottomHeight(layer.get(), 5, 2);
    auto* mask = dynamic_cast<UXGradientLayer*>(layer->mask().get());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->frame(), layer->bounds());
    const OBArray& stops = mask->locations().array();
    ASSERT_EQ(stops.size(), 4u);
    // The layer is 20 high, so the fade in ends at 5 / 20 = 0.25 and the fade out starts at 1 - 2
    // / 20 = 0.9.
    EXPECT_DOUBLE_EQ(stops[1].doubleValue(), 0.25);
    EXPECT_DOUBLE_EQ(stops[2].doubleValue(), 0.9);
    // One colour for each stop, as a gradient pairs them by index.
    EXPECT_EQ(mask->colors().array().size(), 4u);
}

TEST_F(UXLayerHXAdditionsTest, TranslatingToAnotherSuperlayerKeepsTheScreenPlace) {
    Ref<UXLayer> other = UXLayer::make();
    other->setFrame({{30, 40}, {300, 300}});
    superlayer->addSublayer(other.get());
    Ref<UXLayer> sibling = UXLayer::make();
    other->addSublayer(sibling.get());
    translateToSuperlayer_below(layer.get(), other.get(), sibling.get());
    EXPECT_EQ(layer->superlayer(), other.get());
    // Sublayers are ordered from back to front, so being below the sibling means coming first.
    EXPECT_EQ(other->sublayers().front().get(), layer.get());
    // (100, 100) less the new superlayer's origin (30, 40) gives (70, 60); the size is unchanged.
    EXPECT_EQ(layer->frame(), (GFRect{{70, 60}, {40, 20}}));
}

TEST_F(UXLayerHXAdditionsTest, ButtonShadowDimsAndOpacityAnimationKeepsTheDefaultForZero) {
    addButtonShadow(layer.get());
    EXPECT_FLOAT_EQ(layer->opacity(), 0.65f);
    EXPECT_FLOAT_EQ(layer->shadowOpacity(), 1);
    removeButtonShadow(layer.get());
    EXPECT_FLOAT_EQ(layer->opacity(), 1);

    addCABasicOpacityAnimationToValue(layer.get(), 0, 0, false);
    EXPECT_DOUBLE_EQ(layer->animationForKey(kHXOpacityAnimationKey)->duration(), UXAnimation::defaultDuration);
    // Adding under the same key replaces the animation with the default duration, so the next
    // check sees only this one.
    addCABasicOpacityAnimationToValue(layer.get(), 0, 0.4, false);
    EXPECT_DOUBLE_EQ(layer->animationForKey(kHXOpacityAnimationKey)->duration(), 0.4);
    copyAnimationsFromLayer(superlayer.get(), layer.get());
    ASSERT_TRUE(superlayer->animationForKey(kHXOpacityAnimationKey));
    // Different objects under the same key show that the animation was copied and not shared
    // between the layers.
    EXPECT_NE(superlayer->animationForKey(kHXOpacityAnimationKey).get(), layer->animationForKey(kHXOpacityAnimationKey).get());
}

}  // namespace

namespace {

// Rounding by half the width gives a disc only for a square frame. Callers pass the result as a
// temporary, so the superlayer must keep the layer alive.
Ref<UXLayer> blackLayer(GFRect frame, bool round) {
    Ref<UXLayer> l = UXLayer::make();
    l->setFrame(frame);
    l->setBackgroundColor(UXColor::blackColor()->gfColor());
    if (round) l->setCornerRadius(frame.size.width / 2);
    return l;
}

// Compares the four edges, so the tolerance bounds each edge's error and not that of the origin
// and size.
void expectBoundsNear(GFRect got, GFRect want, double tolerance) {
    EXPECT_NEAR(GFRectGetMinX(got), GFRectGetMinX(want), tolerance);
    EXPECT_NEAR(GFRectGetMinY(got), GFRectGetMinY(want), tolerance);
    EXPECT_NEAR(GFRectGetMaxX(got), GFRectGetMaxX(want), tolerance);
    EXPECT_NEAR(GFRectGetMaxY(got), GFRectGetMaxY(want), tolerance);
}

}  // namespace

TEST_F(UXLayerHXAdditionsTest, TheTracedShadowPathFollowsWhatTheLayerDrawsAtTheScale) {
    layer->setBounds({{0, 0}, {40, 30}});
    layer->addSublayer(blackLayer({{10, 5}, {20, 20}}, true).get());
    commit();
    Ref<RVDBezierPath> disc = tracedShadowPathWithScale(layer.get(), 2);
    ASSERT_TRUE(disc);
    // The sublayer's (10, 5, 20, 20) doubled is (20, 10, 40, 40); the tolerance of 2 is one point
    // of the unscaled layer.
    expectBoundsNear(disc->bounds(), {{20, 10}, {40, 40}}, 2);
    EXPECT_FALSE(disc->isRectangular());
    // The scaled disc has its centre at (40, 30) and a radius of 20; (22, 12) is about 25.5 away,
    // inside the bounding box but outside the disc.
    EXPECT_FALSE(disc->containsPoint({22, 12})) << "the disc's corner is not drawn";

    // Nothing drawn, or nothing to draw into: the scaled bounds.
    Ref<UXLayer> clear = UXLayer::make();
    clear->setBounds({{0, 0}, {40, 30}});
    Ref<RVDBezierPath> box = tracedShadowPathWithScale(clear.get(), 2);
    EXPECT_TRUE(box->isRectangular());
    EXPECT_EQ(box->bounds(), (GFRect{{0, 0}, {80, 60}}));
    // 40 by 30 at a factor of 1e6 would need 1.2e15 pixels, so the rectangle has to come from
    // arithmetic alone.
    EXPECT_EQ(tracedShadowPathWithScale(clear.get(), 1e6)->bounds(), (GFRect{{0, 0}, {4e7, 3e7}})) << "past the bitmap limits";
}

TEST_F(UXLayerHXAdditionsTest, AScrollViewsLayerIsTracedAtItsContentOffset) {
    Ref<UXScrollView> scroller = UXScrollView::make({{0, 0}, {100, 100}});
    scroller->setContentSize({100, 400});
    scroller->layer()->addSublayer(blackLayer({{10, 210}, {30, 20}}, false).get());
    // Shows content from y 200 to 300, so the block at 210 must be traced at 210 - 200 = 10.
    scroller->setContentOffset({0, 200});
    commit();
    Ref<RVDBezierPath> traced = tracedShadowPathWithScale(scroller->layer(), 1);
    expectBoundsNear(traced->bounds(), {{10, 10}, {30, 20}}, 1);
}
