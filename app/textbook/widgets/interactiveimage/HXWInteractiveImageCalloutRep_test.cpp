#include "HXWInteractiveImageCalloutRep.h"

#include "HXWInteractiveImageCalloutLayout.h"
#include "HXWInteractiveImagePageTesting.h"
#include "HXWInteractiveImageWidgetController.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXShapeLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Rep = HXWInteractiveImageCalloutRep;

void expectColour(const Ref<GFColor>& c, double r, double g, double b, const char* what) {
    ASSERT_TRUE(c) << what;
    EXPECT_TRUE(c->isEqualToColor(GFColor::makeRGB(r, g, b, 1).get(), 1e-6)) << what << ": " << c->description();
}

class HXWInteractiveImageCalloutRepTest : public hxwtest::InteractiveImageOnPageTest {
protected:
    RVDInteractiveCanvasController* overlay() { return stage()->scrollContainerICC(); }
    Rep* placardRep(uint64_t index) {
        HXWInteractiveImageCalloutLayout* placard = layout->calloutLayoutForCallout(info->calloutAtIndex(index));
        return placard ? dynamic_cast<Rep*>(overlay()->canvas()->repForLayout(placard)) : nullptr;
    }
    void settle() {
        driver->wait(1);
        OBTestPump::drain();
        icc->layoutIfNeeded();
        overlay()->layoutIfNeeded();
    }
    // The stage in views, as the page shows it once it has laid out.
    void showInViews() {
        ASSERT_TRUE(showQuadrants());
        settle();
        ASSERT_TRUE(stage()->view()) << "the page asked for the stage's view";
    }
    // A placard's centre in the window: the stage sits at the page's top left, its overlay unzoomed.
    GFPoint centreOf(Rep* r) {
        const GFRect f = r->frameInUnscaledCanvas();
        return {GFRectGetMidX(f), GFRectGetMidY(f)};
    }
};

}  // namespace

// The placard's fill for each state, flat (both stops the same); the delayed opening sits in the last 0.225 s
// of a move, for a selected placard with a description only.
TEST(HXWInteractiveImageCalloutRepTables, FillsAndTheDelayedOpening) {
    struct Fill { bool highlighted, titleOnly, selected; double r, g, b; } fills[] = {
        {true, true, false, 0, 100.0 / 255, 209.0 / 255},  {true, true, true, 0, 100.0 / 255, 209.0 / 255},
        {true, false, true, 217.0 / 255, 217.0 / 255, 217.0 / 255}, {false, true, true, 0, 122.0 / 255, 1},
        {false, true, false, 1, 1, 1},  {false, false, true, 1, 1, 1},
    };
    for (const Fill& f : fills) {
        const std::string what = std::string(f.highlighted ? "highlighted" : "plain") + (f.titleOnly ? " title only" : " full") +
                                 (f.selected ? " selected" : "");
        expectColour(Rep::placardColor(f.highlighted, f.titleOnly, f.selected), f.r, f.g, f.b, what.c_str());
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Growth { bool titleOnly, selected, animating; double d; Rep::Window expected; } growths[] = {
        {false, true, true, 0.5, {0.275, 0.225}}, {false, true, true, 1, {0.775, 0.225}},
        {false, true, true, 0.2, {0, 0.2}},  // a move shorter than the window: all of it
        {true, true, true, 0.5, {}},  {false, false, true, 0.5, {}}, {false, true, false, 0.5, {}},
        {false, true, true, 0, {}},   {false, true, true, nan, {}},
    };
    for (const Growth& g : growths) {
        const Rep::Window w = Rep::delayedGrowth(g.titleOnly, g.selected, g.animating, g.d);
        EXPECT_NEAR(w.begin, g.expected.begin, 1e-9) << g.d;
        EXPECT_NEAR(w.duration, g.expected.duration, 1e-9) << g.d;
    }
}

// The leader line stops at the circle's edge; points that coincide give a line of no length and no direction,
// every value finite.
TEST(HXWInteractiveImageCalloutRepTables, TheLineStopsAtTheCircle) {
    const Rep::LineGeometry g = Rep::lineGeometry({0, 0}, {30, 40}, {0, 0}, {3, 4}, 4);
    EXPECT_NEAR(g.end.x, 30 - 4 * 0.6, 1e-9);
    EXPECT_NEAR(g.end.y, 40 - 4 * 0.8, 1e-9);
    EXPECT_NEAR(g.length, 46, 1e-9);
    EXPECT_NEAR(g.angle, std::atan2(0.8, 0.6), 1e-9);
    const Rep::LineGeometry same = Rep::lineGeometry({10, 10}, {10, 10}, {5, 5}, {5, 5}, 4);
    EXPECT_EQ(same.end, (GFPoint{10, 10}));
    EXPECT_EQ(same.length, 0);
    EXPECT_TRUE(std::isfinite(same.angle));
}

// On the stage: the layout names the rep, which draws the placard over its background rectangle with the five
// layers back to front under the text; line and circle scale with the overlay (at 2: radius 8, width 4).
TEST_F(HXWInteractiveImageCalloutRepTest, ThePlacardDrawsUnderItsTextAndScalesWithTheOverlay) {
    ASSERT_TRUE(showQuadrants());
    overlay()->layoutIfNeeded();
    Rep* r = placardRep(1);
    ASSERT_TRUE(r) << "the placard's layout names its rep";
    EXPECT_TRUE(obConformsToProtocol(r, "RVDGestureTarget"));
    EXPECT_TRUE(obConformsToProtocol(rep, "HXWInteractiveImageCalloutHosting"));
    const std::vector<Ref<UXLayer>>& layers = r->layer()->sublayers();
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0].get(), r->targetShadow());
    EXPECT_EQ(layers[1].get(), r->lineShadow());
    EXPECT_EQ(layers[2].get(), static_cast<UXLayer*>(r->line()));
    EXPECT_EQ(layers[3].get(), static_cast<UXLayer*>(r->shadowLayer()));
    EXPECT_EQ(layers[4].get(), static_cast<UXLayer*>(r->gradientLayer()));
    EXPECT_EQ(r->gradientLayer()->frame(), r->calloutLayout()->backgroundRect());
    EXPECT_EQ(r->gradientLayer()->cornerRadius(), Rep::kCornerRadius);
    EXPECT_EQ(r->gradientLayer()->borderWidth(), Rep::kBorderWidth);
    EXPECT_EQ(r->containerLayer()->superlayer(), overlay()->canvas()->canvasLayer()) << "the placard shows in its container";
    // Closed, its text is cut to the title: the stack's container clips to the box (the overlay at scale 1).
    ASSERT_EQ(r->childReps().size(), 1u);
    RVDRep* stack = r->childReps().front().get();
    auto* clip = dynamic_cast<UXLayer*>(dynamic_cast<OBObject*>(RVDLayerAndSubviewHostOfRep(stack)));
    ASSERT_TRUE(clip) << "the text shows in a container of its own";
    EXPECT_EQ(clip, r->containerLayerForRep(stack));
    EXPECT_TRUE(clip->masksToBounds());
    EXPECT_NEAR(clip->bounds().size.height, r->calloutLayout()->backgroundRectTitleOnly().size.height, 1e-6);

    // The circle ends the line at the target, which the stage puts on the overlay.
    const GFPoint target = r->convertNaturalPointFromUnscaledCanvas(rep->convertContentPointToUnscaledOverlayPoint(info->calloutAtIndex(1)->targetPoint()));
    ASSERT_TRUE(r->line()->path());
    const GFRect bounds = r->line()->path()->pathBoundingBox();
    EXPECT_NEAR(GFRectGetMaxY(bounds), target.y + Rep::kCircleRadius, 1e-6);
    EXPECT_EQ(r->targetShadow()->position(), target);

    for (double v : {1.0, 2.0}) {
        stage()->setNaturalFrame_scale(stage()->naturalFrame(), v);
        overlay()->layoutIfNeeded();
        ASSERT_DOUBLE_EQ(overlay()->canvas()->viewScale(), v);
        // What the layer holds is in points of the overlay, scaled by it on its way to the screen.
        const double onScreen = r->layer()->affineTransform().a;
        EXPECT_NEAR(Rep::kCircleRadius * onScreen, 4 * v, 1e-6) << "the circle's radius at " << v;
        EXPECT_NEAR(r->line()->lineWidth() * onScreen, 2 * v, 1e-6) << "the line's width at " << v;
    }
}

// A move of 0.5 s to a placard's viewport opens it (it has a description) in the last 0.225 s, and the line
// follows the zoom; hiding the callouts fades the placard with its text over 0.25 s.
TEST_F(HXWInteractiveImageCalloutRepTest, AMoveOpensThePlacardLateAndTheLineFollowsTheZoom) {
    ASSERT_TRUE(showQuadrants());
    overlay()->layoutIfNeeded();
    Rep* r = placardRep(1);
    ASSERT_TRUE(r);
    const GFRect closed = r->gradientLayer()->bounds();
    rep->controller()->selectOption(1);
    overlay()->layoutIfNeeded();
    EXPECT_GT(r->gradientLayer()->bounds().size.height, closed.size.height) << "selected, it opens downwards";
    Ref<UXAnimation> open = r->gradientLayer()->animationForKey("bounds");
    ASSERT_TRUE(open);
    EXPECT_NEAR(open->beginTime() - r->gradientLayer()->localTime(), 0.275, 1e-6);
    EXPECT_NEAR(open->duration(), 0.225, 1e-9);
    ASSERT_FALSE(r->childReps().empty());
    UXLayer* text = r->containerLayerForRep(r->childReps().front().get());
    Ref<UXAnimation> reveal = text ? text->animationForKey("bounds") : nullptr;
    ASSERT_TRUE(reveal) << "the description is revealed with the box";
    EXPECT_NEAR(reveal->beginTime() - text->localTime(), 0.275, 1e-6);
    EXPECT_NEAR(text->bounds().size.height, r->gradientLayer()->bounds().size.height, 1e-6);
    Ref<UXAnimation> path = r->line()->animationForKey("path");
    ASSERT_TRUE(path) << "the line moves with the zoom";
    EXPECT_NEAR(path->duration(), 0.5, 1e-9);
    settle();
    EXPECT_FALSE(r->gradientLayer()->hasAnimations());

    rep->setCalloutsVisible_animated(false, true);
    EXPECT_FLOAT_EQ(r->containerLayer()->opacity(), 0);
    Ref<UXAnimation> fade = r->containerLayer()->animationForKey("opacity");
    ASSERT_TRUE(fade);
    EXPECT_NEAR(fade->duration(), Rep::kOpacityDuration, 1e-9);
    settle();
    rep->setCalloutsVisible_animated(true, false);
    EXPECT_FLOAT_EQ(r->containerLayer()->opacity(), 1);
    EXPECT_FALSE(r->containerLayer()->hasAnimations());
}

// A finger on a placard highlights it; slid off it lets go, slid back it highlights again, and lifted there it
// opens the placard's viewport. Lifted off the placard it selects nothing.
TEST_F(HXWInteractiveImageCalloutRepTest, APressSlidOffAndBackSelectsThePlacard) {
    showInViews();
    Rep* r = placardRep(2);
    ASSERT_TRUE(r);
    HXWInteractiveImageCalloutLayout* placard = r->calloutLayout();
    const GFPoint on = centreOf(r), off{on.x, on.y + 150};

    size_t finger = driver->touchDown(on);
    driver->wait(0.05);
    EXPECT_TRUE(placard->highlighted()) << "pressed";
    EXPECT_EQ(r->gradientLayer()->colors().array().size(), 2u);
    driver->touchMove(finger, off);
    driver->wait(0.05);
    EXPECT_FALSE(placard->highlighted()) << "slid off";
    driver->touchMove(finger, on);
    driver->wait(0.05);
    EXPECT_TRUE(placard->highlighted()) << "slid back";
    driver->touchUp(finger);
    settle();
    EXPECT_FALSE(placard->highlighted());
    EXPECT_EQ(rep->viewportIndex(), 2u) << "released on the placard";

    rep->controller()->selectOption_force_animated(0, true, false);
    settle();
    r = placardRep(2);
    ASSERT_TRUE(r);
    finger = driver->touchDown(centreOf(r));
    driver->wait(0.05);
    driver->touchMove(finger, off);
    driver->wait(0.05);
    driver->touchUp(finger);
    settle();
    EXPECT_EQ(rep->viewportIndex(), 0u) << "released off the placard";
}

// The widget knows its placards' reps; a placard pressed during a move is ignored, and once the move is over the
// next press works; the selected placard pressed again goes back to the whole picture.
TEST_F(HXWInteractiveImageCalloutRepTest, APressDuringAMoveIsIgnored) {
    ASSERT_TRUE(showQuadrants());
    overlay()->layoutIfNeeded();
    EXPECT_EQ(rep->calloutReps().size(), 3u);
    rep->interactiveImageCalloutPressed(placardRep(1));
    driver->wait(0.2);
    rep->interactiveImageCalloutPressed(placardRep(2));
    settle();
    EXPECT_EQ(rep->viewportIndex(), 1u) << "the second press came during the move";
    rep->interactiveImageCalloutPressed(placardRep(2));
    settle();
    EXPECT_EQ(rep->viewportIndex(), 2u);
    rep->interactiveImageCalloutPressed(placardRep(2));
    settle();
    EXPECT_EQ(rep->viewportIndex(), 0u) << "the shown placard pressed again";
}
