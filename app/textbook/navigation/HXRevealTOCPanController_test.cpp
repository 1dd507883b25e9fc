#include "app/textbook/navigation/HXRevealTOCPanController.h"

#include "app/textbook/navigation/HXGuidedPanTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hxguidedpantest;

namespace {

// The book view's side of the reveal: what it was told, in order, and the thumbnail it gives.
class TRevealDelegate : public OBObject, public HXRevealTOCDelegate {
public:
    bool canRevealTOC() override { return can; }
    void willRevealTOC() override { calls.push_back("will"); }
    UXView* unmovingViewForRevealingTOC() override { return unmoving.get(); }
    GFRect pageTargetRectForRevealingTOC() override { return thumbnail; }
    void revealTOCByAmount(double amount) override {
        if (calls.empty() || calls.back() != "amount") calls.push_back("amount");
        amounts.push_back(amount);
    }
    void revealTOCAnimated_duration(bool, double seconds) override {
        calls.push_back("reveal");
        duration = seconds;
    }
    void unrevealTOCAnimated_duration(bool, double seconds) override {
        calls.push_back("unreveal");
        duration = seconds;
    }
    void didRevealTOC() override { calls.push_back("did"); }
    void endRevealTOC() override { calls.push_back("end"); }

    bool can = true;
    Ref<UXView> unmoving;
    GFRect thumbnail{{150, 560}, {60, 82}};  // low on the phone's screen: a pull down moves towards it
    std::vector<std::string> calls;
    std::vector<double> amounts;
    double duration = 0;
};

class HXRevealTOCPanControllerTest : public HXGuidedPanControllerTest {
protected:
    // A chapter of four two-column pages that fill their places, zoomed out on a phone.
    void openZoomedOut() {
        book = std::make_unique<Book>(BookSpec{false, true, false, {{4}}, kPageSize});
        HXModelContentLoadOperation::setReadingStep(readColumns);
        show();
        vc->p_updateScrollViewAndZoomSettingsForSize(window->bounds().size);
        driver = UXTouchDriver::driverForWindow(window.get());
        reveal = dynamic_cast<HXRevealTOCPanController*>(vc->revealTOCPanController());
        ASSERT_TRUE(reveal) << "the document view makes it by name";
        delegate->unmoving = Ref<UXView>(vc->view());
        reveal->setDelegate(delegate.get());
        scale = icc()->viewScale();
    }
    // The reveal as the canvas's standing guide, for pans driven through the canvas's own steps.
    void steer() { icc()->setPanGuide(reveal); }
    // A pull from the visible centre by the movement, released with the velocity (bounds points, per second).
    void pull(GFPoint movement, GFPoint velocity) {
        steer();
        icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(centre()));
        icc()->moveGuidedPanBy_velocity({movement.x / 2, movement.y / 2}, velocity);
        icc()->moveGuidedPanBy_velocity(movement, velocity);
        icc()->endGuidedPanWithMovement_velocity(movement, velocity);
    }
    bool released() const { return !reveal->pageLayout() && !reveal->startContentLocation() && !reveal->targetContentLocation(); }

    Ref<TRevealDelegate> delegate = adopt(new TRevealDelegate());
    HXRevealTOCPanController* reveal = nullptr;
    double scale = 0;
};

}  // namespace

TEST_F(HXRevealTOCPanControllerTest, WantsMostlyDownwardPansWhileTheContentsMayBeRevealed) {
    openZoomedOut();
    struct Row {
        GFPoint direction;
        bool can, wanted;
    };
    const Row rows[] = {{{0, 1}, true, true},     {{0.3, 0.95}, true, true}, {{0.8, 0.6}, true, false},
                        {{0, -1}, true, false},   {{1, 0}, true, false},     {{0, 1}, false, false}};
    for (const Row& r : rows) {
        delegate->can = r.can;
        EXPECT_EQ(obSend<bool>(reveal, OB_SEL("wantsToHandlePanInDirection:"), r.direction), r.wanted)
            << r.direction.x << ", " << r.direction.y << (r.can ? "" : " (may not reveal)");
    }
    // The release rule: a downward fling, or more than 0.3 of the shrink unless flung back up.
    struct Release {
        double shrink, velocity;
        bool completes;
    };
    const Release releases[] = {{0, 150, true},   {0, 100, false},   {0.31, -100, true}, {0.31, -101, false},
                                {0.3, 0, false},  {0.9, -150, false}, {0.5, 0, true}};
    for (const Release& r : releases)
        EXPECT_EQ(HXRevealTOCPanController::completesRevealForShrink_velocity(r.shrink, r.velocity), r.completes)
            << r.shrink << " at " << r.velocity;
}

TEST_F(HXRevealTOCPanControllerTest, ADownwardPanShrinksThePageAndAtVelocity150CompletesTheReveal) {
    openZoomedOut();
    const Ref<RVDContentLocation> original = icc()->currentContentLocation();
    // A slow drag down the screen, which the document view offers the reveal for at the zoomed-out scale: the
    // page follows and shrinks as the finger goes down.
    const GFPoint finger = windowPoint(centre());
    EXPECT_TRUE(icc()->guidedPanGestureRecognizer()->isEnabled()) << "the canvas asks for a guide as each drag begins";
    // Sideways and upward drags are the scroll view's.
    driver->pan(finger, {finger.x - 60, finger.y + 5}, 0.3, 6);
    driver->pan(finger, {finger.x, finger.y - 60}, 0.3, 6);
    driver->wait(1);
    EXPECT_TRUE(delegate->calls.empty());
    icc()->showContentLocation(original.get());
    const size_t f = driver->touchDown(finger);
    for (int step = 1; step <= 8; ++step) {
        driver->wait(0.05);
        driver->touchMove(f, {finger.x, finger.y + 10 * step});
    }
    ASSERT_FALSE(delegate->calls.empty()) << "the canvas's drag went to the reveal";
    EXPECT_EQ(delegate->calls.front(), "will");
    ASSERT_TRUE(reveal->targetContentLocation());
    const double target = reveal->targetContentLocation()->viewScale();
    EXPECT_LT(target, scale) << "the thumbnail is smaller than the page";
    ASSERT_GE(delegate->amounts.size(), 2u);
    EXPECT_GT(delegate->amounts.back(), delegate->amounts.front());
    EXPECT_LT(delegate->amounts.back(), 0.3);
    EXPECT_LT(icc()->viewScale(), scale);
    // Lifted moving down at 200 points a second: it goes on into the contents.
    driver->wait(0.05);
    driver->touchUp(f);
    EXPECT_TRUE(reveal->animatingToTOC());
    driver->wait(0.5);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will", "amount", "reveal", "did", "end"}));
    EXPECT_NEAR(icc()->viewScale(), target, 1e-4) << "the page ends at its thumbnail's size";
    EXPECT_TRUE(released());

    // A short pull released moving down at 150 points a second goes on into the contents too; at 50 it
    // springs back to the page.
    for (const double velocity : {150.0, 50.0}) {
        icc()->showContentLocation(original.get());
        delegate->calls.clear();
        pull({0, 4}, {0, velocity});
        EXPECT_LT(delegate->amounts.back(), 0.3);
        EXPECT_EQ(delegate->duration, HXRevealTOCPanController::kCompletionDuration);
        ASSERT_TRUE(icc()->isRunningPanCompletion());
        driver->wait(0.5);
        EXPECT_FALSE(icc()->isRunningPanCompletion());
        if (velocity > 100) {
            EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will", "amount", "reveal", "did", "end"}));
            EXPECT_NEAR(icc()->viewScale(), target, 1e-4);
        } else {
            EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will", "amount", "unreveal", "end"}));
            EXPECT_NEAR(icc()->viewScale(), scale, 1e-6);
        }
        EXPECT_TRUE(released());
    }
}

TEST_F(HXRevealTOCPanControllerTest, AnUpwardReleaseSpringsBackEvenAfterALargeShrink) {
    openZoomedOut();
    steer();
    icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(centre()));
    ASSERT_TRUE(reveal->targetContentLocation());
    const double total = reveal->startContentLocation()->unscaledPoint().y - reveal->targetContentLocation()->unscaledPoint().y;
    ASSERT_GT(total, 0);
    const GFPoint far{0, 0.9 * total * scale};
    EXPECT_NEAR(reveal->p_shrinkAmountForMovement(far), 0.9, 1e-6);
    EXPECT_EQ(reveal->p_shrinkAmountForMovement({0, -40}), 0) << "moving up shrinks nothing";
    EXPECT_EQ(reveal->p_shrinkAmountForMovement({0, 10 * total * scale}), 1) << "never past the thumbnail";
    icc()->moveGuidedPanBy_velocity({0, -40}, {0, -150});
    EXPECT_EQ(delegate->amounts.back(), 0) << "told 0 at every step up";
    icc()->moveGuidedPanBy_velocity(far, {0, 0});
    icc()->endGuidedPanWithMovement_velocity(far, {0, -150});
    EXPECT_FALSE(reveal->animatingToTOC());
    driver->wait(0.5);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will", "amount", "unreveal", "end"}));
    EXPECT_NEAR(icc()->viewScale(), scale, 1e-6);
}

// With no page under the centre there is nothing to shrink into the thumbnail: the pull springs back and the
// contents stay hidden, whatever the fling.
TEST_F(HXRevealTOCPanControllerTest, WithNoPageUnderTheCentreItSpringsBackAndShowsNoContents) {
    openZoomedOut();
    {
        OBAssertionCapture capture;
        reveal->guidedPanWillBeginAtPoint_withCenterPoint({-5000, -5000}, {-5000, -5000});
        EXPECT_TRUE(capture.contains("invalid nil value for '_pageLayout'"));
    }
    EXPECT_FALSE(reveal->targetContentLocation());
    Ref<RVDContentLocation> moved = reveal->contentLocationForMovement_velocity_placement_currentLocation({0, 80}, {0, 150}, nullptr, nullptr);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->viewScale(), GFFloat(scale)) << "no shrink";
    EXPECT_EQ(delegate->amounts.back(), 0);
    Ref<OBObject> animation = reveal->completionAnimationFromContentLocation_movement_velocity(moved.get(), {0, 80}, {0, 150});
    auto* path = dynamic_cast<RVDContentPathAnimation*>(animation.get());
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->locations().back()->isEqual(reveal->startContentLocation())) << "back where it began";
    EXPECT_FALSE(reveal->animatingToTOC());
    reveal->guidedPanDidFinishCompletionAnimation();
    reveal->guidedPanDidEnd();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will", "amount", "unreveal", "end"}));
    EXPECT_TRUE(released());

    // A thumbnail of no width gives no target either.
    delegate->calls.clear();
    delegate->thumbnail = {{150, 560}, {0, 0}};
    pull({0, 30}, {0, 150});
    driver->wait(0.5);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will", "amount", "unreveal", "end"}));
    EXPECT_NEAR(icc()->viewScale(), scale, 1e-6);
}

// Movements and velocities that are not finite move nothing and make no animator: the page goes back at once.
TEST_F(HXRevealTOCPanControllerTest, GesturesThatAreNotFiniteMakeNoAnimator) {
    openZoomedOut();
    steer();
    const double nan = std::nan("");
    const GFPoint start = centre();
    icc()->beginGuidedPanAtBoundsPoint(icc()->convertUnscaledToBoundsPoint(start));
    EXPECT_FALSE(reveal->contentLocationForMovement_velocity_placement_currentLocation({0, nan}, {0, 1}, nullptr, nullptr));
    EXPECT_FALSE(reveal->contentLocationForMovement_velocity_placement_currentLocation({0, 1}, {INFINITY, 1}, nullptr, nullptr));
    icc()->moveGuidedPanBy_velocity({0, 40}, {0, 100});
    EXPECT_LT(icc()->viewScale(), scale);
    Ref<RVDContentLocation> here = icc()->currentContentLocation();
    for (GFPoint velocity : {GFPoint{0, nan}, GFPoint{INFINITY, 0}})
        EXPECT_FALSE(reveal->completionAnimationFromContentLocation_movement_velocity(here.get(), {0, 40}, velocity));
    EXPECT_NEAR(icc()->viewScale(), scale, 1e-6) << "back at once";
    EXPECT_FALSE(reveal->animatingToTOC());
    icc()->endGuidedPanWithMovement_velocity({0, 40}, {0, nan});
    EXPECT_FALSE(icc()->isRunningPanCompletion());
    EXPECT_EQ(delegate->calls.back(), "end");
    EXPECT_TRUE(released());
}
