/*
 * Checks the layer functions on real layer objects: stopping and restarting time, the order of the
 * tree walk, and the anchor point. The two small functions at the top give layers names and turn a
 * list of layers into a list of strings, so that a whole order is compared in one line.
 */
#include "app/mediacore/imaging/UXLayer+VXAdditions.h"

#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

namespace {

Ref<UXLayer> layer(const char* name) {
    Ref<UXLayer> l = UXLayer::make();
    l->setName(name);
    return l;
}

std::vector<std::string> names(const std::vector<Ref<UXLayer>>& layers) {
    std::vector<std::string> out;
    for (const auto& l : layers) out.push_back(l->name());
    return out;
}

}  // namespace

TEST(UXLayerVXAdditions, PauseAndResumeOnTheManualClock) {
    // On the manual clock time moves by the amounts passed to advance, so the expected times can
    // be exact sums.
    OBManualClockScope clock(1000);
    Ref<UXLayer> root = layer("root");
    double start = root->localTime();
    OBClock::shared().advance(2);
    pause(root.get());
    EXPECT_TRUE(isPaused(root.get()));
    double pausedAt = root->localTime();
    EXPECT_DOUBLE_EQ(pausedAt, start + 2);
    OBClock::shared().advance(5);
    EXPECT_DOUBLE_EQ(root->localTime(), pausedAt);  // time stands while paused
    pause(root.get());                               // a second pause keeps the first time
    EXPECT_DOUBLE_EQ(root->timeOffset(), pausedAt);
    resume(root.get());
    EXPECT_FALSE(isPaused(root.get()));
    // A tolerance is used from here on because resume gets the begin time by subtraction, which
    // can round.
    EXPECT_NEAR(root->localTime(), pausedAt, 1e-9);  // it goes on from where it stopped
    OBClock::shared().advance(1);
    EXPECT_NEAR(root->localTime(), pausedAt + 1, 1e-9);
    resume(root.get());  // not paused: nothing
    EXPECT_NEAR(root->localTime(), pausedAt + 1, 1e-9);
}

TEST(UXLayerVXAdditions, TreesMasksAndAnimationsInOrder) {
    Ref<UXLayer> root = layer("root"), a = layer("a"), a1 = layer("a1"), mask = layer("mask"), m1 = layer("m1"), b = layer("b");
    root->addSublayer(a.get());
    a->addSublayer(a1.get());
    mask->addSublayer(m1.get());
    // Set before b is added, yet the place in the result comes from the tree: the mask follows a's
    // own subtree and stands before b.
    a->setMask(mask);
    root->addSublayer(b.get());
    EXPECT_EQ(names(allSublayers(root.get())), (std::vector<std::string>{"a", "a1", "mask", "m1", "b"}));
    EXPECT_EQ(names(allLayers(root.get())), (std::vector<std::string>{"a", "a1", "mask", "m1", "b", "root"}));
    EXPECT_EQ(names(allLayers(b.get())), (std::vector<std::string>{"b"}));

    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    Ref<UXBasicAnimation> move = UXBasicAnimation::animationWithKeyPath("position");
    // One animation sits two levels down and one directly below the root, so the count of 2 needs
    // the full walk.
    a1->addAnimation_forKey(fade.get(), "fade");
    b->addAnimation_forKey(move.get(), "move");
    root->addAnimation_forKey(UXBasicAnimation::animationWithKeyPath("bounds").get(), "own");
    EXPECT_EQ(allAnimations(root.get()).size(), 2u);  // the receiver's own are not counted
    EXPECT_EQ(animationForKeyPath(b.get(), "position")->duration(), b->animationForKey("move")->duration());
    EXPECT_FALSE(animationForKeyPath(b.get(), "opacity"));
}

TEST(UXLayerVXAdditions, AnchorPointMovesWithoutMovingTheLayer) {
    Ref<UXLayer> l = layer("l");
    l->setBounds(GFRectMake(0, 0, 100, 50));
    l->setPosition({200, 100});
    l->setAffineTransform(GFAffineTransformMakeScale(2, 2));
    GFRect before = l->frame();
    setAnchorPointNoMove(l.get(), {0, 0});
    EXPECT_EQ(l->anchorPoint(), (GFPoint{0, 0}));
    EXPECT_EQ(l->frame(), before);
    // The default anchor is the centre, so the scaled 200 × 100 frame starts at (200 - 100, 100 -
    // 50). With the anchor at the corner, the position must be that same point.
    EXPECT_EQ(l->position(), (GFPoint{100, 50}));
    Ref<UXLayer> parent = layer("parent");
    parent->addSublayer(l.get());
    // The centre goes out to the parent and back, so the scale cancels: 50 / 100 and 25 / 50 both
    // give 0.5.
    GFPoint unit = anchorPointFromPoint_inLayer(l.get(), l->convertPoint_toLayer({50, 25}, parent.get()), parent.get());
    EXPECT_NEAR(unit.x, 0.5, 1e-9);
    EXPECT_NEAR(unit.y, 0.5, 1e-9);
}
