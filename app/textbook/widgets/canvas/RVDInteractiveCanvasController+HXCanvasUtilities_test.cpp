/*
 * Exercises the gesture switches on a text canvas in a visible window and on a canvas drawn
 * through a clipping-layer host. The tests change recognizers through the utility functions and
 * read the outcome from the recognizers themselves, reached through the canvas's gesture
 * dispatcher or held by the fixture. The fixture also adds one recognizer straight to the canvas
 * view, which lets the tests tell switching by kind from switching everything.
 */
#include "RVDInteractiveCanvasController+HXCanvasUtilities.h"

#include "HXCanvasCreate.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDTapGestureRecognizer.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class HXCanvasUtilitiesTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({300, 300});
        HXCanvasCreate(nullptr, &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {300, 300}});
        window->addSubview(cvc->view());
        plain = UXGestureRecognizer::make();
        icc->canvasView()->addGestureRecognizer(plain.get());
    }
    void TearDown() override {
        // The view controller goes before the canvas controller it was created with, and the
        // toolkit's own teardown comes after both.
        cvc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    UXGestureRecognizer* dispatched(std::string_view kind) { return icc->gestureDispatcher()->gestureRecognizerWithKind(kind); }
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<UXGestureRecognizer> plain;  // one no dispatcher knows: it has no kind
};

}  // namespace

// The reading gestures go off and the others stay; kinds come back by value; all go off at once.
TEST_F(HXCanvasUtilitiesTest, KindsSwitchOnAndOffAndTheOthersKeepTheirState) {
    auto* text = dynamic_cast<RVWPVynCanvasViewController*>(cvc.get());
    ASSERT_TRUE(text);
    hxDisableNormalGestures(icc.get());
    for (std::string_view kind : {RVDShortTap, RVWPImmediatePress, RVWPLongPress, RVWPTapAndTouch})
        EXPECT_FALSE(dispatched(kind)->isEnabled()) << kind;
    // An ASSERT, because the next line dereferences the recognizer; the EXPECT checks let the test
    // run on.
    ASSERT_TRUE(text->hyperlinkGestureRecognizer());
    EXPECT_FALSE(text->hyperlinkGestureRecognizer()->isEnabled());
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_TRUE(icc->scrollView()->panGestureRecognizer()->isEnabled()) << "scrolling is not a reading gesture";

    const std::string press(RVWPImmediatePress.data(), RVWPImmediatePress.size());  // an equal, distinct string
    // The unknown kind must be passed over without keeping the known one in the same list from
    // being switched on.
    hxEnableGestureKinds(icc.get(), {press, "no such kind"});
    EXPECT_TRUE(dispatched(RVWPImmediatePress)->isEnabled());
    EXPECT_FALSE(dispatched(RVDShortTap)->isEnabled());
    hxDisableGestureKinds(icc.get(), {press});
    EXPECT_FALSE(dispatched(RVWPImmediatePress)->isEnabled());

    // Short taps have been off since the first call, so they are switched on again here; otherwise
    // the check after disabling everything would pass even if that call did nothing.
    hxEnableGestureKinds(icc.get(), {std::string(RVDShortTap)});
    hxDisableAllGestures(icc.get());
    EXPECT_FALSE(dispatched(RVDShortTap)->isEnabled());
    EXPECT_FALSE(plain->isEnabled());
}

// Of two recognizers of one kind the later in the view's order is the kind's; a recognizer without a kind is none.
TEST_F(HXCanvasUtilitiesTest, TheLaterOfTwoRecognizersOfAKindIsTheOneFound) {
    // With a single recognizer of the kind, the function and the dispatcher agree; this is the
    // baseline for adding a second one.
    EXPECT_EQ(hxGestureWithKind(icc.get(), RVDShortTap), dispatched(RVDShortTap));
    Ref<RVDTapGestureRecognizer> second =
        RVDTapGestureRecognizer::makeWithGestureDispatcher_gestureKind(icc->gestureDispatcher(), std::string(RVDShortTap));
    icc->gestureDispatcher()->addGestureRecognizer_forKind_toView(second.get(), std::string(RVDShortTap), icc->canvasView());
    EXPECT_EQ(hxGestureWithKind(icc.get(), RVDShortTap), second.get());
    EXPECT_EQ(hxGestureRecognizerWithKind(icc.get(), RVDShortTap), second.get());
    EXPECT_EQ(hxGestureWithKind(icc.get(), "no such kind"), nullptr);
    EXPECT_EQ(hxGestureWithKind(icc.get(), ""), nullptr);
}

// A canvas drawn through a clipping-layer host has no recognizers to switch or find.
TEST_F(HXCanvasUtilitiesTest, ACanvasWithoutAViewHasNoGestures) {
    Ref<RVDInteractiveCanvasController> layered;
    Ref<HXWClippingLayerHost> host;
    ASSERT_TRUE(HXCanvasAndClippingLayerHostCreateWithClass(nullptr, &layered, &host, nullptr));
    hxDisableAllGestures(layered.get());
    hxDisableNormalGestures(layered.get());
    EXPECT_EQ(hxGestureWithKind(layered.get(), RVDShortTap), nullptr);
    // The dispatcher's own recognizer exists and is still enabled after both calls: the functions
    // go by the view's recognizers, not by the dispatcher's.
    EXPECT_TRUE(layered->gestureDispatcher()->gestureRecognizerWithKind(RVDShortTap)->isEnabled());
    hxDisableAllGestures(nullptr);
    EXPECT_EQ(hxGestureWithKind(nullptr, RVDShortTap), nullptr);
    // Both objects are local to this test, so the fixture's TearDown does not reach them.
    host->teardown();
    layered->teardown();
}
