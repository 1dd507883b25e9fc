/*
 * Plays guided pans on a phone-sized textbook page and checks where the picture lands, at what
 * scale, and which target holds the focus. Some tests send touches through the driver; others call
 * begin, move and end on the canvas controller, which gives them exact movements and velocities.
 * Beginning a pan supplies the wells, moves shift their blended weights, and the release picks a
 * target and may start a completion animation. The table test checks class fields and protocols
 * instead, and the page lookup test calls the page target's static methods directly.
 */
#include "HXGuidedPanController.h"

#include "app/textbook/navigation/HXGuidedPanTesting.h"
#include "app/textbook/navigation/HXGuidedPanColumnTarget.h"
#include "app/textbook/navigation/HXGuidedPanPageTarget.h"
#include "app/textbook/navigation/HXGuidedPanRectWell.h"
#include "app/textbook/navigation/HXGuidedPanWeights.h"

#include <gtest/gtest.h>

using namespace hxguidedpantest;

TEST_F(HXGuidedPanControllerTest, AZoomToAColumnFocusesThePanOnItAndADragFollowsItDownTheColumn) {
    openOnPhone();
    HXGuidedPanController* pan = guide();
    ASSERT_TRUE(pan) << "the document view makes the controller by name";
    const std::vector<Column> all = columns();
    // Fatal, because the tests index a second column; an out-of-range index would end the run
    // rather than fail one test.
    ASSERT_GE(all.size(), 2u);
    EXPECT_FALSE(pan->wantsToHandlePan());
    zoomTo(all[0]);
    auto* target = dynamic_cast<HXGuidedPanColumnTarget*>(pan->target());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->column(), all[0].column);
    EXPECT_TRUE(pan->isFocusedOnColumn());
    EXPECT_TRUE(pan->wantsToHandlePan());
    EXPECT_TRUE(icc()->guidedPanGestureRecognizer()->isEnabled()) << "the canvas's drags go to the guided pan";
    const double scale = icc()->viewScale();
    // False asks for the column fit, which goes by the width alone; the page fit would give
    // another scale.
    EXPECT_NEAR(scale, pan->viewScaleForUnscaledRect_forPage(target->guidedPanTargetUnscaledRect(), false), 1e-6);

    // A slow drag up the screen moves the picture down the column, keeping to its middle.
    const GFPoint before = centre();
    const GFPoint finger = windowPoint(before);
    // The picture moves by finger distance divided by scale: at scale 2, the 120 points up become
    // 60 unscaled points down the page, give or take 1. The 4 points sideways are there to show
    // that the pan holds x at the column's middle instead of following the finger.
    driver->pan(finger, {finger.x + 4, finger.y - 120}, 1.0, 20);
    const GFPoint after = centre();
    EXPECT_NEAR(after.y - before.y, 120 / scale, 2 / scale);
    EXPECT_NEAR(after.x, before.x, 0.5);
    EXPECT_NEAR(icc()->viewScale(), scale, 1e-6);

    // Released moving, it slides on along the column and stops within it, still focused on the column.
    driver->wait(10.5);
    // The wait has to outlast the whole slide, since the centre and the focus below are only
    // meaningful once the completion has ended.
    EXPECT_FALSE(icc()->isRunningPanCompletion());
    EXPECT_GE(centre().y, after.y - 1e-6);
    const GFRect rect = target->guidedPanTargetUnscaledRect();
    EXPECT_LE(centre().y, GFRectGetMaxY(rect));
    EXPECT_EQ(pan->target(), target);
    EXPECT_TRUE(pan->isFocusedOnColumn());
    EXPECT_FALSE(vc->inGuidedPan());
}

// The velocity decides here: the finger has moved only 40 points, yet the fling to the right is
// enough to claim the column before. Going back lands at its foot, where reading down that column
// would have ended.
TEST_F(HXGuidedPanControllerTest, AFlickRightLandsAtTheBottomOfThePreviousColumn) {
    openOnPhone();
    HXGuidedPanController* pan = guide();
    ASSERT_TRUE(pan);
    const std::vector<Column> all = columns();
    ASSERT_GE(all.size(), 2u);
    zoomTo(all[1]);
    ASSERT_TRUE(pan->isFocusedOnColumn());
    const double scale = icc()->viewScale();
    const GFPoint start = centre();
    // Begin takes a point in bounds coordinates while the centre is unscaled, hence the
    // conversion. The wells are looked up only after this call, because it is what sets them for
    // the pan.
    icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(start));
    ASSERT_EQ(pan->currentWells().size(), 4u) << "the column, the columns before and after it, and the page";
    Ref<HXGuidedPanWell> prev = wellFor(all[0]);
    ASSERT_TRUE(prev) << "the layout tree names the column before";
    // Holding references to the wells lets them be rated after the release, whatever the
    // controller's own list then contains.
    const std::vector<Ref<HXGuidedPanWell>> wells = pan->currentWells();
    auto* previous = dynamic_cast<HXGuidedPanColumnTarget*>(dynamic_cast<HXGuidedPanRectWell*>(prev.get())->target());
    const GFRect q = previous->guidedPanTargetUnscaledRect();
    // Movements are totals since the pan began, not steps: 20 and then 40 mean 40 points in all,
    // and the release repeats the last total.
    icc()->moveGuidedPanBy_velocity({20, 2}, {900, 40});
    icc()->moveGuidedPanBy_velocity({40, 3}, {1200, 40});
    icc()->endGuidedPanWithMovement_velocity({40, 3}, {1200, 40});
    // The first well belongs to the column in focus. Both wells are rated with the very numbers of
    // the release, so the two ratings are the claims that competed for the landing.
    EXPECT_EQ(wells[0]->guidedPanWellRatingWithMovement_velocity_controller({40, 3}, {1200, 40}, pan), HXGuidedPanWeights::kColumn);
    EXPECT_EQ(prev->guidedPanWellRatingWithMovement_velocity_controller({40, 3}, {1200, 40}, pan), HXGuidedPanWeights::kNeighbourFling);
    ASSERT_TRUE(icc()->isRunningPanCompletion());
    // The target changes at the release itself, before the animation has run, so the focus already
    // names the destination while the picture is still on its way.
    EXPECT_EQ(pan->target(), previous);
    driver->wait(1);
    EXPECT_FALSE(icc()->isRunningPanCompletion());

    // The previous column's foot at the screen's foot, at its own scale.
    auto* well = dynamic_cast<HXGuidedPanRectWell*>(prev.get());
    const GFPoint landed = centre();
    EXPECT_NEAR(landed.x, GFRectGetMidX(q), 0.5);
    EXPECT_NEAR(landed.y, well->maxCenterPoint().y, 0.5);
    // Half the visible height below the centre is the screen's lower edge, so this checks the
    // landing against the column's frame without relying on the well's own limits.
    EXPECT_NEAR(landed.y + icc()->visibleUnscaledRect().size.height / 2, GFRectGetMaxY(q), 0.5);
    // Comparing with the old scale works because both columns fit at the same scale; test pages
    // with columns of unequal width would break this line.
    EXPECT_NEAR(icc()->viewScale(), scale, 1e-3);
    EXPECT_TRUE(pan->isFocusedOnColumn());
}

TEST_F(HXGuidedPanControllerTest, AReleaseAtRestInTheColumnStaysAndADragOffItZoomsOutToThePage) {
    openOnPhone();
    HXGuidedPanController* pan = guide();
    ASSERT_TRUE(pan);
    const std::vector<Column> all = columns();
    ASSERT_GE(all.size(), 2u);
    zoomTo(all[1]);
    HXGuidedPanTarget* column = pan->target();
    ASSERT_TRUE(pan->isFocusedOnColumn());

    // Down the column a little and let go without speed: nothing animates and the focus stays.
    const GFPoint start = centre();
    icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(start));
    icc()->moveGuidedPanBy_velocity({0, -30}, {0, -100});
    // The last move still had speed, but the release reports none, and it is the release's
    // velocity that counts for the completion. The picture keeps the 30 points already dragged,
    // which at scale 2 are 15 unscaled ones.
    icc()->endGuidedPanWithMovement_velocity({0, -30}, {0, 0});
    EXPECT_FALSE(icc()->isRunningPanCompletion());
    EXPECT_EQ(pan->target(), column);
    EXPECT_NEAR(centre().y, start.y + 30 / icc()->viewScale(), 0.01);
    EXPECT_TRUE(pan->isFocusedOnColumn());

    // Far across, off the column: the page takes over the picture and, released slowly, the canvas zooms out.
    icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(centre()));
    // Fifteen moves, from 20 to 300 points to the left, let the weights change gradually as in a
    // real drag. The release below then repeats the final total of 300.
    for (double x = 20; x <= 300; x += 20) icc()->moveGuidedPanBy_velocity({-x, 0}, {-100, 0});
    EXPECT_LT(icc()->viewScale(), 2) << "the page's share zooms the picture out as it leaves the column";
    const std::vector<Ref<HXGuidedPanWell>> wells = pan->currentWells();
    // The column's own well comes first in the list, and its share must have dropped as the page's
    // grew.
    EXPECT_LT(wells.front()->currentBlendedWeight(), 0.7);
    icc()->endGuidedPanWithMovement_velocity({-300, 0}, {-100, 0});
    ASSERT_TRUE(icc()->isRunningPanCompletion());
    auto* page = dynamic_cast<HXGuidedPanPageTarget*>(pan->target());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->targeted());
    // The page chosen is the one that holds the column just left, not merely some page of the
    // book.
    EXPECT_EQ(page->layout(), all[1].body->pageLayout());
    driver->wait(1);
    EXPECT_NEAR(icc()->viewScale(), vc->zoomedOutViewScale(), 1e-6);
    EXPECT_FALSE(pan->isFocusedOnTarget());
    EXPECT_FALSE(pan->wantsToHandlePan());
    // A sideways drag scrolls the canvas itself again.
    const double before = vc->canvasScrollView()->contentOffset().x;
    const GFPoint from{window->bounds().size.width / 2, window->bounds().size.height / 2};
    const size_t finger = driver->touchDown(from);
    for (int step = 1; step <= 5; ++step) {
        driver->wait(0.02);
        driver->touchMove(finger, {from.x - 20 * step, from.y});
    }
    // Compared while the finger is still down, so the change comes from the drag itself and not
    // from any scrolling after the touch is lifted.
    EXPECT_NE(vc->canvasScrollView()->contentOffset().x, before) << "the canvas scrolls freely again";
    driver->touchUp(finger);
}

// One bad number stored in a centre or a scale would spread to each later position, so a bad
// gesture must change nothing. Every value is tried as a movement, as a release velocity and in a
// direct request for a completion.
TEST_F(HXGuidedPanControllerTest, GestureNumbersThatAreNotFiniteLeaveTheCanvasWhereItIs) {
    openOnPhone();
    HXGuidedPanController* pan = guide();
    ASSERT_TRUE(pan);
    const std::vector<Column> all = columns();
    ASSERT_FALSE(all.empty());
    zoomTo(all[0]);
    HXGuidedPanTarget* column = pan->target();
    const GFPoint start = centre();
    const double scale = icc()->viewScale();
    for (GFPoint bad : {GFPoint{NAN, 0}, GFPoint{0, INFINITY}, GFPoint{-INFINITY, NAN}}) {
        icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(start));
        // Starting from -1 proves that the placement is written even when no location is returned,
        // so a caller can read it in both cases.
        int32_t placement = -1;
        EXPECT_FALSE(pan->contentLocationForMovement_velocity_placement_currentLocation(bad, {0, 0}, &placement, nullptr));
        EXPECT_EQ(placement, kRVDContentPlacementCenter);
        icc()->moveGuidedPanBy_velocity(bad, {0, 100});
        // The movement is finite here and only the velocity is bad; even so, the 10 points are not
        // applied and the centre stays at its start.
        icc()->endGuidedPanWithMovement_velocity({0, -10}, bad);
        EXPECT_FALSE(icc()->isRunningPanCompletion());
        EXPECT_FALSE(pan->completionAnimationFromContentLocation_movement_velocity(icc()->currentContentLocation().get(), bad, {0, 0}));
        EXPECT_NEAR(centre().x, start.x, 1e-9);
        EXPECT_NEAR(centre().y, start.y, 1e-9);
        EXPECT_DOUBLE_EQ(icc()->viewScale(), scale);
        // The target must survive too, or the next drag would find no column to follow.
        EXPECT_EQ(pan->target(), column);
    }
}

TEST(HXGuidedPanController, EachClassAnswersItsProtocolAndKeepsItsFieldsInOrder) {
    struct Case { const char* cls; const char* protocol; std::vector<std::string> ivars; };
    // Names are compared as an ordered list, so adding, renaming or moving a field in one of these
    // classes means changing its row here. A null protocol skips the conformance checks, as for
    // the animator.
    const Case cases[] = {
        {"HXGuidedPanController", "RVDPanGuide",
         {"_interactiveCanvasController", "_currentWells", "_target", "_delegate", "_pageViewScale", "_unscaledStartPoint",
          "_unscaledCenterPoint", "_consumedMovement", "_previousMovement"}},
        {"HXGuidedPanColumnTarget", "HXGuidedPanTarget", {"_layout", "_column"}},
        {"HXGuidedPanPageTarget", "HXGuidedPanTarget", {"_targeted", "_layout", "_unscaledFrame"}},
        {"HXGuidedPanRectWell", "HXGuidedPanWell",
         {"_allowVerticalMovementInWell", "_target", "_weightBlock", "_ratingBlock", "_identifier", "_smoothWeight",
          "_currentWeight", "_currentBlendedWeight", "_previousBlendedWeight", "_wellViewScale", "_focalPoint",
          "_minCenterPoint", "_maxCenterPoint", "_unscaledRect", "_wellRect"}},
        {"HXGuidedPanPageWell", "HXGuidedPanWell", {"_smoothWeight", "_currentWeight", "_currentBlendedWeight", "_previousBlendedWeight"}},
        {"HXGuidedPanColumnAnimator", nullptr,
         {"_currentViewScale", "_unscaledVelocity", "_minCenter", "_maxCenter", "_fastScrollCount", "_fastScrollMultiplier",
          "_accuracy", "_unscaledPosition", "_verticalBounceEnabled", "_animation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        OBClass* cls = obClassNamed(c.cls);
        ASSERT_TRUE(cls);
        EXPECT_TRUE(cls->hasFactory()) << "made by name";
        std::vector<std::string> names;
        for (const OBIvar* ivar : cls->ownIvars()) names.push_back(ivar->name());
        EXPECT_EQ(names, c.ivars);
        if (!c.protocol) continue;
        OBProtocol* protocol = obProtocolNamed(c.protocol);
        ASSERT_TRUE(protocol);
        EXPECT_TRUE(cls->conformsTo(protocol));
        // Conformance alone is only a declaration; asking for each selector shows that the class
        // really answers it.
        for (const OBMethodDescription& m : protocol->methods())
            EXPECT_TRUE(cls->instancesRespondToSelector(m.selector)) << m.selector.name();
    }
    ASSERT_TRUE(obProtocolNamed("HXGuidedPanDelegate"));
    EXPECT_EQ(obProtocolNamed("HXGuidedPanDelegate")->methods().size(), 7u);
}

TEST_F(HXGuidedPanControllerTest, ThePageUnderALocationIsTheNearestAcrossTheFirstOfEquals) {
    openOnPhone();
    HXGuidedPanController* pan = guide();
    ASSERT_TRUE(pan);
    std::vector<HXPageLayout*> pages;
    // Columns on one page share a page layout, so a repeat of the last page is dropped. This
    // relies on the bodies coming grouped by page.
    for (HXBodyLayout* body : bodies())
        if (pages.empty() || pages.back() != body->pageLayout()) pages.push_back(body->pageLayout());
    ASSERT_GE(pages.size(), 2u);
    const double first = GFRectGetMidX(pages[0]->frameInRoot()), second = GFRectGetMidX(pages[1]->frameInRoot());
    struct Case { double x; HXPageLayout* page; };
    // With page middles at 400 and 1200, x = 800 is a tie and goes to the first page, while 801 is
    // 401 from one and 399 from the other and goes to the second. The far-off points show that no
    // distance is too great to find a page.
    for (const Case& c : {Case{first - 1000, pages[0]}, Case{first + 1, pages[0]}, Case{(first + second) / 2, pages[0]},
                          Case{(first + second) / 2 + 1, pages[1]}, Case{second + 5000, pages[1]}}) {
        Ref<RVDContentLocation> at = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({c.x, 100}, 1);
        Ref<HXGuidedPanTarget> target = HXGuidedPanPageTarget::guidedPanTargetForPageAtLocation_controller(at.get(), pan);
        auto* page = dynamic_cast<HXGuidedPanPageTarget*>(target.get());
        ASSERT_TRUE(page) << c.x;
        EXPECT_EQ(page->layout(), c.page) << c.x;
        EXPECT_FALSE(page->guidedPanTargetIsTargeted());
        EXPECT_EQ(page->guidedPanTargetUnscaledRect(), c.page->frameInRoot());
    }
    // Without a location or a parent layout there is no page to choose, and the answer is none
    // rather than a default page.
    EXPECT_FALSE(HXGuidedPanPageTarget::guidedPanTargetForPageAtLocation_controller(nullptr, pan));
    EXPECT_FALSE(HXGuidedPanPageTarget::p_childPageLayoutAtCenterFromLayout_visibleUnscaledCenter(nullptr, {0, 0}));
}


TEST_F(HXGuidedPanControllerTest, ASlowDragHalfWayToTheNextColumnLandsAtItsTopPastItABit) {
    openOnPhone();
    HXGuidedPanController* pan = guide();
    ASSERT_TRUE(pan);
    const std::vector<Column> all = columns();
    ASSERT_GE(all.size(), 2u);
    zoomTo(all[0]);
    ASSERT_TRUE(pan->isFocusedOnColumn());
    const double scale = icc()->viewScale();
    const GFPoint start = centre();
    icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(start));
    Ref<HXGuidedPanWell> next = wellFor(all[1]);
    ASSERT_TRUE(next) << "the layout tree names the column after";

    // Slowly to the left until the next column has a good share and it is still growing.
    GFPoint movement{0, 0};
    // The limit of 80 steps, or 800 points, makes a weight that never grows fail at the check
    // below instead of looping for ever.
    for (int step = 0; step < 80 && next->currentBlendedWeight() <= 0.3; ++step) {
        movement.x -= 10;
        icc()->moveGuidedPanBy_velocity(movement, {-80, 0});
    }
    ASSERT_GT(next->currentBlendedWeight(), 0.3);
    EXPECT_LT(centre().x, GFRectGetMidX(all[1].frame)) << "not yet there";
    // The speed of 80 is slow, so the neighbour wins by its share of the picture and not as a
    // fling.
    EXPECT_EQ(next->guidedPanWellRatingWithMovement_velocity_controller(movement, {-80, 0}, pan), HXGuidedPanWeights::kNeighbourDrag);
    const GFPoint released = centre();
    icc()->endGuidedPanWithMovement_velocity(movement, {-80, 0});
    ASSERT_TRUE(icc()->isRunningPanCompletion());
    auto* well = dynamic_cast<HXGuidedPanRectWell*>(next.get());
    EXPECT_EQ(pan->target(), well->target());

    // Over the next column's top by 5 % of the way at 0.8 of the 0.3 s, then back onto it.
    driver->wait(0.24);
    const GFPoint top = well->minCenterPoint();
    // For a release at x = 100 and a top at 300, the centre should be near 310 at this moment: the
    // full 200 and 5 % more. An animation without the overshoot would still be short of 300 or
    // just on it.
    EXPECT_NEAR(centre().x, released.x + 1.05 * (top.x - released.x), 3);
    driver->wait(0.5);
    EXPECT_FALSE(icc()->isRunningPanCompletion());
    EXPECT_NEAR(centre().x, GFRectGetMidX(all[1].frame), 0.5);
    EXPECT_NEAR(centre().y, top.y, 0.5);
    // The screen's upper edge rests 15 unscaled points above the column's frame, so the landing
    // leaves a margin over the first line.
    EXPECT_NEAR(centre().y - icc()->visibleUnscaledRect().size.height / 2, GFRectGetMinY(all[1].frame) - 15, 0.5);
    EXPECT_NEAR(icc()->viewScale(), scale, 1e-3);
    EXPECT_TRUE(pan->isFocusedOnColumn());
}
