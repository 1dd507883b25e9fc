/*
 * Checks how a shape view's fill and stroke follow the view's tint, through the public setters and
 * getters. The first test moves the tint with the fill flag on and then off; the second turns on
 * the stroke flag and strips the tint's alpha. Both need the view's layer to be a shape layer,
 * which the first asserts before anything else.
 */
#include "app/mediacore/views/FLShapeView.h"

#include "platform/ui/UXColor.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

class FLShapeViewTest : public UXToolkitTest {};

TEST_F(FLShapeViewTest, FillFollowsTintUntilTheFlagIsTurnedOff) {
    Ref<FLShapeView> view = UXView::makeWithFrame<FLShapeView>({{0, 0}, {10, 10}});
    ASSERT_NE(dynamic_cast<UXShapeLayer*>(view->layer()), nullptr);
    view->setTintColor(UXColor::redColor());
    view->setFillColorUsesTintColor(true);
    EXPECT_TRUE(view->fillColor()->isEqual(UXColor::redColor().get()));
    EXPECT_FALSE(view->strokeColor());

    view->setTintColor(UXColor::blueColor());
    EXPECT_TRUE(view->fillColor()->isEqual(UXColor::blueColor().get()));

    // Turning the flag off freezes the last colour: blue stays although the tint then becomes
    // green.
    view->setFillColorUsesTintColor(false);
    view->setTintColor(UXColor::greenColor());
    EXPECT_TRUE(view->fillColor()->isEqual(UXColor::blueColor().get()));
}

TEST_F(FLShapeViewTest, IgnoringTintAlphaMakesBothFollowingColoursOpaque) {
    Ref<FLShapeView> view = UXView::makeWithFrame<FLShapeView>({{0, 0}, {10, 10}});
    // A new view's fill may be null, so the later check compares presence first and colour second.
    Ref<UXColor> fill = view->fillColor();
    view->setTintColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 0.5));
    view->setStrokeColorUsesTintColor(true);
    EXPECT_DOUBLE_EQ(view->strokeColor()->gfColor()->alpha(), 0.5);
    view->setIgnoresTintColorAlpha(true);
    EXPECT_DOUBLE_EQ(view->strokeColor()->gfColor()->alpha(), 1);
    EXPECT_EQ(bool(view->fillColor()), bool(fill));  // its flag is off: untouched
    if (fill) {
        EXPECT_TRUE(view->fillColor()->isEqual(fill.get()));
    }
    view->setLineWidth(3);
    EXPECT_DOUBLE_EQ(view->shapeLayer()->lineWidth(), 3);
}
