/*
 * Runs the restorer through a full loan, in which a layer is moved to another parent, resized and
 * put back, and through a loan whose original parent has died in the meantime.
 */
#include "HXLayerRestorer.h"

#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

TEST(HXLayerRestorer, PutsTheLayerBackAtItsIndexWithItsFrame) {
    Ref<UXLayer> parent = UXLayer::make();
    std::vector<Ref<UXLayer>> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(UXLayer::make());
        parent->addSublayer(children.back().get());
    }
    // A middle child is used so that a restore that merely appended it would land at 3, not 2, and
    // fail.
    children[2]->setFrame({{5, 6}, {7, 8}});
    Ref<HXLayerRestorer> restorer = HXLayerRestorer::makeWithLayer(children[2].get());
    EXPECT_EQ(restorer->index(), 2u);
    // Borrowed for an animation: moved to another layer, resized.
    Ref<UXLayer> stage = UXLayer::make();
    stage->addSublayer(children[2].get());
    children[2]->setFrame({{0, 0}, {300, 300}});
    restorer->restoreLayer(children[2].get());
    ASSERT_EQ(parent->sublayers().size(), 4u);
    EXPECT_EQ(parent->sublayers()[2].get(), children[2].get());
    EXPECT_TRUE(stage->sublayers().empty());
    EXPECT_TRUE(GFRectEqualToRect(children[2]->frame(), {{5, 6}, {7, 8}}));
}

TEST(HXLayerRestorer, ASuperlayerThatIsGoneTakesNothingBack) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<HXLayerRestorer> restorer;
    {
        Ref<UXLayer> parent = UXLayer::make();
        parent->addSublayer(layer.get());
        restorer = HXLayerRestorer::makeWithLayer(layer.get());
        // The parent's only strong reference ends with this block, so the restorer's weak one
        // finds nothing afterwards and the layer stays detached.
        layer->removeFromSuperlayer();
    }
    restorer->restoreLayer(layer.get());
    EXPECT_EQ(layer->superlayer(), nullptr);
}
