/*
 * Checks that a plain offset change moves the origin, keeps the size and adds no animation, and
 * that an animated one moves the model at once while the layer on screen catches up.
 */
#include "UXScrollLayer+HXAdditions.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXScrollLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class UXScrollLayerHXAdditionsTest : public UXToolkitTest {};

TEST_F(UXScrollLayerHXAdditionsTest, TheOffsetIsTheBoundsOriginSetAtOnceOrScrolled) {
    Ref<UXScrollLayer> layer = UXScrollLayer::make();
    layer->setBounds({{0, 0}, {100, 50}});
    commit();
    setContentOffset(layer.get(), {0, 30});
    EXPECT_EQ(contentOffset(layer.get()), (GFPoint{0, 30}));
    EXPECT_EQ(layer->bounds().size, (GFSize{100, 50}));
    EXPECT_FALSE(layer->animationForKey(kHXScrollAnimationKey));

    setContentOffset_animated(layer.get(), {0, 80}, true);
    EXPECT_EQ(contentOffset(layer.get()), (GFPoint{0, 80})) << "the model moves at once";
    auto* scroll = dynamic_cast<UXBasicAnimation*>(layer->animationForKey(kHXScrollAnimationKey).get());
    ASSERT_TRUE(scroll);
    EXPECT_DOUBLE_EQ(scroll->duration(), 0.2);
    commit();
    // Halfway through the 0.2 s scroll from 30 to 80, the shown offset must lie strictly between
    // the two; the exact value is left open because the timing is eased.
    OBTestPump::runFor(0.1);
    const double shown = layer->presentationLayer()->bounds().origin.y;
    EXPECT_GT(shown, 30);
    EXPECT_LT(shown, 80);
}

}  // namespace
