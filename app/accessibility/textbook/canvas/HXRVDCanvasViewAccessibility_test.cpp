/*
 * Drives a canvas holding one box and checks what the screen reader gets as the owner's ignore,
 * filter and clip switches change. Each test sets a switch on the owner, moves the box where
 * needed, then asks the canvas view and the box's rep through the same messages the reader's code
 * uses. Children are invalidated before they are read, since an answer kept from an earlier switch
 * setting would hide the change.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

class HXRVDCanvasViewAccessibility : public HXAXCanvasTest {
protected:
    OBObject* canvasView() const { return icc()->canvasView(); }
    // Reads the canvas's children afresh. Without the invalidation a second call in the same test
    // could return the list built under the previous switches.
    std::vector<Ref<OBObject>> children() {
        obSend<void>(canvasView(), obSel("rvaxInvalidateChildrenImmediately"));
        return UXAccessibility::children(canvasView());
    }
    // The box moved to a place of the canvas, laid out again.
    void moveBox(GFPoint origin) {
        // The order matters: geometry first, then the layout is marked stale, then the pass runs,
        // so the rep asked afterwards reports the new place.
        box->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle(origin, kBoxSize));
        if (RVDLayout* layout = icc()->layoutForInfo(box.get())) layout->invalidate();
        icc()->layoutIfNeeded();
    }
    OBObject* shapeRep() const { return icc()->repForInfo(box.get()); }
};

}  // namespace

// The same point is hit before and after the switch, so the later null comes from the ignored
// canvas and not from a point that missed the box.
TEST_F(HXRVDCanvasViewAccessibility, AnIgnoredCanvasHasNoChildrenAndHitsNothing) {
    const GFRect frame = UXAccessibility::frame(rep);
    const GFPoint inside{frame.origin.x + 10, frame.origin.y + 4};
    EXPECT_FALSE(children().empty());
    EXPECT_NE(UXAccessibility::hitTest(window.get(), inside), nullptr);
    owner()->ignore = true;
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(obSend<Ref<OBObject>>(canvasView(), obSel("_accessibilityHitTest:withEvent:"), inside, static_cast<OBObject*>(nullptr)), nullptr)
        << "even over a rep";
    EXPECT_EQ(UXAccessibility::label(canvasView()), "") << "the canvas itself is never spoken";
}

TEST_F(HXRVDCanvasViewAccessibility, RepsOffThePageAreLeftOutOnlyWhenTheOwnerFiltersThem) {
    struct Case {
        const char* where;
        GFPoint origin;
        bool filter, shown;
    };
    // The third row differs from the second only in the filter, so it shows that being off the
    // page is not enough to be left out.
    const Case cases[] = {
        {"on the page", kBoxOrigin, true, true},
        {"a neighbouring page", {kBoxOrigin.x + 1200, kBoxOrigin.y}, true, false},
        {"a neighbouring page, unfiltered", {kBoxOrigin.x + 1200, kBoxOrigin.y}, false, true},
    };
    for (const Case& c : cases) {
        owner()->filter = c.filter;
        moveBox(c.origin);
        ASSERT_NE(shapeRep(), nullptr);
        // Visibility is measured whatever the filter says: the unfiltered neighbour is shown, yet
        // still answers false here.
        EXPECT_EQ(obSend<bool>(shapeRep(), obSel("hxaxIsVisibleOnPage")), c.origin.x == kBoxOrigin.x) << c.where;
        EXPECT_EQ(!children().empty(), c.shown) << c.where;
        EXPECT_EQ(obSend<bool>(shapeRep(), obSel("rvaxIsReadyToLoadChildren")), c.shown) << c.where;
    }
}

TEST_F(HXRVDCanvasViewAccessibility, ClippedFramesStopAtTheScreenAndAFrameOffItIsZero) {
    const GFRect visible = UXAccessibility::frame(obSend<Ref<OBObject>>(canvasView(), obSel("rvaxEnclosingScrollView")).get());
    ASSERT_GT(visible.size.width, 0);
    struct Case {
        const char* where;
        GFPoint origin;
        bool clip;
        bool whole, zero;
    };
    // Puts the box's middle on the right edge: with a visible width of 1000 and a box 100 wide,
    // the origin is 950 and 50 stick out.
    const double edge = visible.size.width - kBoxSize.width / 2;
    const Case cases[] = {
        {"inside", kBoxOrigin, true, true, false},
        {"half off, clipped", {edge, kBoxOrigin.y}, true, false, false},
        {"half off, unclipped", {edge, kBoxOrigin.y}, false, true, false},
        {"wholly off, clipped", {edge + 1000, kBoxOrigin.y}, true, false, true},
    };
    for (const Case& c : cases) {
        owner()->clip = c.clip;
        moveBox(c.origin);
        const GFRect frame = UXAccessibility::frame(shapeRep());
        if (c.zero) {
            EXPECT_EQ(frame, GFRectZero) << c.where;
            continue;
        }
        // One point of slack absorbs rounding in the conversion to the screen.
        EXPECT_EQ(frame.size.width >= kBoxSize.width - 1, c.whole) << c.where;
        if (c.clip) {
            EXPECT_LE(frame.origin.x + frame.size.width, visible.origin.x + visible.size.width + 0.5) << c.where;
        }
    }
}
