/*
 * Tests guided panning from its parts up to real touches. The first tests cover interpolation
 * between content locations and timing along a path animation. The fixture tests then put a
 * controller in a window with a recording guide: one drives the pan through the controller's own
 * calls, one through simulated drags, and both compare the order of the guide's calls and the
 * location shown. The last checks how a requested centre is clamped to the content.
 */
#include "RVDPanGuide.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

namespace {

// Follows the finger vertically at half speed and, at release, glides 0.5 s to a fixed place.
class TPanGuide : public OBObject, public RVDPanGuide {
public:
    // Keeps the centre, not the touched point, because later locations are offsets from what was
    // shown at the start.
    void guidedPanWillBeginAtPoint_withCenterPoint(GFPoint, GFPoint centre) override {
        calls.push_back("willBegin");
        start = centre;
    }
    Ref<RVDContentLocation> contentLocationForMovement_velocity_placement_currentLocation(GFPoint movement, GFPoint,
                                                                                         int32_t* placement,
                                                                                         RVDContentLocation*) override {
        calls.push_back("location");
        *placement = kRVDContentPlacementCenter;
        // Movement is counted from the pan's start, so it is applied to start and not to the
        // current location. From y 600, a movement of -100 gives 650 and one of -200 gives 700.
        return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({start.x, start.y - movement.y / 2}, 1);
    }
    void guidedPanDidPanWithContentLocation(RVDContentLocation*) override { calls.push_back("didPan"); }
    Ref<OBObject> completionAnimationFromContentLocation_movement_velocity(RVDContentLocation* from, GFPoint, GFPoint) override {
        calls.push_back("completion");
        // Starts at the location given at release, so the glide continues without a jump. Key
        // times 0 and 1 span the whole 0.5 s.
        return RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration(
            {Ref<RVDContentLocation>(from), RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({150, 900}, 1)},
            {0, 1}, {}, 0.5);
    }
    void guidedPanDidFinishCompletionAnimation() override { calls.push_back("didFinish"); }
    void guidedPanDidEnd() override { calls.push_back("didEnd"); }
    // Names of the calls in the order they arrive, which the tests compare with the expected
    // sequence.
    std::vector<std::string> calls;
    GFPoint start{};
};

GFPoint pointOf(const Ref<RVDContentLocation>& l) { return l->unscaledPoint(); }

}  // namespace

TEST(RVDPanGuide, ContentLocationsInterpolateBeyondTheirEnds) {
    auto a = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({0, 0}, 1);
    auto b = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({100, 50}, 4);
    struct Case { double fraction; GFPoint point; double scale; };
    // Points interpolate linearly but scales by ratio: from 1 to 4 the scale is 4 to the power of
    // the fraction, so 0.5 gives 2, 1.5 gives 8 and -0.5 gives 0.5. Fractions outside 0 to 1
    // extrapolate.
    for (const Case& c : {Case{0, {0, 0}, 1}, Case{0.5, {50, 25}, 2}, Case{1, {100, 50}, 4}, Case{1.5, {150, 75}, 8},
                          Case{-0.5, {-50, -25}, 0.5}}) {
        auto l = a->contentLocationByInterpolatingToContentLocation_fraction(b.get(), c.fraction);
        EXPECT_NEAR(l->unscaledPoint().x, c.point.x, 1e-9) << c.fraction;
        EXPECT_NEAR(l->unscaledPoint().y, c.point.y, 1e-9) << c.fraction;
        EXPECT_NEAR(l->viewScale(), c.scale, 1e-9) << c.fraction;
    }
    // A scale that is not a number falls back to 1.
    EXPECT_DOUBLE_EQ(RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({1, 1}, NAN)->viewScale(), 1);
}

TEST(RVDPanGuide, PathAnimationsStandAtTheirKeyTimesAndEaseBetween) {
    auto at = [](double x) { return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({x, 0}, 1); };
    // Over 2 s the key times 0, 0.25 and 1 fall at 0, 0.5 and 2 s. An empty list of timing
    // functions means linear steps.
    auto linear = RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration(
        {at(0), at(100), at(200)}, {0, 0.25, 1}, {}, 2);
    ASSERT_TRUE(linear);
    struct Case { double seconds, x; };
    // At 1.25 s the fraction is 0.625, halfway from 0.25 to 1, hence 150. Times before the start
    // or past the end hold the first or last location.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{0.25, 50}, Case{0.5, 100}, Case{1.25, 150}, Case{2, 200}, Case{9, 200}})
        EXPECT_NEAR(pointOf(linear->contentLocationAtTime(c.seconds)).x, c.x, 1e-9) << c.seconds;
    auto eased = RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration(
        {at(0), at(100)}, {0, 1}, {UXMediaTimingFunction::functionWithName("easeIn")}, 1);
    // Easing in starts slowly, so at half the time less than half the way is covered.
    EXPECT_LT(pointOf(eased->contentLocationAtTime(0.5)).x, 50);
    // Captures the assertions that the two refused animations below raise, so they can be checked.
    OBAssertionCapture capture;
    // Key times that run backwards are refused with null, as is a duration that is not a number on
    // the next line.
    EXPECT_EQ(RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration({at(0), at(1)}, {0.5, 0.2}, {}, 1), nullptr);
    EXPECT_EQ(RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration({at(0)}, {0}, {}, NAN), nullptr);
    EXPECT_TRUE(capture.contains("a path animation needs locations"));
}

// A controller in a window showing a page of 300 by 1200 points.
class RVDPanGuideTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({300, 400});
        icc = RVDInteractiveCanvasController::make();
        icc->scrollView()->setFrame({{0, 0}, {300, 400}});
        window->addSubview(icc->scrollView());
        context = RVPObjectContext::make();
        // Four hundred points of window over 1200 of page leave offsets from 0 to 800, enough room
        // for the pans below.
        page = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 1200}), nullptr,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, {300, 1200}));
        icc->setInfosToDisplay({page});
        OBTestPump::drain();
    }
    void TearDown() override {
        // The controller is torn down while the toolkit's test environment is still up.
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVPObjectContext> context;
    Ref<RVDShapeInfo> page;
};

TEST_F(RVDPanGuideTest, APanDrivesTheGuideInOrderAndItsCompletionRunsOnTheMediaClock) {
    auto guide = make<TPanGuide>();
    icc->setPanGuide(guide.get());
    icc->setContentOffset({0, 400});  // centre (150, 600)

    icc->beginGuidedPanAtBoundsPoint({150, 200});
    // Half of the 100 points is added to the starting centre at 600, which gives 650.
    icc->moveGuidedPanBy_velocity({0, -100}, {0, -300});
    EXPECT_NEAR(pointOf(icc->currentContentLocation()).y, 650, 1e-9);
    // The total movement so far, not a further step: 600 plus half of 200 is 700, where adding to
    // 650 would give 750.
    icc->moveGuidedPanBy_velocity({0, -200}, {0, -300});
    EXPECT_NEAR(pointOf(icc->currentContentLocation()).y, 700, 1e-9);
    icc->endGuidedPanWithMovement_velocity({0, -200}, {0, -300});
    EXPECT_TRUE(icc->isRunningPanCompletion());

    // Halfway through the glide from (150, 700) to (150, 900), then its end.
    auto driver = UXTouchDriver::driverForWindow(window.get());
    driver->wait(0.25);
    // The glide covers 200 points in 0.5 s, so the tolerance of 10 points allows for 25 ms of
    // timing.
    EXPECT_NEAR(pointOf(icc->currentContentLocation()).y, 800, 10);
    // Makes 0.65 s in all, past the 0.5 s glide.
    driver->wait(0.4);
    EXPECT_FALSE(icc->isRunningPanCompletion());
    EXPECT_NEAR(pointOf(icc->currentContentLocation()).y, 900, 1e-9);
    // Release asks for the completion without another location, and didEnd waits until the glide
    // has finished.
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"willBegin", "location", "didPan", "location", "didPan", "completion",
                                                      "didFinish", "didEnd"}));
}

TEST_F(RVDPanGuideTest, ADragOnTheCanvasDrivesTheGuideInsteadOfScrolling) {
    auto driver = UXTouchDriver::driverForWindow(window.get());
    // The recognizer is off until a guide is set, which leaves drags to the scroll view.
    EXPECT_FALSE(icc->guidedPanGestureRecognizer()->isEnabled());
    auto guide = make<TPanGuide>();
    icc->setPanGuide(guide.get());
    icc->setContentOffset({0, 400});  // centre (150, 600)

    // Up by 200 points: the guide follows at half speed, then glides to (150, 900).
    driver->pan({150, 300}, {150, 100}, 0.3, 10);
    // Checked right after release, before the clock moves on: 600 plus half of the 200 points
    // dragged.
    EXPECT_NEAR(pointOf(icc->currentContentLocation()).y, 700, 1e-6);
    EXPECT_TRUE(icc->isRunningPanCompletion());
    driver->wait(0.6);
    EXPECT_NEAR(pointOf(icc->currentContentLocation()).y, 900, 1e-9);
    // Six is the least a pan can record here: willBegin, one location and didPan pair, and the
    // three closing calls. How many pairs there are depends on the drag's steps.
    ASSERT_GE(guide->calls.size(), 6u);
    EXPECT_EQ(guide->calls.front(), "willBegin");
    // Stops short of the last three calls. With eight calls, i takes 1 and 3, and the closing ones
    // are at 5 to 7.
    for (size_t i = 1; i + 3 < guide->calls.size(); i += 2) {
        EXPECT_EQ(guide->calls[i], "location") << i;
        EXPECT_EQ(guide->calls[i + 1], "didPan") << i;
    }
    EXPECT_EQ(std::vector<std::string>(guide->calls.end() - 3, guide->calls.end()),
              (std::vector<std::string>{"completion", "didFinish", "didEnd"}));

    // Without a guide a drag scrolls the view as usual.
    icc->setPanGuide(nullptr);
    // Emptied so that a call found below can only have come after the guide was removed.
    guide->calls.clear();
    icc->setContentOffset({0, 400});
    driver->wait(1);
    driver->pan({150, 300}, {150, 200}, 0.3, 10);
    driver->wait(1);
    EXPECT_TRUE(guide->calls.empty());
    // Dragging up moves the content up, so the offset grows from 400.
    EXPECT_GT(icc->contentOffset().y, 400);
}

TEST_F(RVDPanGuideTest, ClampedCentresPutAPointAtTheScreensEdgeWithinTheContent) {
    // At scale 2 the 300 by 400 window shows 150 by 200 unscaled points of the 300 by 1200 page.
    struct Case { GFPoint point; int32_t placement; double scale; GFPoint centre; };
    const int32_t top = icc->screenTopContentPlacement(), bottom = icc->screenBottomContentPlacement();
    // Half the visible area is 75 by 100, so centres may range over x 75 to 225 and y 100 to 1100.
    // Top placement adds 100 to y and bottom subtracts it: 500 becomes 600 or 400. The point (10,
    // 1150) at the top asks for (10, 1250) and is clamped to (75, 1100). At scale 0.1 the window
    // shows 3000 by 4000 points, hence the middle (1500, 2000). With a scale that is not a number
    // the point comes back unchanged.
    for (const Case& c : {Case{{150, 500}, top, 2, {150, 600}}, Case{{150, 500}, bottom, 2, {150, 400}},
                          Case{{150, 500}, kRVDContentPlacementCenter, 2, {150, 500}},
                          Case{{10, 1150}, top, 2, {75, 1100}},       // past the content's end and left edge
                          Case{{290, 50}, bottom, 2, {225, 100}},     // before its start and past its right edge
                          Case{{150, 500}, top, 0.1, {1500, 2000}},   // all of it shows: the visible area's middle
                          Case{{150, 500}, top, NAN, {150, 500}}}) {
        const GFPoint p = icc->clampedCenterPointForPoint_withPlacement_viewScale(c.point, c.placement, c.scale);
        EXPECT_NEAR(p.x, c.centre.x, 1e-9) << c.point.x << "," << c.point.y << " " << c.placement;
        EXPECT_NEAR(p.y, c.centre.y, 1e-9) << c.point.x << "," << c.point.y << " " << c.placement;
    }
}
