/*
 * Checks on a running layer that members follow their group's time, take its duration when they
 * have none, and are cut off at its end.
 */
#include "platform/ui/UXAnimationGroup.h"

#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

namespace {
class UXAnimationGroupTest : public UXToolkitTest {};

Ref<UXBasicAnimation> fromTo(const char* key, double from, double to) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(key);
    a->setFromValue(OBValue(from));
    a->setToValue(OBValue(to));
    return a;
}
}  // namespace

TEST_F(UXAnimationGroupTest, MembersRunOnTheGroupsTimeAndStopAtItsEnd) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<UXBasicAnimation> fade = fromTo("opacity", 0, 1);  // takes the group's duration
    Ref<UXBasicAnimation> late = fromTo("zPosition", 0, 10);
    late->setBeginTime(0.5);
    late->setDuration(1);  // longer than the group has left: cut off
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations({fade, late});
    group->setDuration(1);
    group->setSpeed(2);
    layer->addAnimation_forKey(group.get(), "both");
    struct Case { double at; double opacity; double z; };
    double elapsed = 0;
    // At speed 2, 0.125 s is 0.25 in the group, before the late member begins at 0.5. At 0.375 s
    // it is 0.75, so the late member is 0.25 into its 1 s and shows 2.5 of 10.
    for (Case c : {Case{0.125, 0.25, 0}, Case{0.375, 0.75, 2.5}}) {
        OBTestPump::runFor(c.at - elapsed);
        elapsed = c.at;
        Ref<UXLayer> shown = layer->presentationLayer();
        EXPECT_NEAR(shown->opacity(), c.opacity, 1e-6) << c.at;
        EXPECT_NEAR(shown->zPosition(), c.z, 1e-9) << c.at;
    }
    // Now 0.5 s have passed, the group's whole 1 s at speed 2.
    OBTestPump::runFor(0.125);
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_FLOAT_EQ(layer->presentationLayer()->opacity(), 1);
}
