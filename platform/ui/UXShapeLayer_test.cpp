/*
 * Renders a shape layer into a small bitmap and compares single pixels with colours worked out
 * from the geometry. One test covers the fill rules, partial strokes and dashes; the other stops
 * implicit animations half-way and looks at the presentation state.
 */
#include "platform/ui/UXShapeLayer.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTesting.h"

namespace {
class UXShapeLayerTest : public UXToolkitTest {
protected:
    // Draws into a new 20 by 20 bitmap at scale 1, so a layer point is a pixel. With presentation
    // set it draws the values as animated at that moment, otherwise the ones last set.
    static Ref<GFContext> render(UXLayer* layer, bool presentation = false) {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{20, 20}, 1, GFBitmapFormat::RGBA, true);
        if (presentation) layer->renderPresentationInContext(c.get());
        else layer->renderInContext(c.get());
        return c;
    }
    Ref<UXShapeLayer> shape = [] {
        Ref<UXShapeLayer> s = UXShapeLayer::make();
        s->setBounds({{0, 0}, {20, 20}});
        return s;
    }();
};
}  // namespace

TEST_F(UXShapeLayerTest, FillsByTheRuleAndStrokesBetweenStartAndEnd) {
    Ref<GFPath> rings = GFPath::makeWithRect({{2, 2}, {16, 16}});
    rings->addRect({{6, 6}, {8, 8}});
    shape->setPath(rings);
    shape->setFillColor(GFColor::makeRGB(1, 0, 0));
    EXPECT_TRUE(gfPixelNear(*render(shape.get()), 10, 10, {255, 0, 0, 255}));  // non-zero: the inner square too
    // The point (10, 10) lies inside both squares. Two is an even count, so it becomes a hole,
    // while (4, 10) lies in the outer square only and stays filled.
    shape->setFillRule(std::string(UXFillRuleEvenOdd));
    EXPECT_TRUE(gfPixelNear(*render(shape.get()), 10, 10, {0, 0, 0, 0}));
    EXPECT_TRUE(gfPixelNear(*render(shape.get()), 4, 10, {255, 0, 0, 255}));

    Ref<GFPath> line = GFPath::make();
    line->moveToPoint({0, 10});
    line->addLineToPoint({20, 10});
    shape->setPath(line);
    shape->setFillColor(nullptr);
    shape->setStrokeColor(GFColor::makeRGB(0, 0, 1));
    shape->setLineWidth(4);
    shape->setStrokeEnd(0.5);
    Ref<GFContext> c = render(shape.get());
    EXPECT_TRUE(gfPixelNear(*c, 5, 10, {0, 0, 255, 255}));
    EXPECT_TRUE(gfPixelNear(*c, 15, 10, {0, 0, 0, 0}));
    shape->setStrokeStart(0.25);
    shape->setStrokeEnd(1);
    // The stroke now starts at 0.25 × 20 = 5 and the dashes count from there: 5 to 7 painted, 7 to
    // 9 empty.
    shape->setLineDashPattern(OBValue(OBArray{OBValue(2.0), OBValue(2.0)}));
    c = render(shape.get());
    EXPECT_TRUE(gfPixelNear(*c, 2, 10, {0, 0, 0, 0}));     // before the start
    EXPECT_TRUE(gfPixelNear(*c, 6, 10, {0, 0, 255, 255}));  // a dash
    EXPECT_TRUE(gfPixelNear(*c, 8, 10, {0, 0, 0, 0}));      // a gap
}

TEST_F(UXShapeLayerTest, ItsValuesAnimateAndPixelFreeSettingsAreKept) {
    shape->setPath(GFPath::makeWithRect({{0, 0}, {10, 20}}));
    shape->setFillColor(GFColor::makeRGB(1, 0, 0));
    // Commits the first values, so the changes below have something to animate from.
    commit();
    shape->setPath(GFPath::makeWithRect({{0, 0}, {20, 20}}));
    shape->setFillColor(GFColor::makeRGB(0, 0, 1));
    ASSERT_TRUE(shape->animationForKey("path"));
    ASSERT_TRUE(shape->animationForKey("fillColor"));
    UXTransaction::begin();
    // These two settings change without animations of their own, while those for the path and fill
    // go on running.
    UXTransaction::setDisableActions(true);
    shape->setMagnificationFilter(std::string(UXFilterNearest));
    shape->setEdgeAntialiasingMask(0);
    UXTransaction::commit();
    OBTestPump::runFor(UXAnimation::defaultDuration / 2);
    Ref<GFContext> c = render(shape.get(), true);
    EXPECT_TRUE(gfPixelNear(*c, 17, 10, {0, 0, 0, 0}));  // half-way, the path is 15 wide
    EXPECT_FALSE(gfPixelNear(*c, 13, 10, {0, 0, 0, 0}));
    EXPECT_FALSE(gfPixelNear(*c, 5, 10, {255, 0, 0, 255}, 10));  // on its way to blue
    EXPECT_EQ(shape->magnificationFilter(), UXFilterNearest);
    EXPECT_EQ(shape->presentationLayer()->edgeAntialiasingMask(), 0u);
    OBTestPump::runFor(UXAnimation::defaultDuration / 2);
    EXPECT_TRUE(gfPixelNear(*render(shape.get(), true), 15, 10, {0, 0, 255, 255}));
}
