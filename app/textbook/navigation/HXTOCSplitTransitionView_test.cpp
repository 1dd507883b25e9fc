/*
 * Runs the split transition in a 320 by 480 window and checks what the delegate hears, the layers'
 * geometry and that the view is freed. The fixture builds two screens, a recording delegate and a
 * transition made through the runtime by name. The touch driver moves time on, so the waits are
 * chosen against the run's own durations. Values in mid-run are read from the presentation layers,
 * the others from the layers themselves.
 */
#include "app/textbook/navigation/HXTOCSplitTransitionView.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the calls in order, so a test can compare the whole sequence at once.
class TSplitDelegate : public OBObject, public HXTransitionViewDelegate {
public:
    std::vector<std::string> heard;
    void transitionWillBegin(HXTransitionView*) override { heard.push_back("begin"); }
    void transitionWillFinish(HXTransitionView*) override { heard.push_back("will finish"); }
    void transitionDidFinish(HXTransitionView*) override { heard.push_back("finished"); }
};

// The flow contents (green) and a page (white) in a 320 × 480 window, and the split transition over them.
class HXTOCSplitTransitionViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // A static's initializer runs once, so the delegate class is registered a single time
        // though SetUp runs for each test.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSplitDelegate, OBObject>("THXSplitDelegate")
                .adopts("HXTransitionViewDelegate")
                .exposed("transitionWillBegin:", &TSplitDelegate::transitionWillBegin)
                .exposed("transitionWillFinish:", &TSplitDelegate::transitionWillFinish)
                .exposed("transitionDidFinish:", &TSplitDelegate::transitionDidFinish);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        for (Ref<UXViewController>* c : {&contents, &page}) {
            *c = UXViewController::makeController<UXViewController>();
            (*c)->view()->setFrame(window->bounds());
        }
        contents->view()->setBackgroundColor(UXColor::greenColor());
        page->view()->setBackgroundColor(UXColor::whiteColor());
        window->addSubview(page->view());
        // Added second, the contents cover the page.
        window->addSubview(contents->view());
        split = makeSplit();
        driver = UXTouchDriver::driverForWindow(window.get());
        commit();
    }
    Ref<HXTOCSplitTransitionView> makeSplit() {
        // Made through the registry rather than with make(), so the registered name and factory
        // are tested too.
        Ref<OBObject> made = obClassNamed("HXTOCSplitTransitionView")->makeInstance();
        Ref<HXTOCSplitTransitionView> view(dynamic_cast<HXTOCSplitTransitionView*>(made.get()));
        view->setFrame(window->bounds());
        view->setDelegate(delegate.get());
        return view;
    }
    // The presentation layer gives the value on screen at the moment; the layer itself holds the
    // end value as soon as it is set.
    static GFPoint shownPosition(UXLayer* l) { return l->presentationLayer()->position(); }
    static double shownTranslation(UXLayer* l) { return l->presentationLayer()->transform().m42; }
    static double shownScale(UXLayer* l) { return l->presentationLayer()->transform().m11; }
    static double shownOpacity(UXLayer* l) { return l->presentationLayer()->opacity(); }

    Ref<UXWindow> window;
    Ref<UXViewController> contents, page;
    Ref<TSplitDelegate> delegate = adopt(new TSplitDelegate());
    Ref<HXTOCSplitTransitionView> split;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(HXTOCSplitTransitionViewTest, RunsForwardIn065Seconds) {
    // From the contents to the page, parting at y = 200, as the book view runs it.
    split->setFromViewController(contents.get());
    split->setToViewController(page.get());
    split->setSplitPositionY(200);
    split->setAnimationDuration(0.65);
    // 0.65 × 0.75: the slide ends before the growth does.
    EXPECT_NEAR(split->slideAnimationDuration(), 0.4875, 1e-9);
    window->addSubview(split.get());
    obSend<void>(split.get(), OB_SEL("beginTransition"));
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"begin"}));
    EXPECT_FALSE(window->isUserInteractionEnabled());
    // Closed: the halves together over the page, which is at 94% and dimmed to 0.7 over black.
    ASSERT_TRUE(split->splitAnimationView()) << "a picture of the contents";
    ASSERT_TRUE(split->scaleAnimationView()) << "a picture of the page";
    EXPECT_NE(split->splitAnimationView(), contents->view());
    EXPECT_TRUE(GFRectEqualToRect(split->splitUpperBandLayer()->frame(), {{0, 0}, {320, 200}}));
    EXPECT_TRUE(GFRectEqualToRect(split->topShadowLayer()->frame(), {{0, 0}, {320, 200}}));
    EXPECT_TRUE(GFRectEqualToRect(split->bottomShadowLayer()->frame(), {{0, 200}, {320, 280}}));
    EXPECT_EQ(split->splitReplicatorLayer()->name(), "_splitReplicatorLayer");
    EXPECT_FLOAT_EQ(split->splitLowerBandLayer()->transform().m42, float(HXTOCSplitTransitionView::kClosedTranslation));
    EXPECT_FLOAT_EQ(split->scaleInstanceLayer()->transform().m11, 0.94f);
    // The closed offset of -1 is clamped to -0.3, which leaves 0.7.
    EXPECT_FLOAT_EQ(split->scaleInstanceLayer()->opacity(), 0.7f);
    EXPECT_EQ(split->blackBackgroundLayer()->superlayer(), split->layer());
    // The picture's own layer serves as the lower band, so it now hangs under the mask.
    EXPECT_EQ(split->splitAnimationView()->layer()->superlayer()->name(), "_maskLayer");

    driver->wait(0.25);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"begin", "will finish"}));
    // About half way through the slide the layer has left 0 but not reached -200; the exact place
    // depends on the curve.
    const double y = shownPosition(split->splitReplicatorLayer()).y;
    EXPECT_LT(y, -1);
    EXPECT_GT(y, -199);
    // The doors are apart after the slide's 0.4875 seconds; the page still grows until 0.65.
    driver->wait(0.3);
    EXPECT_NEAR(shownPosition(split->splitReplicatorLayer()).y, -200, 1e-3);
    // 480 down within a parent that is 200 up: the lower half moves by 280, to the bottom edge of
    // the window, as its shadow does below.
    EXPECT_NEAR(shownTranslation(split->splitLowerBandLayer()), 480, 1e-3);
    EXPECT_NEAR(shownPosition(split->topShadowLayer()).y, -200, 1e-3);
    EXPECT_NEAR(shownPosition(split->bottomShadowLayer()).y, 480, 1e-3);
    EXPECT_NEAR(shownOpacity(split->topShadowLayer()), 0, 1e-6);
    // At 0.55 seconds the growth has about 0.1 left, so the scale is still short of 0.9999.
    EXPECT_LT(shownScale(split->scaleInstanceLayer()), 0.9999 - 1e-5);
    EXPECT_TRUE(split->superview());
    // 0.7 seconds in all, past the end of the run.
    driver->wait(0.15);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"begin", "will finish", "finished"}));
    EXPECT_FALSE(split->superview()) << "gone when it ends";
    EXPECT_TRUE(window->isUserInteractionEnabled());
    EXPECT_FALSE(split->splitAnimationView()) << "the pictures are let go";
    EXPECT_FALSE(split->scaleAnimationView());
    EXPECT_FALSE(split->splitReplicatorLayer()->superlayer());
}

TEST_F(HXTOCSplitTransitionViewTest, APinchDrivesTheReversedRunAndReversingItRunsBackToThePage) {
    // From the page to the contents, pinch-driven and reversed: the pinch's scale 1 is open, 0 closed.
    for (const bool reverseAtTheEnd : {true, false}) {
        delegate->heard.clear();
        split = makeSplit();
        split->setFromViewController(page.get());
        split->setToViewController(contents.get());
        split->setAnimationDuration(0.3);
        window->addSubview(split.get());
        // Set before the run begins, as it decides which screen is split and where the layers
        // start.
        split->setReverse(true);
        split->beginInteractiveTransition();
        // A reversed run shows the closed state's fraction, which is the progress itself, so 1 is
        // fully apart.
        split->setScale(1);
        EXPECT_EQ(split->splitAnimationView() != nullptr, true);
        EXPECT_DOUBLE_EQ(split->splitPositionY(), 240) << "0 parts it at the middle";
        EXPECT_NEAR(split->splitReplicatorLayer()->position().y, -240, 1e-6) << "open";
        EXPECT_NEAR(split->splitLowerBandLayer()->transform().m42, 480, 1e-4);
        EXPECT_NEAR(split->scaleInstanceLayer()->transform().m11, 0.9999, 1e-6);
        EXPECT_NEAR(split->scaleInstanceLayer()->opacity(), 1, 1e-6);
        split->setScale(0.5);
        commit();
        EXPECT_NEAR(shownPosition(split->splitReplicatorLayer()).y, -120, 1e-6) << "shown at once, without animation";
        EXPECT_NEAR(split->scaleInstanceLayer()->transform().m11, 0.94 + 0.0599 * 0.5, 1e-6);
        // 0.5 - 1 = -0.5 is past the limit, so the opacity stays at 0.7.
        EXPECT_NEAR(split->scaleInstanceLayer()->opacity(), 0.7, 1e-6);
        split->setScale(0);
        EXPECT_NEAR(split->splitReplicatorLayer()->position().y, 0, 1e-6) << "closed";
        EXPECT_NEAR(split->splitLowerBandLayer()->transform().m42, 0, 1e-9) << "interactive: no hair's offset";
        split->setScale(0.4);
        driver->wait(0.05);
        // The zero-delay timer has had time to fire, but an interactive run goes no further until
        // it is finished or reversed.
        EXPECT_EQ(delegate->heard, (std::vector<std::string>{"begin"}));

        if (reverseAtTheEnd) {
            // Fingers apart again: back to the page, the rest linear over the slide.
            split->reverseInteractiveTransition();
            EXPECT_TRUE(split->wasReversed());
            EXPECT_FALSE(split->isReverse());
            // The timer has to fire first; only then does _animate add the animation looked up
            // below.
            driver->wait(0.05);
            ASSERT_TRUE(split->splitReplicatorLayer()->animationForKey("position"));
            EXPECT_EQ(split->splitReplicatorLayer()->animationForKey("position")->timingFunction()->controlPointAtIndex(1).y, 0)
                << "linear";
            // 0.35 seconds in all, past the 0.3 of the scale. The layer goes from -240 × 0.4 = -96
            // to -240.
            driver->wait(0.3);
            EXPECT_NEAR(shownPosition(split->splitReplicatorLayer()).y, -240, 1e-3) << "open: the page";
        } else {
            // Without the flip the run goes on to closed.
            split->finishInteractiveTransition();
            EXPECT_FALSE(split->wasReversed());
            driver->wait(0.35);
            EXPECT_NEAR(shownPosition(split->splitReplicatorLayer()).y, 0, 1e-3) << "closed: the contents";
        }
        EXPECT_EQ(delegate->heard, (std::vector<std::string>{"begin", "will finish", "finished"}));
        EXPECT_FALSE(split->superview());
        EXPECT_TRUE(window->isUserInteractionEnabled());
    }
}

TEST_F(HXTOCSplitTransitionViewTest, GeometryOfTheStates) {
    // Kept views are used as given; a negative split is used as it is.
    Ref<UXView> given = UXView::make({{0, 0}, {320, 480}});
    Ref<UXView> behind = UXView::make({{0, 0}, {320, 480}});
    split->setSplitAnimationView(given.get());
    split->setScaleAnimationView(behind.get());
    split->setKeepSplitAnimationView(true);
    split->setKeepScaleAnimationView(true);
    // Taken as it is, this makes an upper half of height -20 and a lower one of 500.
    split->setSplitPositionY(-20);
    window->addSubview(split.get());
    // Called directly, so the layers are built with no run, timer or delegate call.
    split->_setupLayers();
    EXPECT_EQ(split->splitAnimationView(), given.get());
    EXPECT_EQ(split->scaleAnimationView(), behind.get());
    EXPECT_EQ(behind->layer()->superlayer(), split->scaleInstanceLayer());
    EXPECT_DOUBLE_EQ(split->splitPositionY(), -20);
    struct Row {
        bool open;
        double splitY, translation, topShadowY, scale;
        float alphaOffset;
    };
    // Automatic runs: open and closed.
    const Row automatic[] = {{true, 20, 480, -20, 0.9999, 0}, {false, 0, 0.0001, 0, 0.94, -0.3f}};
    for (const Row& r : automatic) {
        // The cut is negative, so the direction turns round: open gives 0 - (-20) = 20, below the
        // start.
        EXPECT_NEAR(split->_splitReplicatorLayerPositionForOpen(r.open).y, r.splitY, 1e-9);
        // The tolerance is finer than 0.0001, so a closed translation of 0 would fail.
        EXPECT_NEAR(split->_splitInstanceTransformForOpen(r.open).m42, r.translation, 1e-6);
        EXPECT_NEAR(split->_shadowLayerPositionForOpen_top(r.open, true).y, r.topShadowY, 1e-4) << "the top shadow is 20 high";
        EXPECT_NEAR(split->_scaleInstanceTransformForOpen(r.open).m11, r.scale, 1e-6);
        EXPECT_FLOAT_EQ(split->_scaleInstanceAlphaOffsetForOpen(r.open), r.alphaOffset);
    }
    // Interactive at progress 0.25.
    split->beginInteractiveTransition();
    // Open is at 1 - 0.25 = 0.75, which gives 20 × 0.75 = 15 and 480 × 0.75 = 360. Closed is at
    // 0.25, which gives 5 and 120.
    split->setScale(0.25);
    const Row interactive[] = {{true, 15, 360, -15, 0.9999 - 0.0599 * 0.25, 0.25f}, {false, 5, 120, -5, 0.94 + 0.0599 * 0.25, -0.3f}};
    for (const Row& r : interactive) {
        EXPECT_NEAR(split->_splitReplicatorLayerPositionForOpen(r.open).y, r.splitY, 1e-9);
        EXPECT_NEAR(split->_splitInstanceTransformForOpen(r.open).m42, r.translation, 1e-4);
        EXPECT_NEAR(split->_shadowLayerPositionForOpen_top(r.open, true).y, r.topShadowY, 1e-4);
        EXPECT_NEAR(split->_scaleInstanceTransformForOpen(r.open).m11, r.scale, 1e-6);
        // Open gives 0.25, within the limit; closed gives 0.25 - 1 = -0.75, held at -0.3.
        EXPECT_FLOAT_EQ(split->_scaleInstanceAlphaOffsetForOpen(r.open), r.alphaOffset);
    }
}

// A transition let go mid-run (its superview gone, nobody holding it) tells no one, and the window takes touches again.
TEST_F(HXTOCSplitTransitionViewTest, FreedMidRunNothingFires) {
    // Before its delayed start, and half way through.
    for (const double freedAfter : {0.0, 0.3}) {
        delegate->heard.clear();
        split = makeSplit();
        split->setFromViewController(contents.get());
        split->setToViewController(page.get());
        split->setAnimationDuration(0.65);
        split->setAnimationDelay(0.1);
        window->addSubview(split.get());
        split->beginTransition();
        // A wait of 0 ends before the 0.1 second delay; one of 0.3 ends about 0.2 seconds into the
        // animation.
        driver->wait(freedAfter);
        // A weak reference does not keep the view alive, so its lock tells whether anything else
        // still does.
        Weak<HXTOCSplitTransitionView> weak(split.get());
        split->removeFromSuperview();
        split = nullptr;
        commit();
        EXPECT_FALSE(weak.lock()) << "freed";
        // Longer than the delay and the run together, 0.1 + 0.65 = 0.75, so a leftover timer or
        // completion would have fired.
        driver->wait(1);
        // Freed before the start, it has told only of its beginning; freed mid-run, also of the
        // coming finish.
        EXPECT_EQ(delegate->heard.size(), freedAfter > 0 ? 2u : 1u) << "nothing after it went";
        EXPECT_NE(delegate->heard.back(), "finished");
        // Given back by the destructor, as the run never came to its end.
        EXPECT_TRUE(window->isUserInteractionEnabled());
    }
}
