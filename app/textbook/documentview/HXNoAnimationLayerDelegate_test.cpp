/*
 * Checks the delegate by comparing a layer that has it with one that does not, and checks that the
 * runtime and C++ paths lead to the same instance.
 */
#include "HXNoAnimationLayerDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class HXNoAnimationLayerDelegateTest : public UXToolkitTest {};

TEST_F(HXNoAnimationLayerDelegateTest, OneSharedInstanceAndItsLayersNeverAnimateImplicitly) {
    HXNoAnimationLayerDelegate* shared = HXNoAnimationLayerDelegate::sharedInstance();
    EXPECT_EQ(HXNoAnimationLayerDelegate::sharedInstance(), shared);
    EXPECT_EQ(obSend<HXNoAnimationLayerDelegate*>(obClassNamed("HXNoAnimationLayerDelegate"), obSel("sharedInstance")), shared);

    Ref<UXLayer> plain = UXLayer::make(), quiet = UXLayer::make();
    quiet->setDelegate(shared);
    // Commits the new layers first, so that the changes below fall in a transaction of their own.
    commit();
    // Both layers get identical changes, which leaves the delegate as the only difference that can
    // explain the results.
    for (UXLayer* layer : {plain.get(), quiet.get()}) {
        layer->setOpacity(0.5f);
        layer->setPosition({40, 40});
    }
    commit();
    EXPECT_TRUE(plain->hasAnimations()) << "a standalone layer animates its changes";
    EXPECT_FALSE(quiet->hasAnimations());
}

TEST_F(HXNoAnimationLayerDelegateTest, MakingAnotherIsReportedAndGivesNothing) {
    OBAssertionCapture reports;
    EXPECT_FALSE(obClassNamed("HXNoAnimationLayerDelegate")->makeInstance());
    EXPECT_TRUE(reports.contains("Don't alloc a singleton"));
}

}  // namespace
