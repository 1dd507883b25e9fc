/*
 * Checks the idle rotation on a bare node, with no view or scene, by moving the shared clock and
 * reading the presentation node. The last test turns to the scene additions and checks that nodes
 * are grouped only under a common parent.
 */
#include "app/textbook/widgets/scene/SNNode+HXAdditions.h"
#include "app/textbook/widgets/scene/SNScene+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

class SNNodeHXAdditionsTest : public UXToolkitTest {
protected:
    void advance(double seconds) {
        OBClock::shared().advance(seconds);
        // Advancing the clock alone is not enough: draining lets the ease-in's completion run, and
        // that starts the endless turn.
        OBTestPump::drain();
    }
    // Read from the presentation node, since a running animation leaves the node's own rotation as
    // it was.
    double shownAngle(SNNode* node) { return node->presentationNode()->rotation().w; }
};

}  // namespace

// A quarter turn with ease-in over 7.5 s, then one turn every 15 s from 0.8° on.
TEST_F(SNNodeHXAdditionsTest, TheIdleTurnReachesAQuarterTurnAt7Point5SecondsThenTurns24DegreesASecond) {
    Ref<SNNode> group = SNNode::node();
    hx_addContinuousRotationWithEaseIn(group.get());
    EXPECT_TRUE(hx_hasContinuousRotationAnimation(group.get()));
    EXPECT_TRUE(hx_isAnimating(group.get()));
    advance(3.75);
    EXPECT_GT(shownAngle(group.get()), 0);
    // Half of the quarter turn is what a steady speed would show at half time.
    EXPECT_LT(shownAngle(group.get()), pi / 4);  // ease-in: slower in the first half
    advance(3.75);
    ASSERT_TRUE(group->animationForKey(HXContinuousRotation));
    EXPECT_FALSE(group->animationForKey(HXEaseInRotation));
    EXPECT_NEAR(shownAngle(group.get()), pi / 2 + hx_continuousRotationHeadStart, 1e-3);
    struct Step {
        double after, degrees;
    } steps[] = {{1, 24}, {2.5, 60}, {11.5, 276}};
    double elapsed = 0;
    for (const Step& s : steps) {
        // The steps are cumulative, so the clock moves by the differences 1, 1.5 and 9 s.
        advance(s.after - elapsed);
        elapsed = s.after;
        const double expected = pi / 2 + hx_continuousRotationHeadStart + s.degrees * pi / 180;
        EXPECT_NEAR(shownAngle(group.get()), expected, 1e-3) << s.after << " s into the endless turn";
    }
}

TEST_F(SNNodeHXAdditionsTest, RemovingTheTurnKeepsTheOrientationItShowed) {
    Ref<SNNode> group = SNNode::node();
    hx_addContinuousRotationWithInitialRotation(group.get(), {0, 1, 0, 0});
    advance(5);  // a third of a turn
    // Taken before the removal, as the pose the node must keep.
    const SNMatrix4 shown = group->presentationNode()->transform();
    hx_removeContinuousRotationAnimations(group.get());
    EXPECT_FALSE(hx_hasContinuousRotationAnimation(group.get()));
    const SNMatrix4 kept = group->transform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(kept.m[i], shown.m[i], 1e-5) << i;
    // A turn still running would add another 120 degrees in this time.
    advance(5);
    const SNMatrix4 later = group->presentationNode()->transform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(later.m[i], shown.m[i], 1e-5) << i;
}

TEST_F(SNNodeHXAdditionsTest, GroupingNeedsOneParent) {
    Ref<SNScene> scene = SNScene::scene();
    Ref<SNNode> a = SNNode::node(), b = SNNode::node(), c = SNNode::node();
    scene->rootNode()->addChildNode(a.get());
    scene->rootNode()->addChildNode(b.get());
    Ref<SNNode> group = hx_p_groupNodes(scene.get(), {a, b});
    ASSERT_TRUE(group);
    EXPECT_EQ(group->parentNode(), scene->rootNode().get());
    EXPECT_EQ(a->parentNode(), group.get());
    EXPECT_EQ(b->parentNode(), group.get());
    // Now b hangs under the group and c under a, so the pair has two different parents and
    // grouping must refuse it with a report.
    a->addChildNode(c.get());
    OBAssertionCapture capture;
    EXPECT_FALSE(hx_p_groupNodes(scene.get(), {b, c}));
    EXPECT_TRUE(capture.contains("Given nodes do not all have the same parent"));
}
