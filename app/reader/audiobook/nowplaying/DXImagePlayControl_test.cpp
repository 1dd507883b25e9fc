/*
 * Drives the cover control with simulated fingers in a real window and checks the events it sends,
 * the places of its subviews and the timing of its explanation and flashes. A fixture builds a
 * window, the control and a listener that writes each control event into one list of words, so a
 * test compares whole sequences, not single calls. Time passes through the driver's wait, and the
 * waits are chosen to fall on one side or the other of the control's delays. Since the list only
 * grows, a test that makes several strokes clears it between them.
 */
#include "DXImagePlayControl.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <string>
#include <vector>

namespace {

// Each method is the action for one control event. The order of the words is what the tests
// compare, so an extra, missing or swapped event shows up as a different list.
class TCoverListener : public OBObject {
public:
    std::vector<std::string> events;
    void tap() { events.push_back("tap"); }
    void right() { events.push_back("right"); }
    void left() { events.push_back("left"); }
    void end() { events.push_back("end"); }
};

Ref<UXImage> solidImage(GFSize size, double red) {
    return UXImage::imageWithGFImage(GFImage::makeByDrawing(size, 1, true, [&](GFContext& c) {
        c.setFillColorRGBA(red, 0.3, 0.6, 1);
        c.fillRect({{0, 0}, size});
    }));
}

// A 300-point cover at (50, 100) of a window: its limit is 45 points.
class DXImagePlayControlTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registration runs once per process, however many tests the fixture serves: the
        // initialiser of a function-local static is executed only on the first pass. It has to
        // come before the obSel lines below, which name these methods as actions.
        static bool once = [] {
            OBRegistry::shared()
                .def<TCoverListener, OBObject>("TCoverListener")
                .exposed("tap", &TCoverListener::tap)
                .exposed("right", &TCoverListener::right)
                .exposed("left", &TCoverListener::left)
                .exposed("end", &TCoverListener::end);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({400, 600});
        // The centre of this frame is (50 + 150, 100 + 150) = (200, 250), which is the point kept
        // in start. Moving the control means moving start with it.
        control = DXImagePlayControl::make({{50, 100}, {300, 300}});
        control->setImage(solidImage({600, 600}, 0.9));
        window->addSubview(control.get());
        listener = adopt(new TCoverListener());
        control->addTarget_action_forControlEvents(listener.get(), obSel("tap"), DXImagePlayControlEventTap);
        control->addTarget_action_forControlEvents(listener.get(), obSel("right"), DXImagePlayControlEventSwipeRight);
        control->addTarget_action_forControlEvents(listener.get(), obSel("left"), DXImagePlayControlEventSwipeLeft);
        control->addTarget_action_forControlEvents(listener.get(), obSel("end"), DXImagePlayControlEventSwipeEnd);
        driver = UXTouchDriver::driverForWindow(window.get());
        // Lays the subviews out now, so that a test can read their frames without waiting first.
        window->layoutIfNeeded();
    }
    using Events = std::vector<std::string>;
    // One finger down at the cover's centre, through the sideways movements, then up.
    Events stroke(const std::vector<GFFloat>& moves) {
        // The movements are measured from the start, not from the previous one: {60, -60} ends 60
        // points left of the centre. The result holds everything heard since the last clear, not
        // just this stroke.
        const size_t finger = driver->touchDown(start);
        for (GFFloat dx : moves) driver->touchMove(finger, {start.x + dx, start.y});
        driver->touchUp(finger);
        return listener->events;
    }
    Ref<UXWindow> window;
    Ref<DXImagePlayControl> control;
    Ref<TCoverListener> listener;
    Ref<UXTouchDriver> driver;
    const GFPoint start{200, 250};
};

}  // namespace

TEST_F(DXImagePlayControlTest, TheCoverFollowsTheFingerWithGrowingResistance) {
    // 0.15 of the width of 300.
    EXPECT_DOUBLE_EQ(control->_swipeLimitInPoints(), 45);
    // With a limit of 45, a movement of 45 gives 45 ÷ 2 = 22.5, rounded to 23, and its mirror
    // image rounds away from zero to -23. 19 gives 13.36 and 20 gives 13.85, so they fall to
    // either side of the 13.5 points (0.3 of 45) where a direction begins. At 1e9 the quotient is
    // just under 45 and only rounding reaches the limit.
    struct Case {
        double dx, offset;
    } cases[] = {{45, 23}, {-45, -23}, {19, 13}, {20, 14}, {1000, 43}, {1e9, 45}, {0, 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DXImagePlayControl::swipeOffsetForMovement(c.dx, 45), c.offset) << c.dx;
    EXPECT_EQ(control->_swipeDirectionForSwipeOffset(13), DXImagePlayControlSwipeDirectionNone);
    EXPECT_EQ(control->_swipeDirectionForSwipeOffset(14), DXImagePlayControlSwipeDirectionRight);
    EXPECT_EQ(control->_swipeDirectionForSwipeOffset(-14), DXImagePlayControlSwipeDirectionLeft);

    // On the screen: 19 points of finger keep it a tap-in-waiting, 20 send the right event.
    const size_t finger = driver->touchDown(start);
    driver->touchMove(finger, {start.x + 19, start.y});
    EXPECT_DOUBLE_EQ(control->swipeOffset(), 13);
    EXPECT_TRUE(listener->events.empty());
    driver->touchMove(finger, {start.x + 45, start.y + 30});  // the vertical movement does not count
    EXPECT_DOUBLE_EQ(control->swipeOffset(), 23);
    EXPECT_EQ(listener->events, Events{"right"});
    // The offset is known at once, but the frames are read only after a short wait that lets the
    // subviews follow it. Both image views have to move by the same amount.
    driver->wait(0.1);
    EXPECT_DOUBLE_EQ(control->mainImageView()->frame().origin.x, 23);
    EXPECT_DOUBLE_EQ(control->temporaryImageView()->frame().origin.x, 23);
    // 5000 points of finger come to 44.6, rounded to 45: a longer pull can touch the limit but not
    // pass it.
    driver->touchMove(finger, {start.x + 5000, start.y});
    EXPECT_LE(control->swipeOffset(), 45);
    driver->touchUp(finger);
    driver->wait(0.3);
    EXPECT_EQ(listener->events, (Events{"right", "end"}));
    EXPECT_DOUBLE_EQ(control->swipeOffset(), 0);  // springs back
    EXPECT_DOUBLE_EQ(control->mainImageView()->frame().origin.x, 0);
}

TEST_F(DXImagePlayControlTest, EventsOfOneTouch) {
    // In offsets, 30 points give 18, 60 give 26 and 2 give 2. The third case therefore ends its
    // swipe while the finger is still down, and the release must add neither a tap nor a second
    // end. In the fifth the offset jumps from 26 to -26 without a movement that lands in the
    // middle zone, so one direction replaces the other directly.
    struct Case {
        const char* what;
        std::vector<GFFloat> moves;
        Events events;
    } cases[] = {
        {"never far enough: a tap", {5, 10, 19}, {"tap"}},
        {"no movement: a tap", {}, {"tap"}},
        {"right and back to the start: no tap at release", {30, 60, 2}, {"right", "end"}},
        {"right, released away", {30, 60}, {"right", "end"}},
        {"right straight to left: no end between", {60, -60}, {"right", "left", "end"}},
        {"left", {-25}, {"left", "end"}},
    };
    for (const Case& c : cases) {
        listener->events.clear();
        EXPECT_EQ(stroke(c.moves), c.events) << c.what;
        // The state of a touch must be gone as soon as the finger lifts, or the next stroke would
        // start as a swipe already under way.
        EXPECT_FALSE(control->didSwipeDuringCurrentTouch()) << c.what;
        EXPECT_EQ(control->swipeDirection(), DXImagePlayControlSwipeDirectionNone) << c.what;
        // Gives the cover time to spring back before the next stroke begins.
        driver->wait(0.5);
    }
}

TEST_F(DXImagePlayControlTest, ASecondFingerEndsTheSwipeAndStopsTracking) {
    const size_t first = driver->touchDown(start);
    driver->touchMove(first, {start.x + 60, start.y});
    EXPECT_TRUE(control->isTracking());
    // (120, 300) lies inside the cover too, so both fingers belong to the control.
    const size_t second = driver->touchDown({120, 300});
    driver->touchMove(first, {start.x + 80, start.y});
    EXPECT_EQ(listener->events, (Events{"right", "end"}));
    EXPECT_FALSE(control->isTracking());
    EXPECT_DOUBLE_EQ(control->swipeOffset(), 0);
    // 80 points to the left would be an offset of -29 and a left event if the touch were still
    // tracked. The unchanged list shows that it is not, and that lifting the fingers adds no tap.
    driver->touchMove(first, {start.x - 80, start.y});
    driver->touchUp(first);
    driver->touchUp(second);
    EXPECT_EQ(listener->events, (Events{"right", "end"}));

    // Two fingers from the start are not tracked at all.
    listener->events.clear();
    driver->tapWithFingers({{150, 250}, {250, 250}});
    EXPECT_TRUE(listener->events.empty());
}

TEST_F(DXImagePlayControlTest, SkipButtonsLieUnderTheEdgesAndShowTheText) {
    EXPECT_TRUE(control->skipBackwardButton()->isHidden());
    EXPECT_TRUE(control->skipForwardButton()->isHidden());
    // The buttons mirror each other: their centres are at 20 and 280, each 20 points inside its
    // edge of the 300-point cover, and each reaches 5 points beyond that edge. Vertically (300 -
    // 54) ÷ 2 = 123.
    EXPECT_EQ(control->skipBackwardButton()->frame(), (GFRect{{-5, 123}, {50, 54}}));
    EXPECT_EQ(control->skipForwardButton()->frame(), (GFRect{{255, 123}, {50, 54}}));
    EXPECT_TRUE(control->skipBackwardButton()->backgroundImageForState(UXControlStateNormal));

    control->setSkipButtonText(std::string("-30"));
    for (UXButton* b : {control->skipBackwardButton(), control->skipForwardButton()}) {
        EXPECT_FALSE(b->isHidden());
        EXPECT_EQ(b->titleForState(UXControlStateNormal), "-30");
    }
    control->setSkipButtonText(std::nullopt);
    EXPECT_TRUE(control->skipBackwardButton()->isHidden());
    EXPECT_TRUE(control->skipForwardButton()->isHidden());
}

TEST_F(DXImagePlayControlTest, TheExplanationStaysThreeSecondsAfterTheLastShowing) {
    control->setImage(nullptr);  // nothing to frost: this is about time
    EXPECT_FALSE(control->educationLabel()->text().empty());
    control->showEducationView(true);
    EXPECT_FALSE(control->educationView()->isHidden());
    EXPECT_TRUE(control->mainImageView()->isHidden());
    driver->wait(2);
    // The second showing must restart the three seconds. After the next wait, 4 s have passed
    // since the first showing but only 2 s since this one, so a leftover first timer would already
    // have hidden the view. The last wait brings it to 3.1 s.
    control->showEducationView(true);
    driver->wait(2);
    EXPECT_FALSE(control->educationView()->isHidden());
    driver->wait(1.1);
    EXPECT_TRUE(control->educationView()->isHidden());
    EXPECT_FALSE(control->mainImageView()->isHidden());
    EXPECT_FALSE(control->temporaryImageView()->isHidden());

    // A tap on it takes it away at once.
    control->showEducationView(true);
    driver->tap(start);
    EXPECT_TRUE(control->educationView()->isHidden());
}

TEST_F(DXImagePlayControlTest, ANewCoverIsFrostedAtTheNextShowing) {
    control->setFrame({{50, 100}, {30, 30}});  // a small frosting
    control->showEducationView(true);
    // Holding the first copy keeps it alive to the end of the test. Otherwise the second could be
    // given the same address and the comparison of pointers below would mean nothing.
    Ref<UXImage> first = control->backgroundImageView()->image();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), (GFSize{30, 30}));
    control->showEducationView(false);

    std::vector<std::string> changed;
    Ref<OBKeyValueObservation> watch = obObserve(control.get(), "image", OBKeyValueObservingOptionNew,
                                                 [&](OBObject*, const OBDictionary&) { changed.push_back("image"); });
    control->setImage(solidImage({300, 600}, 0.1));
    // One call must be heard exactly once by an observer of the control's key, although the image
    // is stored in a subview.
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_FALSE(control->backgroundImageView()->image());
    control->showEducationView(true);
    Ref<UXImage> second = control->backgroundImageView()->image();
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    // A 300 by 600 cover brought to a width of 30 is 60 high: the copy keeps the cover's
    // proportions, not those of the square control.
    EXPECT_EQ(second->size(), (GFSize{30, 60}));

    // Without a cover nothing is frosted, and the next showing tries again.
    control->showEducationView(false);
    control->setImage(nullptr);
    control->showEducationView(true);
    EXPECT_FALSE(control->backgroundImageView()->image());
    // A cover arriving while the explanation shows is frosted at once, not left blank under it.
    control->setImage(solidImage({300, 600}, 0.1));
    EXPECT_TRUE(control->backgroundImageView()->image());
}

TEST_F(DXImagePlayControlTest, AFlashFadesOutAndForgetsItsObject) {
    // With nothing flashed, the request must not even create a timer.
    control->hideOverlayAfterDelay();
    EXPECT_FALSE(control->overlayDisappearTimer());

    control->flashOverlayText_showScrim_hideAutomatically("+15", true, true);
    EXPECT_EQ(control->overlayObject().stringValue(), "+15");
    EXPECT_EQ(control->overlayLabel()->text(), "+15");
    EXPECT_DOUBLE_EQ(control->overlayLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(control->overlayImageView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(control->scrimView()->alpha(), 1);
    driver->wait(0.5);
    EXPECT_FALSE(control->overlayObject().isNull());
    driver->wait(0.5);  // hidden at 0.7 s, faded by 0.9 s
    EXPECT_DOUBLE_EQ(control->overlayLabel()->alpha(), 0);
    EXPECT_TRUE(control->overlayObject().isNull());

    // An image, centred, hidden on request.
    Ref<UXImage> glyph = solidImage({40, 21}, 0.5);
    control->flashOverlayImage_showScrim_hideAutomatically(glyph, false, false);
    window->layoutIfNeeded();
    // Centred in 300 by 300: (300 - 40) ÷ 2 = 130, and (300 - 21) ÷ 2 = 139.5, which lands on the
    // whole point 140.
    EXPECT_EQ(control->overlayImageView()->frame(), (GFRect{{130, 140}, {40, 21}}));
    // Longer than the 0.7 s delay, so a timer started against the request would be caught here.
    driver->wait(1);
    EXPECT_FALSE(control->overlayObject().isNull());
    control->hideOverlayAfterDelay();
    driver->wait(1);
    EXPECT_TRUE(control->overlayObject().isNull());
}

TEST_F(DXImagePlayControlTest, AnInterruptedFadeKeepsTheObject) {
    control->flashOverlayText_showScrim_hideAutomatically("A", false, true);
    // The fade runs from 0.7 to 0.9 s, so 0.8 s is in the middle of it. The new flash cuts it
    // short, and the end of A's fade must not clear the object or the alpha that now belong to B.
    driver->wait(0.8);  // the fade-out is running
    control->flashOverlayText_showScrim_hideAutomatically("B", false, false);
    driver->wait(1);
    EXPECT_EQ(control->overlayObject().stringValue(), "B");
    EXPECT_DOUBLE_EQ(control->overlayLabel()->alpha(), 1);
}

TEST_F(DXImagePlayControlTest, MadeByNameWithItsParts) {
    Ref<OBObject> made = obClassNamed("DXImagePlayControl")->makeInstance();
    // A plain pointer into the object that made owns, so made has to outlive it.
    auto* byName = dynamic_cast<DXImagePlayControl*>(made.get());
    ASSERT_TRUE(byName);
    byName->initWithFrame({{0, 0}, {100, 100}});
    EXPECT_TRUE(byName->mainImageView());
    EXPECT_EQ(byName->mainImageView()->superview(), byName);
    EXPECT_DOUBLE_EQ(byName->swipeLimit(), 0.15);
}
