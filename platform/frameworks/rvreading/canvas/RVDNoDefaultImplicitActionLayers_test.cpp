/*
 * Checks that the five layer kinds drop implicit animations and keep explicit ones. The first test
 * asks the layers directly for their actions; the second commits property changes, then looks at
 * the presentation layer and runs an explicit animation on the pumped clock. Both go through the
 * same list of layers, and the kind's name marks a failure.
 */
#include "RVDNoDefaultImplicitActionGradientLayer.h"

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionScrollLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionTransformLayer.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {
struct Kind {
    const char* name;
    Ref<UXLayer> layer;
};

// Makes new layers on each call, so no state passes between tests. A new kind added here is
// covered by both tests.
std::vector<Kind> engineLayers() {
    return {
        {"engine", RVDNoDefaultImplicitActionLayer::make()},
        {"shape", RVDNoDefaultImplicitActionShapeLayer::make()},
        {"gradient", RVDNoDefaultImplicitActionGradientLayer::make()},
        {"transform", RVDNoDefaultImplicitActionTransformLayer::make()},
        {"scroll", RVDNoDefaultImplicitActionScrollLayer::make()},
    };
}

class RVDNoDefaultImplicitActionLayerTest : public UXToolkitTest {};
}  // namespace

TEST(RVDNoDefaultImplicitActionLayer, ChangesShowAtOnceWhereThePlatformsLayersAnimate) {
    // The plain layer is the control: it does answer an action for these keys, so the nulls below
    // come from the subclasses.
    for (const char* key : {"position", "opacity", "bounds"})
        EXPECT_TRUE(UXLayer::make()->actionForKey(key) != nullptr) << "plain " << key;
    for (const Kind& c : engineLayers())
        for (const char* key : {"position", "opacity", "bounds"})
            EXPECT_TRUE(c.layer->actionForKey(key) == nullptr) << c.name << " " << key;
}

TEST_F(RVDNoDefaultImplicitActionLayerTest, AChangeShowsAtOnceAndAnExplicitAnimationStillRuns) {
    for (const Kind& c : engineLayers()) {
        c.layer->setBounds({{0, 0}, {10, 10}});
        // Puts the starting bounds in place, so that the next commit carries a change from them.
        commit();
        c.layer->setPosition({40, 0});
        c.layer->setBounds({{0, 20}, {10, 10}});  // a scroll layer's scroll, too
        commit();
        EXPECT_FALSE(c.layer->hasAnimations()) << c.name;
        EXPECT_DOUBLE_EQ(c.layer->presentationLayer()->position().x, 40) << c.name;
        EXPECT_DOUBLE_EQ(c.layer->presentationLayer()->bounds().origin.y, 20) << c.name;

        Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("position.x");
        a->setFromValue(OBValue(0.0));
        a->setToValue(OBValue(40.0));
        a->setDuration(1);
        a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
        c.layer->addAnimation_forKey(a.get(), "move");
        // Linear from 0 to 40 over 1 s, so 20 after half a second, although the layer's own
        // position is already 40.
        OBTestPump::runFor(0.5);
        EXPECT_NEAR(c.layer->presentationLayer()->position().x, 20, 1e-9) << c.name;
        // Now 1.25 s in, past the animation's end, so it must have been removed.
        OBTestPump::runFor(0.75);
        EXPECT_FALSE(c.layer->hasAnimations()) << c.name;
    }
}
