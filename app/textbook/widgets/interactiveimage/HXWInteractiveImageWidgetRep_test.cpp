#include "HXWInteractiveImageWidgetRep.h"

#include "HXWInteractiveImageCalloutLayout.h"
#include "HXWInteractiveImageCalloutStyleProvider.h"
#include "HXWInteractiveImagePageTesting.h"
#include "HXWInteractiveImageRadioPanelLayout.h"
#include "HXWInteractiveImageRadioPanelRep.h"
#include "HXWInteractiveImageSidebarLayout.h"
#include "HXWInteractiveImageWidgetController.h"

#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class HXWInteractiveImageWidgetRepTest : public hxwtest::InteractiveImageOnPageTest {
protected:
    void tapNext() { tapAndSettle({385, 322}); }
    void tapPrevious() { tapAndSettle({15, 322}); }
    void tapAndSettle(GFPoint p) {
        driver->tap(p);
        driver->wait(1);
        OBTestPump::drain();
        icc->layoutIfNeeded();
    }
    void expectOffset(GFPoint expected, const char* what) {
        EXPECT_NEAR(stage()->contentOffset().x, expected.x, 1e-6) << what;
        EXPECT_NEAR(stage()->contentOffset().y, expected.y, 1e-6) << what;
    }
};

}  // namespace

// The strip's arrows step through the viewports and wrap at both ends; a tap on the picture goes back to the
// whole of it. Each move puts the stage at the viewport's zoom and offset.
TEST_F(HXWInteractiveImageWidgetRepTest, TheStripsArrowsWrapAndATapOnThePictureGoesBackToTheWhole) {
    ASSERT_TRUE(showQuadrants());
    ASSERT_TRUE(stage());
    EXPECT_EQ(rep->viewportIndex(), 0u);
    EXPECT_DOUBLE_EQ(stageScale(), 1);
    ASSERT_TRUE(rep->controller()->transportControlsRep()) << "the strip's rep is wired to the controller";

    tapNext();
    EXPECT_EQ(rep->viewportIndex(), 1u);
    EXPECT_DOUBLE_EQ(stageScale(), 2);
    expectOffset({0, 0}, "top left quadrant");
    EXPECT_EQ(rep->calloutInfoForDisplay(), info->calloutAtIndex(1));
    EXPECT_TRUE(layout->calloutLayoutForCallout(info->calloutAtIndex(1))->selected());

    tapNext();
    expectOffset({400, 0}, "top right quadrant");
    tapPrevious();
    tapPrevious();
    EXPECT_EQ(rep->viewportIndex(), 0u);
    tapPrevious();
    EXPECT_EQ(rep->viewportIndex(), 3u) << "previous from the whole picture wraps to the last";
    tapNext();
    EXPECT_EQ(rep->viewportIndex(), 0u) << "next from the last wraps to the whole picture";

    tapNext();
    ASSERT_EQ(rep->viewportIndex(), 1u);
    tapAndSettle({200, 150});
    EXPECT_EQ(rep->viewportIndex(), 0u);
    EXPECT_DOUBLE_EQ(stageScale(), 1);
}

// The navigation commands wrap the same way; a number past the viewports goes to the whole picture.
TEST_F(HXWInteractiveImageWidgetRepTest, NavigationCommandsWrap) {
    auto callouts = quadrants(context.get());
    callouts.push_back(hxwTestCallout(context.get(), 3, {10, 10}, {{220, 170}, {100, 50}}, {300, 225}, "Fourth"));
    ASSERT_TRUE(show(hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, callouts)));
    ASSERT_EQ(info->calloutCount(), 5u);
    struct Step {
        const char* command;
        uint64_t number, expected;
    } steps[] = {{"number", 4, 4}, {"next", 0, 0}, {"previous", 0, 4}, {"number", 7, 0}, {"number", 2, 2}, {"next", 0, 3}};
    for (const Step& s : steps) {
        if (std::string(s.command) == "next") rep->handleNavigateNextCommand();
        else if (std::string(s.command) == "previous") rep->handleNavigatePreviousCommand();
        else rep->handleNavigateCommandWithNumber(s.number);
        driver->wait(0.6);  // with views the move animates
        EXPECT_EQ(rep->viewportIndex(), s.expected) << s.command << " " << s.number;
    }
}

// With views, a move animates over half a second on the clock; a request during it is dropped, the next after
// it works. The placards keep their size while the stage zooms, placed through the stage's conversions.
TEST_F(HXWInteractiveImageWidgetRepTest, ARequestDuringAnAnimatedMoveIsDroppedAndPlacardsKeepTheirSize) {
    ASSERT_TRUE(showQuadrants());
    std::vector<Ref<UXView>> views;
    rep->addChildViewsToArray(&views);
    ASSERT_EQ(views.size(), 1u);
    window->addSubview(views[0].get());
    HXWInteractiveImageCalloutInfo* second = info->calloutAtIndex(2);
    HXWInteractiveImageCalloutLayout* placard = layout->calloutLayoutForCallout(second);
    ASSERT_TRUE(placard);
    stage()->scrollContainerICC()->layoutIfNeeded();
    const GFSize before = placard->geometry()->frame().size;

    rep->controller()->selectOption(1);
    EXPECT_FALSE(rep->userInteractionEnabled());
    driver->wait(0.2);
    rep->controller()->selectOption(2);  // dropped: the move is running
    driver->wait(0.5);
    OBTestPump::drain();
    EXPECT_EQ(rep->viewportIndex(), 1u);
    EXPECT_TRUE(rep->userInteractionEnabled());
    EXPECT_DOUBLE_EQ(stage()->scrollContentICC()->viewScale(), 2);

    stage()->scrollContainerICC()->layoutIfNeeded();
    const GFRect after = placard->geometry()->frame();
    EXPECT_EQ(after.size.width, before.width) << "the placard does not zoom with the picture";
    const GFPoint anchor = stage()->unscaledContainerPointFromUnscaledContentPoint(second->placardFixedPoint());
    EXPECT_NEAR(GFRectGetMidX(after), anchor.x, 0.5);
    EXPECT_NEAR(anchor.x, second->placardFixedPoint().x * 2 - 0, 1e-6);

    rep->controller()->selectOption(2);
    driver->wait(0.6);
    OBTestPump::drain();
    EXPECT_EQ(rep->viewportIndex(), 2u);
}

// A zoomed viewport pans over the picture and every placard with a 30-point margin on each side a placard
// sticks out of the picture; content smaller than the stage stays centred.
TEST_F(HXWInteractiveImageWidgetRepTest, ScrollInsetsLeaveAMarginWherePlacardsStickOut) {
    struct Case {
        GFRect box;
        double scale;
        GFEdgeInsets expected;
    } cases[] = {
        {{{20, 20}, {100, 50}}, 1, {0, 0, 0, 0}},          // inside the picture: no margin
        {{{-40, 20}, {100, 50}}, 1, {0, 70, 0, 0}},        // out on the left only: 40 and the margin
        {{{150, 125}, {100, 50}}, 0.5, {75, 100, 75, 100}},  // smaller than the stage: centred
    };
    for (const Case& c : cases) {
        Ref<RVPObjectContext> ctx = RVPObjectContext::make();
        auto callout = hxwTestCallout(ctx.get(), 2, {0, 0}, c.box, {200, 150});
        // The placard is centred on the line's start, the box's middle.
        ASSERT_TRUE(show(hxwTestInteractiveImage(ctx.get(), {400, 300}, {{0, 0}, {400, 300}}, {callout})));
        const GFEdgeInsets in = rep->p_insetsWithViewScale_viewportBounds(c.scale, {{0, 0}, {400, 300}});
        EXPECT_NEAR(in.top, c.expected.top, 1e-6) << c.box.origin.x << " at " << c.scale;
        EXPECT_NEAR(in.left, c.expected.left, 1e-6) << c.box.origin.x << " at " << c.scale;
        EXPECT_NEAR(in.bottom, c.expected.bottom, 1e-6) << c.box.origin.x << " at " << c.scale;
        EXPECT_NEAR(in.right, c.expected.right, 1e-6) << c.box.origin.x << " at " << c.scale;
    }
}

// The sidebar shows the selected callout: on the stage's left edge while one is selected, off it otherwise.
TEST_F(HXWInteractiveImageWidgetRepTest, TheSidebarFollowsTheSelectedCallout) {
    ASSERT_TRUE(showQuadrants(true));
    HXWInteractiveImageSidebarLayout* sidebar = layout->sidebarLayout();
    ASSERT_TRUE(sidebar);
    EXPECT_DOUBLE_EQ(info->sidebarWidth(), 100) << "no width given: a quarter of the stage";
    EXPECT_EQ(layout->infosForContainer().size(), 2u);
    stage()->scrollContainerICC()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(sidebar->geometry()->frame().origin.x, -100);
    EXPECT_TRUE(layout->calloutLayoutForCallout(info->calloutAtIndex(1))->titleOnly());

    tapNext();
    stage()->scrollContainerICC()->layoutIfNeeded();
    EXPECT_EQ(sidebar->currentCallout(), info->calloutAtIndex(1));
    EXPECT_EQ(sidebar->previousCallout(), nullptr) << "a move at once clears the previous callout";
    EXPECT_EQ(sidebar->geometry()->frame(), (GFRect{{0, 0}, {100, 300}}));
    HXWInteractiveImageCalloutStyleProvider* style = layout->calloutLayoutForCallout(info->calloutAtIndex(1))->styleProvider();
    ASSERT_TRUE(style) << "a title-only placard's title takes the placard's styles";
    EXPECT_TRUE(style->selected());
    tapNext();
    EXPECT_EQ(sidebar->currentCallout(), info->calloutAtIndex(2));
    rep->setCalloutsVisible_animated(false, false);
    stage()->scrollContainerICC()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(sidebar->geometry()->frame().origin.x, -100) << "hidden on the page: off the stage";
}

// Sidebar widths as authored: none or not finite is a quarter of the stage, wider than the stage is the stage.
TEST_F(HXWInteractiveImageWidgetRepTest, SidebarWidthsAreWrittenBackWithinTheStage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double authored, expected;
    } cases[] = {{0, 100}, {-5, 100}, {nan, 100}, {600, 400}, {120, 120}};
    for (const Case& c : cases) {
        Ref<HXWInteractiveImageWidgetInfo> i =
            hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, quadrants(context.get()), true);
        i->setSidebarWidth(c.authored);
        ASSERT_TRUE(show(i));
        EXPECT_DOUBLE_EQ(info->sidebarWidth(), c.expected) << c.authored;
        EXPECT_EQ(layout->sidebarFrame().size, (GFSize{c.expected, 300}));
    }
}

// Hostile scales and offsets from a book move the stage to finite places, and the conversions stay finite.
TEST_F(HXWInteractiveImageWidgetRepTest, HostileViewportsMoveTheStageToFinitePlaces) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> callouts{
        hxwTestCallout(context.get(), nan, {inf, nan}, {{20, 20}, {100, 50}}, {100, 75}),
        hxwTestCallout(context.get(), 0, {-inf, 1e308}, {{220, 20}, {100, 50}}, {300, 75}),
        hxwTestCallout(context.get(), -2, {1, 1}, {{20, 170}, {100, 50}}, {100, 225}),
        hxwTestCallout(context.get(), 1, {0, 0}, {{-1e308, 1e308}, {100, 50}}, {1e308, -1e308})};
    ASSERT_TRUE(show(hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, callouts)));
    for (uint64_t i = 4; i >= 1; --i) {
        rep->controller()->selectOption_force_animated(i, true, false);
        EXPECT_DOUBLE_EQ(stageScale(), 1) << i;
        EXPECT_TRUE(std::isfinite(stage()->contentOffset().x) && std::isfinite(stage()->contentOffset().y)) << i;
        const GFPoint p = stage()->unscaledContainerPointFromUnscaledContentPoint({100, 100});
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
        for (HXWInteractiveImageCalloutLayout* placard : layout->calloutLayouts()) {
            placard->validate();
            const GFRect f = placard->geometry()->frame();
            EXPECT_TRUE(std::isfinite(f.origin.x) && std::isfinite(f.origin.y) && std::isfinite(f.size.width)) << i;
        }
        const GFRect b = stage()->layer()->bounds();
        EXPECT_TRUE(std::isfinite(b.origin.x) && std::isfinite(b.size.width)) << i;
    }
}

// While the page scrolls the stage is rasterised; a colour fill is the stage's background, a clear one none.
TEST_F(HXWInteractiveImageWidgetRepTest, TheStageIsRasterisedWhileThePageScrollsAndFilledByItsColour) {
    Ref<HXWInteractiveImageWidgetInfo> i = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, quadrants(context.get()));
    i->setBackgroundFill(RVDColorFill::colorWithColor(RVUColor::colorWithGFColor(GFColor::makeRGB(1, 0, 0)).get()));
    ASSERT_TRUE(show(i));
    // Layers until the page asks for views, then the stage's view.
    UXLayer* clip = stage()->containerClippingLayerHost() ? stage()->containerClippingLayerHost()->layer() : stage()->view()->layer();
    rep->viewScrollWillChange();
    EXPECT_TRUE(clip->shouldRasterize());
    rep->viewScrollingEnded();
    EXPECT_FALSE(clip->shouldRasterize());
    ASSERT_TRUE(rep->stageBackgroundLayer());
    ASSERT_TRUE(rep->stageBackgroundLayer()->backgroundColor());
    EXPECT_DOUBLE_EQ(rep->stageBackgroundLayer()->backgroundColor()->alpha(), 1);
    EXPECT_EQ(rep->stageBackgroundLayer()->bounds().size, (GFSize{400, 300}));

    i->setBackgroundFill(RVDColorFill::colorWithColor(RVUColor::colorWithGFColor(GFColor::makeRGB(1, 0, 0, 0)).get()));
    rep->updateFromLayout();
    EXPECT_FALSE(rep->stageBackgroundLayer()->backgroundColor());
}

// Once the page shows the stage's view, a tap on the picture still goes back to the whole of it.
TEST_F(HXWInteractiveImageWidgetRepTest, ATapOnTheStagesViewGoesBackToTheWhole) {
    ASSERT_TRUE(showQuadrants());
    driver->wait(0.1);
    OBTestPump::drain();
    icc->layoutIfNeeded();
    ASSERT_TRUE(stage()->view()) << "the page asked for the stage's view";
    ASSERT_TRUE(stage()->view()->superview());
    tapNext();
    ASSERT_EQ(rep->viewportIndex(), 1u);
    tapAndSettle({200, 150});
    EXPECT_EQ(rep->viewportIndex(), 0u);
}

// A placard's rep pressed opens its callout; pressed again while shown, the whole picture comes back.
TEST_F(HXWInteractiveImageWidgetRepTest, APressedPlacardOpensItsCalloutAndClosesItAgain) {
    ASSERT_TRUE(showQuadrants());
    RVDInteractiveCanvasController* overlay = stage()->scrollContainerICC();
    overlay->layoutIfNeeded();
    HXWInteractiveImageCalloutLayout* placard = layout->calloutLayoutForCallout(info->calloutAtIndex(2));
    ASSERT_TRUE(placard);
    // The placard's own rep comes with its drawing; a plain rep of its layout stands in.
    Ref<HXContainerRep> placardRep = HXContainerRep::make();
    placardRep->initWithLayout_canvas(placard, overlay->canvas());
    rep->interactiveImageCalloutPressed(placardRep.get());
    driver->wait(0.6);
    EXPECT_EQ(rep->viewportIndex(), 2u);
    rep->interactiveImageCalloutPressed(placardRep.get());
    driver->wait(0.6);
    EXPECT_EQ(rep->viewportIndex(), 0u);
    rep->interactiveImageCalloutPressed(rep);  // not a placard's rep: nothing
    EXPECT_EQ(rep->viewportIndex(), 0u);
}

namespace {
// A page canvas's delegate that names extra gesture targets.
class TExtraTargets : public OBObject {
public:
    std::vector<Ref<OBObject>> targets(OBObject*, OBObject*) { return {marker}; }
    Ref<OBObject> marker = adopt(new OBObject());
};
}  // namespace

// The stage's extra gesture targets are the page's: its canvas delegate's, when it names any.
TEST_F(HXWInteractiveImageWidgetRepTest, TheStagesExtraGestureTargetsAreThePages) {
    static const bool registered = [] {
        OBRegistry::shared().def<TExtraTargets, OBObject>("TInteractiveImageExtraTargets")
            .exposed("additionalGestureTargetsForInteractiveCanvasController:gesture:", &TExtraTargets::targets);
        return true;
    }();
    (void)registered;
    ASSERT_TRUE(showQuadrants());
    const OBSel sel = obSel("additionalGestureTargetsForZoomableCanvasController:gesture:");
    using Targets = std::vector<Ref<OBObject>>;
    EXPECT_TRUE((obSend<Targets>(rep, sel, static_cast<OBObject*>(stage()), static_cast<OBObject*>(nullptr)).empty())) << "none";
    Ref<TExtraTargets> extra = adopt(new TExtraTargets());
    OBObject* was = icc->delegate();
    icc->setDelegate(extra.get());
    const Targets got = obSend<Targets>(rep, sel, static_cast<OBObject*>(stage()), static_cast<OBObject*>(nullptr));
    icc->setDelegate(was);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front(), extra->marker);
}
