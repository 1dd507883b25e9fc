#include "HXInteractiveCanvasController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

class HXInteractiveCanvasControllerTest : public DocumentViewTest {
protected:
    HXInteractiveCanvasController* icc() const { return dynamic_cast<HXInteractiveCanvasController*>(vc->interactiveCanvasController()); }
};

}  // namespace

TEST(HXInteractiveCanvasController, PageTurnsEndAtTheContentsEndWithAHalfPageBack) {
    struct Case {
        double x, w, cw;
        bool right;
        double target;
    } cases[] = {
        {0, 100, 300, true, 100},    {100, 100, 250, true, 150},  // past the end: the last page ends at the content's end
        {150, 100, 250, false, 100},                              // x / w = 1.5 at the end: back half a page
        {200, 100, 300, false, 100}, {100, 100, 200, false, 0},   // whole pages: a whole page back
        {0, 0, 300, true, 0},                                     // no width: nowhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.w << " " << c.cw << (c.right ? " right" : " left"));
        const double t = c.right ? HXInteractiveCanvasController::pageRightTarget(c.x, c.w, c.cw, true)
                                 : HXInteractiveCanvasController::pageLeftTarget(c.x, c.w, c.cw, true);
        EXPECT_DOUBLE_EQ(t, c.target);
    }
    // Without paging the turn is a whole page.
    EXPECT_DOUBLE_EQ(HXInteractiveCanvasController::pageRightTarget(100, 100, 250, false), 200);
}

TEST(HXInteractiveCanvasController, RelativeLinksBecomeBookTargetsAndOthersLeaveTheBook) {
    EXPECT_EQ(HXInteractiveCanvasController::linkTargetForURLString("chapter1.xhtml", false), "opub:///0/0/0/OPS/chapter1.xhtml");
    EXPECT_EQ(HXInteractiveCanvasController::linkTargetForURLString("OPS/chapter1.xhtml", false), "opub:///0/0/0/OPS/chapter1.xhtml");
    EXPECT_EQ(HXInteractiveCanvasController::linkTargetForURLString("https://example.org/a", true), "https://example.org/a");
    struct {
        const char* url;
        bool outside;
    } urls[] = {{"https://example.org/a", true}, {"mailto:a@example.org", true}, {"opub:///0/0/0/OPS/c.xhtml", false},
                {"chapter1.xhtml", false}};
    for (const auto& u : urls)
        EXPECT_EQ(HXInteractiveCanvasController::shouldApplicationHandleURL(OBURL::URLWithString(u.url).get()), u.outside) << u.url;
    EXPECT_FALSE(HXInteractiveCanvasController::shouldApplicationHandleURL(nullptr));
}

TEST_F(HXInteractiveCanvasControllerTest, TheDocumentsCanvasIsTheTextbooksAndMarginTapsTurnItsPages) {
    open({false, true, false, {{3}, {2}}, kPageSize});
    ASSERT_TRUE(icc());
    ASSERT_EQ(vc->currentAbsolutePageIndex(), 0u);
    Ref<HXModelLink> link = icc()->linkForURL(OBURL::URLWithString("c1.xhtml").get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->target(), "opub:///0/0/0/OPS/c1.xhtml");
    // An in-book link without a document navigator goes nowhere, and a press of another action is reported.
    icc()->handleHyperlinkWithURL(OBURL::URLWithString("c1.xhtml").get());
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 0u);
    EXPECT_EQ(icc()->outsideLinksOpened(), 0);

    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const GFRect bounds = vc->view()->bounds();
    const GFPoint rightMargin{bounds.size.width - 20, bounds.size.height / 2}, leftMargin{20, bounds.size.height / 2};
    touch->tap(rightMargin);
    OBClock::shared().advance(1);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 1u) << "a right-margin tap turns to the next page";
    touch->tap({bounds.size.width / 2, bounds.size.height / 2});
    OBClock::shared().advance(1);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 1u) << "a tap mid-page turns nothing";
    touch->tap(leftMargin);
    OBClock::shared().advance(1);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 0u);
    touch->tap(leftMargin);
    OBClock::shared().advance(1);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 0u) << "nothing before the first page";
}

TEST_F(HXInteractiveCanvasControllerTest, AContextHeldTwiceIsReportedAndReplaced) {
    open({false, true, false, {{1}}, kPageSize});
    OBAssertionCapture capture;
    Ref<OBObject> one = adopt(new OBObject()), two = adopt(new OBObject());
    icc()->setMelodexMobileContext(one.get());
    icc()->setMelodexMobileContext(two.get());
    EXPECT_TRUE(capture.contains("context does not support simultaneous uses"));
    EXPECT_EQ(icc()->MelodexMobileContext(), two.get());
    icc()->setMelodexMobileContext(nullptr);
    // Reps without a pressable action are ignored.
    icc()->pressableRepWasPressed_atPoint(one.get(), {0, 0});
}
