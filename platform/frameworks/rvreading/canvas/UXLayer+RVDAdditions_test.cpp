/*
 * Checks both transforms through the frame of a real 100 by 100 layer, so the maths is tested
 * together with the layer's own use of anchor point, position and transform. A table of cases
 * varies the anchor, the fixed point, the scale and the offset, and a last line covers the null
 * layer.
 */
#include "UXLayer+RVDAdditions.h"

#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

TEST(UXLayerRVDAdditions, ScalesAboutTheGivenPointThenMovesByTheOffset) {
    struct Case { GFPoint anchor; bool byAnchor; GFPoint point; GFFloat scale; GFPoint offset; GFRect frame; };
    const Case cases[] = {
        {{0.5, 0.5}, false, {0, 0}, 2, {0, 0}, {{0, 0}, {200, 200}}},       // the top left stays
        {{0.5, 0.5}, false, {50, 50}, 2, {0, 0}, {{-50, -50}, {200, 200}}}, // about the centre
        {{0, 0}, false, {100, 100}, 0.5, {10, 5}, {{60, 55}, {50, 50}}},     // another anchor, then moved
        {{0.5, 0.5}, true, {1, 1}, 2, {0, 0}, {{-100, -100}, {200, 200}}},   // the bottom right as an anchor point
    };
    for (const auto& c : cases) {
        auto layer = UXLayer::make();
        layer->setBounds({{0, 0}, {100, 100}});
        layer->setAnchorPoint(c.anchor);
        layer->setPosition({c.anchor.x * 100, c.anchor.y * 100});  // the untransformed frame is (0, 0, 100, 100)
        layer->setTransform(c.byAnchor ? transformToScale_aroundAnchorPoint_afterOffset(layer.get(), c.scale, c.point, c.offset)
                                       : transformToScale_aroundBoundsPoint_afterOffset(layer.get(), c.scale, c.point, c.offset));
        const GFRect f = layer->frame();
        // The third case by hand: the origin lies 100 before the fixed point, halved to 50, so it
        // lands at 50, and the offset (10, 5) moves it to (60, 55).
        EXPECT_NEAR(f.origin.x, c.frame.origin.x, 1e-9);
        EXPECT_NEAR(f.origin.y, c.frame.origin.y, 1e-9);
        EXPECT_NEAR(f.size.width, c.frame.size.width, 1e-9);
        EXPECT_NEAR(f.size.height, c.frame.size.height, 1e-9);
    }
    EXPECT_EQ(transformToScale_aroundBoundsPoint_afterOffset(nullptr, 2, {}, {}), UXTransform3DIdentity);
}
