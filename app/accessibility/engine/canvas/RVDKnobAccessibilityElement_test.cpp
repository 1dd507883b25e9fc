/*
 * Drives knob elements through the accessibility calls a screen reader would make, on shapes shown
 * and selected in a test canvas. The tests cover which knobs are exposed, how print preview and a
 * lock change them, and how one swipe resizes the shape and is undone. The last one sends drag
 * offsets straight to a layout and listens for announcements. Knobs are fetched after the shape is
 * selected, and several checks lean on their order in the list.
 */
#include "app/accessibility/engine/canvas/RVDKnobAccessibilityElement.h"

#include "app/accessibility/engine/canvas/RVDCanvasAccessibilityTesting.h"
#include "platform/core/OBUndoManager.h"
#include "platform/frameworks/rvreading/canvas/RVDDynamicOperationController.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class RVDKnobAccessibilityElementTest : public RVDCanvasAccessibilityTest {
protected:
    // Collects the knob elements among the children and skips the rest, keeping their order. The
    // returned pointers own nothing; the rep's knob cache keeps the elements alive, so a list
    // should not be held beyond the life of that rep.
    std::vector<RVDKnobAccessibilityElement*> knobsOf(const RVDInfo* info) {
        std::vector<RVDKnobAccessibilityElement*> knobs;
        for (const Ref<OBObject>& c : childrenOf(info))
            if (auto* k = dynamic_cast<RVDKnobAccessibilityElement*>(c.get())) knobs.push_back(k);
        return knobs;
    }
    std::vector<Ref<OBObject>> kept;
};

TEST_F(RVDKnobAccessibilityElementTest, EightResizeKnobsAreAdjustableAndTheMiddleOneIsNoElement) {
    Ref<RVDShapeInfo> red = shape({{100, 100}, {200, 100}});
    show({red});
    select(red.get());
    int adjustable = 0;
    for (RVDKnobAccessibilityElement* knob : knobsOf(red.get())) {
        const bool element = UXAccessibility::isElement(knob);
        // Tag 5 is the middle knob, the one place of the nine that is not exposed.
        EXPECT_EQ(element, knob->knobTag() != 5) << knob->knobTag();
        if (element && (UXAccessibility::traits(knob) & UXAccessibilityTraitAdjustable)) ++adjustable;
        // Checked for the middle knob too: the hint depends on the knob being adjustable, not on
        // the element being exposed.
        EXPECT_EQ(UXAccessibility::hint(knob), "Swipe up or down to resize.");
    }
    EXPECT_EQ(adjustable, 8);
    const std::vector<RVDKnobAccessibilityElement*> knobs = knobsOf(red.get());
    // The last child knob is the lower right one; the swipe test below confirms that its tag is 9.
    RVDKnobAccessibilityElement* lowerRight = knobs.back();
    EXPECT_EQ(UXAccessibility::label(lowerRight), "shape lower right resize handle");
    EXPECT_EQ(UXAccessibility::value(lowerRight), "");  // the resize tracker's category is never installed
}

// A canvas controller's delegate showing the print preview.
class TPreviewDelegate : public OBObject {
public:
    bool inPrintPreviewMode() { return true; }
};

TEST_F(RVDKnobAccessibilityElementTest, InPrintPreviewNoKnobIsAnElement) {
    // The static makes the registration run once per process even if the test is repeated. The
    // comma expression discards what the registration chain returns and stores true.
    static bool once = (OBRegistry::shared().def<TPreviewDelegate, OBObject>("TPreviewDelegate")
                            .exposed("inPrintPreviewMode", &TPreviewDelegate::inPrintPreviewMode), true);
    (void)once;
    Ref<RVDShapeInfo> red = shape({{100, 100}, {200, 100}});
    show({red});
    select(red.get());
    Ref<TPreviewDelegate> preview = adopt(new TPreviewDelegate());
    icc->setDelegate(preview.get());
    for (RVDKnobAccessibilityElement* knob : knobsOf(red.get())) EXPECT_FALSE(UXAccessibility::isElement(knob)) << knob->knobTag();
    // Taking the preview away and asking again shows that the delegate was what hid the knobs;
    // otherwise the loop above would also pass for knobs that were never exposed.
    icc->setDelegate(nullptr);
    EXPECT_TRUE(UXAccessibility::isElement(knobsOf(red.get()).front()));
}

TEST_F(RVDKnobAccessibilityElementTest, ALockedRepsKnobsAreNotEnabledButKeepTheirHint) {
    Ref<RVDShapeInfo> red = shape({{100, 100}, {200, 100}});
    obSend<void>(red.get(), obSel("setLocked:"), true);
    show({red});
    select(red.get());
    // Without this count the loop would pass on an empty list. Nine includes the middle knob.
    ASSERT_EQ(knobsOf(red.get()).size(), 9u);
    for (RVDKnobAccessibilityElement* knob : knobsOf(red.get())) {
        // Compared for equality instead of testing one bit, so a leftover adjustable trait would
        // fail here.
        EXPECT_EQ(UXAccessibility::traits(knob), UXAccessibilityTraitNotEnabled) << knob->knobTag();
        EXPECT_FALSE(UXAccessibility::hint(knob).empty());
    }
    // rfind with start position 0 can match just at the beginning, so a result of 0 means that the
    // rep's label starts with "locked".
    EXPECT_EQ(UXAccessibility::label(repOf(red.get())).rfind("locked", 0), 0u);
}

TEST_F(RVDKnobAccessibilityElementTest, ASwipeMovesTheKnobByItsStepAndResizesTheDrawableAsOneUndoStep) {
    Ref<RVDShapeInfo> red = shape({{100, 100}, {200, 100}});
    show({red});
    select(red.get());
    const std::vector<RVDKnobAccessibilityElement*> knobs = knobsOf(red.get());
    RVDKnobAccessibilityElement* lowerRight = knobs.back();
    RVDKnobAccessibilityElement* upperMiddle = knobs[1];
    ASSERT_EQ(lowerRight->knobTag(), 9u);
    ASSERT_EQ(upperMiddle->knobTag(), 2u);
    Ref<OBObject> knob = lowerRight->knob();
    const GFPoint next = obSend<GFPoint>(knob.get(), obSel("rvaxCalculatedNextPositionInRepForAdjustable:"), true);
    // The lower right knob of a 200 by 100 shape sits at (200, 100). One increment adds 10 across
    // and 5 down, a twentieth of each side, so the proportions hold.
    EXPECT_EQ(next, (GFPoint{210, 105}));
    // The upper middle knob starts at (100, 0). A decrement moves it down to (100, 5), into the
    // shape, and leaves x alone: a knob in the middle of an edge steps along one axis.
    EXPECT_EQ(obSend<GFPoint>(upperMiddle->knob().get(), obSel("rvaxCalculatedNextPositionInRepForAdjustable:"), false), (GFPoint{100, 5}));

    const GFRect before = UXAccessibility::frame(lowerRight);
    obSend<void>(lowerRight, obSel("accessibilityIncrement"));
    EXPECT_EQ(red->geometry()->size(), (GFSize{210, 105}));
    // The frame is read again through the same element, which looks its knob up anew, so it
    // reports the place after the resize.
    const GFRect after = UXAccessibility::frame(lowerRight);
    EXPECT_EQ(after.origin.x - before.origin.x, 10);
    EXPECT_EQ(after.origin.y - before.origin.y, 5);
    Ref<OBObject> operations = obSend<Ref<OBObject>>(icc.get(), obSel("dynamicOperationController"));
    auto* ops = dynamic_cast<RVDDynamicOperationController*>(operations.get());
    ASSERT_NE(ops, nullptr);
    // A single undo has to bring back both width and height, which shows that the swipe was
    // recorded as one step.
    ops->undoManager()->undo();
    EXPECT_EQ(red->geometry()->size(), (GFSize{200, 100}));
}

TEST_F(RVDKnobAccessibilityElementTest, DragsAreAnnouncedPastThreePointsTheLargerMovementFirst) {
    Ref<RVDShapeInfo> red = shape({{100, 100}, {200, 100}});
    show({red});
    std::vector<std::string> said;
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& argument) {
        // A drag also posts an element-moved notification; the filter keeps just the spoken texts.
        if (n == UXAccessibilityAnnouncementNotification) said.push_back(argument.stringValue());
    });
    RVDLayout* layout = repOf(red.get())->layout();
    obSend<void>(repOf(red.get()), obSel("dynamicDragDidBegin"));
    // The order matters, because each offset is compared with the last one announced. (2, -2) is
    // within 2 points of the start, so it is silent. (-12, 4) is spoken and remembered. (-13, 5)
    // differs from that by 1 on both axes and is silent. (-13, 30) differs by 26 in y and is
    // spoken, vertical part first because 30 exceeds 13.
    struct Case {
        GFPoint offset;
        const char* spoken;
    } cases[] = {{{2, -2}, nullptr}, {{-12, 4}, "12 points left, 4 points down"}, {{-13, 5}, nullptr}, {{-13, 30}, "30 points down, 13 points left"}};
    for (const Case& c : cases) {
        said.clear();
        obSend<void>(layout, obSel("dragBy:"), c.offset);
        if (!c.spoken) EXPECT_TRUE(said.empty()) << c.offset.x;
        else ASSERT_EQ(said, std::vector<std::string>{c.spoken});
    }
    // The observer writes to a local vector by reference, so it has to be removed before the test
    // returns.
    UXAccessibility::removeObserver(token);
}

}  // namespace
