#include "HXGuidedPanRectWell.h"

#include "app/textbook/navigation/HXGuidedPanController.h"
#include "app/textbook/navigation/HXGuidedPanPageTarget.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"
#include "platform/frameworks/rvreading/canvas/RVDContinuousContentPathAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The document view's answer the fling's middle place asks for.
class TFillScreen : public OBObject {
public:
    double guidedPanFillScreenViewScale() { return scale; }
    double scale = 2;
};

// Without a canvas the controller's geometry is the identity at scale 1: a well's centre range is its rect's
// top and bottom middle.
class HXGuidedPanRectWellTest : public testing::Test {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared().def<TFillScreen, OBObject>("THXGuidedPanFillScreen")
                .exposed("guidedPanFillScreenViewScale", &TFillScreen::guidedPanFillScreenViewScale);
            return true;
        }();
        (void)once;
        controller->setDelegate(delegate.get());
        controller->setUnscaledCenterPoint({150, 500});
    }
    Ref<HXGuidedPanRectWell> well(bool column) {
        Ref<HXGuidedPanRectWell> w = HXGuidedPanRectWell::makeWithUnscaledRect_wellRect_target(
            GFRectMake(100, 0, 100, 1000), GFRectMake(140, 0, 20, 1000), page.get());
        w->setAllowVerticalMovementInWell(column);
        if (!column) w->setFocalPoint({150, 1000});  // a previous column's end
        w->guidedPanWillBeginAtPoint_controller({150, 500}, controller.get());
        return w;
    }
    static GFPoint pointOf(const Ref<RVDContentLocation>& l) { return l->unscaledPoint(); }

    Ref<TFillScreen> delegate = adopt(new TFillScreen());
    Ref<HXGuidedPanController> controller = HXGuidedPanController::make();
    Ref<HXGuidedPanPageTarget> page = HXGuidedPanPageTarget::make();
};

}  // namespace

TEST_F(HXGuidedPanRectWellTest, ANeighbourIsReachedWithAnOvershootAndAFlingThroughAMiddlePlace) {
    struct Case {
        double speed, blended, previous, fill;
        std::vector<GFPoint> points;
        std::vector<double> scales;
        std::vector<double> keyTimes;
    };
    // From (400, 250) at scale 0.5 to the focal point (150, 1000) at the well's scale 1; past it by 5 %.
    const std::vector<double> three{0, double(0.8f), 1}, four{0, double(0.3f), double(0.6f), 1};
    const double over = 0.5 * std::pow(2.0, double(1.05f));
    const Case cases[] = {
        {200, 0, 0, 2, {{400, 250}, {400 - 250 * 1.05, 250 + 750 * 1.05}, {150, 1000}}, {0.5, over, 1}, three},
        {300, 0, 0, 2, {{400, 250}, {400 - 250 * 1.05, 250 + 750 * 1.05}, {150, 1000}}, {0.5, over, 1}, three},
        // A fling from afar: half-way first, at the start's scale while both ends are below the fill-screen one …
        {301, 0, 0, 2, {{400, 250}, {275, 625}, {275 - 125 * 1.05, 625 + 375 * 1.05}, {150, 1000}},
         {0.5, 0.5, 0.5 * std::pow(2.0, double(1.05f)), 1}, four},
        // … else a tenth of the way to it;
        {500, 0.4, 0.3, 0.8, {{400, 250}, {275, 625}, {275 - 125 * 1.05, 625 + 375 * 1.05}, {150, 1000}},
         {0.5, 0.53, 0.53 * std::pow(1 / 0.53, double(1.05f)), 1}, four},
        // … and a quarter of the way when the reader was already moving into the well.
        {500, 0.6, 0.5, 2, {{400, 250}, {337.5, 437.5}, {337.5 - 187.5 * 1.05, 437.5 + 562.5 * 1.05}, {150, 1000}},
         {0.5, 0.5, 0.5 * std::pow(2.0, double(1.05f)), 1}, four},
    };
    Ref<RVDContentLocation> from = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({400, 250}, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " share " << c.blended);
        Ref<HXGuidedPanRectWell> w = well(false);
        w->setPreviousBlendedWeight(c.previous);
        w->setCurrentBlendedWeight(c.blended);
        delegate->scale = c.fill;
        Ref<OBObject> made = w->contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(
            from.get(), {-300, 0}, {c.speed, 0}, controller.get());
        auto* path = dynamic_cast<RVDContentPathAnimation*>(made.get());
        ASSERT_TRUE(path);
        EXPECT_NEAR(path->duration(), double(0.3f), 1e-12);
        ASSERT_EQ(path->locations().size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(pointOf(path->locations()[i]).x, c.points[i].x, 1e-3) << i;
            EXPECT_NEAR(pointOf(path->locations()[i]).y, c.points[i].y, 1e-3) << i;
            EXPECT_NEAR(path->locations()[i]->viewScale(), c.scales[i], 1e-6) << i;
        }
        for (size_t i = 0; i < c.keyTimes.size(); ++i)
            EXPECT_NEAR(path->contentLocationAtTime(c.keyTimes[i] * path->duration())->viewScale(), c.scales[i], 1e-6) << i;
    }
}

TEST_F(HXGuidedPanRectWellTest, TheColumnSlidesOnSnapsBackOrStaysPut) {
    struct Case { GFPoint movement, velocity; double fromScale; const char* kind; double endY; };
    const Case cases[] = {
        {{0, -100}, {0, -800}, 1, "slide", 0},        // moving along inside: the deceleration
        {{0, -100}, {0, 0}, 1, "none", 0},            // at rest at the column's scale: nothing to do
        {{0, -100}, {0, 0}, 0.5, "path", 600},        // at rest at another scale: to the column's
        {{0, -700}, {0, -800}, 1, "path", 1000},      // past the end: back to it, not sliding on
        {{0, 600}, {0, 0}, 1, "path", 0},             // before the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.movement.y << " at " << c.velocity.y);
        Ref<HXGuidedPanRectWell> w = well(true);
        Ref<RVDContentLocation> from = w->contentLocationWithMovement_controller(c.movement, controller.get());
        from = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(from->unscaledPoint(), c.fromScale);
        Ref<OBObject> made = w->contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(from.get(), c.movement,
                                                                                                        c.velocity, controller.get());
        const std::string kind = !made ? "none" : dynamic_cast<RVDContinuousContentPathAnimation*>(made.get()) ? "slide" : "path";
        EXPECT_EQ(kind, c.kind);
        if (auto* path = dynamic_cast<RVDContentPathAnimation*>(made.get())) {
            ASSERT_EQ(path->locations().size(), 2u);
            EXPECT_DOUBLE_EQ(pointOf(path->locations().back()).y, c.endY);
            EXPECT_DOUBLE_EQ(path->locations().back()->viewScale(), 1);
        }
    }
    // Past the end the picture runs on by half the overflow, and the column's pull falls with the overflow.
    Ref<HXGuidedPanRectWell> w = well(true);
    w->setWeightBlock([](GFPoint, GFPoint movement) { return movement.y; });
    bool over = false;
    EXPECT_DOUBLE_EQ(pointOf(w->p_contentLocationWithMovement_snapToBounds_overscrolled_controller({0, -700}, false, &over,
                                                                                                     controller.get())).y, 1300);
    EXPECT_TRUE(over);
    EXPECT_DOUBLE_EQ(w->unconsumedMovementWithMovement_controller({5, -700}, controller.get()).y, -200);
    EXPECT_DOUBLE_EQ(w->unconsumedMovementWithMovement_controller({5, -300}, controller.get()).y, 0);
    EXPECT_DOUBLE_EQ(pointOf(w->p_contentLocationWithMovement_snapToBounds_overscrolled_controller({0, -700}, true, &over,
                                                                                                     controller.get())).y, 1000);
    EXPECT_FALSE(over);
    EXPECT_EQ(w->guidedPanWellRatingWithMovement_velocity_controller({}, {}, controller.get()), 0) << "no rating block: no claim";
    EXPECT_NE(w->description().find("wellRect={{140, 0}, {20, 1000}}"), std::string::npos) << w->description();
}
