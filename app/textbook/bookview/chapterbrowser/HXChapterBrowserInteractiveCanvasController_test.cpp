/*
 * Drives a chapter page inside the browser with simulated touches and checks what gets through its
 * canvas controller. The fixture shows the first tile and takes the controller from the page it
 * built, so the tests also prove that the page uses this class. Touches are judged by the
 * browser's tap count and by the canvas having no selection or editor. The answers are asked both
 * directly and by registered name.
 */
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserInteractiveCanvasController.h"

#include "app/textbook/bookview/chapterbrowser/HXChapterViewTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

using namespace hxchapterviewtest;

namespace {

// The controller is only borrowed from the shown page, hence the raw pointer; the touch driver is
// made on first use and kept for the rest of the test.
class HXChapterBrowserInteractiveCanvasControllerTest : public ChapterViewTest {
protected:
    void SetUp() override {
        ChapterViewTest::SetUp();
        show(tiles[0].get());
        // The page must have finished its queued and timed work before the canvas can be asked
        // for, and the check on infosToDisplay proves that it has content to touch.
        OBTestPump::drain();
        OBTestPump::runFor(1);
        canvas = dynamic_cast<HXChapterBrowserInteractiveCanvasController*>(icc());
        ASSERT_TRUE(canvas) << "the chapter page's canvas is driven by the browser's canvas controller";
        ASSERT_FALSE(canvas->infosToDisplay().empty());
    }
    // The page's middle in the window.
    GFPoint pageMiddle() const {
        // The middle is taken in the page's own coordinates and then converted, because the touch
        // driver works in those of the window.
        UXView* page = chapter->canvasViewController()->view();
        const GFRect b = page->bounds();
        return page->convertPoint_toView({b.size.width / 2, b.size.height / 2}, nullptr);
    }
    HXChapterBrowserInteractiveCanvasController* canvas = nullptr;
    UXTouchDriver* touchDriver() { return (_touches ? _touches : (_touches = UXTouchDriver::driverForWindow(window.get()))).get(); }
    Ref<UXTouchDriver> _touches;
};

TEST_F(HXChapterBrowserInteractiveCanvasControllerTest, OnlyATapReachesTheBrowser) {
    touchDriver()->tap(pageMiddle());
    EXPECT_FALSE(canvas->scrollView()->isTracking()) << "the finger is gone";
    // The count is read only after a pause, so a tap that is delivered late, or twice, would show.
    touchDriver()->wait(1);
    EXPECT_EQ(browser->taps, 1) << "a single tap on the page";

    // The count stays at 1 from here on: it is never reset, so a press or drag taken for a tap
    // would make it 2.
    touchDriver()->longPress(pageMiddle(), 1.5);
    touchDriver()->wait(1);
    EXPECT_EQ(browser->taps, 1) << "a long press is no tap";
    EXPECT_FALSE(canvas->selection()) << "and selects nothing";
    EXPECT_FALSE(canvas->editingRep());
    EXPECT_FALSE(canvas->textEditingController());

    touchDriver()->pan(pageMiddle(), {pageMiddle().x, pageMiddle().y - 150}, 0.5);
    touchDriver()->wait(1);
    EXPECT_EQ(browser->taps, 1) << "nor is a drag";
    EXPECT_FALSE(canvas->selection());
}

// Gestures the dispatcher asks about: only an immediate single tap from a tap recognizer.
TEST_F(HXChapterBrowserInteractiveCanvasControllerTest, TakesOnlyImmediateSingleTaps) {
    // The list includes RVWPImmediateSingleTap itself: a gesture made from a kind alone has no tap
    // recognizer, so even the right kind is refused.
    for (std::string_view kind : {RVDShortTap, RVDDelayedShortTap, RVDFreeTransform, RVWPImmediateSingleTap, RVWPImmediateDoubleTap,
                                  RVWPImmediatePress, RVWPLongPress, RVWPHardPress, RVWPTapAndTouch}) {
        Ref<RVDGesture> gesture = RVDGesture::makeWithKind(std::string(kind));
        gesture->setBoundsLocation({10, 10});
        EXPECT_FALSE(canvas->canHandleGesture(gesture.get())) << kind << " without a tap recognizer";
        EXPECT_FALSE(obSend<bool>(canvas, obSel("canHandleGesture:"), static_cast<RVDGesture*>(gesture.get()))) << kind;
    }
    EXPECT_FALSE(canvas->canHandleGesture(nullptr));
}

TEST_F(HXChapterBrowserInteractiveCanvasControllerTest, ShowsAndMakesNoHighlightsAndSeesTheWholeCanvas) {
    EXPECT_FALSE(canvas->supportsReadingHighlights());
    EXPECT_FALSE(canvas->supportsWritingHighlights());
    // Asking through the base type proves that the answers are overrides and not functions that
    // merely hide the base's.
    HXInteractiveCanvasController* base = canvas;
    EXPECT_FALSE(base->supportsReadingHighlights()) << "callers of the textbook's canvas hear NO too";
    EXPECT_FALSE(obSend<bool>(canvas, obSel("supportsReadingHighlights")));
    EXPECT_FALSE(obSend<bool>(canvas, obSel("supportsWritingHighlights")));
    EXPECT_EQ(canvas->visibleBoundsRect(), canvas->canvasView()->bounds());
    EXPECT_EQ(obSend<GFRect>(canvas, obSel("visibleBoundsRect")), canvas->canvasView()->bounds());
    OBClass* cls = obClassNamed("HXChapterBrowserInteractiveCanvasController");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->superclass(), obClassOf<HXInteractiveCanvasController>());
}

}  // namespace
