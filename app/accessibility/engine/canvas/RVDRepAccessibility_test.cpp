/*
 * Shapes are put on a test canvas, and the reps, container elements and knob elements that result
 * are questioned through UXAccessibility, obSend and a few direct calls. Most tests follow one
 * pattern: build shape infos, show them, perhaps select one, then read back children, hints,
 * frames or traits. Delayed work is driven by hand: the clock is advanced and the pump drained, so
 * a test decides when a reload or a notification may happen. State on shared objects, such as the
 * keyboard rectangle, outlives a test body and has to be put back by it.
 */
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilityTesting.h"
#include "app/accessibility/engine/canvas/RVDKnobAccessibilityElement.h"
#include "app/accessibility/engine/canvas/RVDRepContainerAccessibilityElement.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class RVDRepAccessibility : public RVDCanvasAccessibilityTest {
protected:
    // The notifications of a kind posted while it lives.
    struct Heard {
        // The observer captures this, so a Heard has to stay where it was built. A copy would also
        // carry the same token and unregister the observer when it is destroyed.
        explicit Heard(UXAccessibilityNotifications kind) {
            token = UXAccessibility::addObserver([this, kind](UXAccessibilityNotifications n, const OBValue& argument) {
                if (n == kind) arguments.push_back(argument);
            });
        }
        // Without this, a notification posted after the scope ends would be appended to a vector
        // that is gone.
        ~Heard() { UXAccessibility::removeObserver(token); }
        int token = 0;
        std::vector<OBValue> arguments;
    };
};

// Zero stands for anything that is not a knob element, including null, so it must not be read as a
// real tag.
uint64_t tagOf(const Ref<OBObject>& o) {
    auto* knob = dynamic_cast<RVDKnobAccessibilityElement*>(o.get());
    return knob ? knob->knobTag() : 0;
}

TEST_F(RVDRepAccessibility, ASelectedRepsContainerListsItsKnobsInReadingOrderAroundIt) {
    Ref<RVDShapeInfo> red = shape({{50, 50}, {200, 100}});
    show({red});
    ASSERT_EQ(childrenOf(red.get()).size(), 1u);  // unselected: the rep alone
    select(red.get());
    const std::vector<Ref<OBObject>> children = childrenOf(red.get());
    // Ten is the rep plus the nine knobs tagged 1 to 9.
    ASSERT_EQ(children.size(), 10u);
    std::vector<uint64_t> order;
    for (const Ref<OBObject>& c : children) order.push_back(c.get() == repOf(red.get()) ? 0 : tagOf(c));
    // 1 to 4, then the rep and the middle knob (in either order), then 6 to 9.
    const std::vector<uint64_t> head(order.begin(), order.begin() + 4), tail(order.begin() + 6, order.end());
    EXPECT_EQ(head, (std::vector<uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(tail, (std::vector<uint64_t>{6, 7, 8, 9}));
    EXPECT_TRUE((order[4] == 0 && order[5] == 5) || (order[4] == 5 && order[5] == 0));
    // The knob elements are kept between calls.
    EXPECT_EQ(childrenOf(red.get())[0], children[0]);
}

TEST_F(RVDRepAccessibility, ARepWithoutACanvasHasNoContainerElement) {
    Ref<RVDShapeInfo> red = shape({{0, 0}, {10, 10}});
    Ref<RVDLayout> layout = RVDLayout::makeWithInfo(red.get());
    // The rep is made directly from a layout, with a null canvas, because one shown on the test
    // canvas would have a container.
    Ref<RVDRep> orphan = RVDRep::newRepForLayout_canvas(layout.get(), nullptr);
    ASSERT_TRUE(orphan);
    EXPECT_FALSE(obSend<Ref<OBObject>>(orphan.get(), obSel("rvaxAccessibilityElement")));
    RVAccessibilityValidationCapture capture;
    // A nil rep still yields an element, which is why none can be dereferenced on the next line;
    // only its rep is missing.
    Ref<RVDRepContainerAccessibilityElement> none = RVDRepContainerAccessibilityElement::makeWithRep(nullptr);
    EXPECT_FALSE(none->rep());
    EXPECT_TRUE(capture.logged("Cannot create a rep container with a nil rep!"));
}

TEST_F(RVDRepAccessibility, AnUnselectedRepOffersSelectionAndASelectedOneNot) {
    Ref<RVDShapeInfo> red = shape({{50, 50}, {200, 100}});
    show({red});
    RVDRep* rep = repOf(red.get());
    const std::string hint = UXAccessibility::hint(rep);
    // rfind with position 0 can match only at the very start, so a result of 0 means the hint
    // begins with this text.
    EXPECT_EQ(hint.rfind("Fill, Double tap to select.", 0), 0u) << hint;  // a shape's style name first
    // Rotation 0: the size alone follows (the origin part is empty).
    EXPECT_NE(hint.find("200 Points wide, 100 Points high"), std::string::npos) << hint;
    EXPECT_EQ(hint.find("rotated"), std::string::npos) << hint;
    EXPECT_TRUE(obSend<bool>(rep, obSel("_accessibilitySupportsActivateAction")));
    // The first activation selects the rep and answers true. The second one below finds it already
    // selected and answers false, and the "Double tap to select." part has left the hint by then.
    EXPECT_TRUE(obSend<bool>(rep, obSel("accessibilityActivate")));
    EXPECT_TRUE(rep->isSelected());
    EXPECT_TRUE(UXAccessibility::traits(rep) & UXAccessibilityTraitSelected);
    EXPECT_EQ(UXAccessibility::hint(rep).find("Double tap to select."), std::string::npos);
    EXPECT_FALSE(obSend<bool>(rep, obSel("accessibilityActivate")));
    EXPECT_TRUE(obSend<std::vector<Ref<OBObject>>>(rep, obSel("accessibilityCustomActions")).empty());

    // The last argument is the rotation: 30 must be spoken, while the shape above, built without
    // one, must not mention an angle at all.
    Ref<RVDShapeInfo> turned = shape({{300, 300}, {50, 50}}, 0x00FF00, 30);
    show({red, turned});
    EXPECT_NE(UXAccessibility::hint(repOf(turned.get())).find("rotated 30 degrees"), std::string::npos);
}

TEST_F(RVDRepAccessibility, AKeyboardOverTheLowerHalfMovesTheActivationPointToTheUpperHalf) {
    // The shape spans y 100 to 300, so its centre is at 200. A keyboard starting at y 200 leaves
    // 100 to 200 free, whose centre is (200, 150); one starting at 50 covers the whole span, and
    // one starting at 500 lies below it.
    Ref<RVDShapeInfo> red = shape({{100, 100}, {200, 200}});
    show({red});
    RVDRep* rep = repOf(red.get());
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    struct Case {
        GFRect keyboard;
        GFPoint expected;
    } cases[] = {
        {{{0, 200}, {600, 400}}, {200, 150}},  // the lower half covered: the centre of the upper half
        {{{0, 50}, {600, 550}}, {}},           // all of it covered: the inherited point
        {{{0, 500}, {600, 100}}, {}},          // none of it
    };
    // Read with the keyboard hidden and before the loop, so that no case influences the point the
    // others are compared with.
    const GFPoint inherited = [&] {
        controller->keyboardWillBeHidden();
        return UXAccessibility::activationPoint(rep);
    }();
    for (const Case& c : cases) {
        controller->keyboardWasShown(c.keyboard);
        const GFPoint at = UXAccessibility::activationPoint(rep);
        // The zero point in the table is a marker for "same as inherited", not an expected
        // position.
        const GFPoint expected = c.expected == GFPoint{} ? inherited : c.expected;
        EXPECT_EQ(at, expected) << c.keyboard.origin.y;
    }
    // The controller is a shared instance, so a keyboard left showing here would carry over into
    // whatever runs next.
    controller->keyboardWillBeHidden();
}

TEST_F(RVDRepAccessibility, RapidRegistrationReloadsTheCanvasViewOnceAndPostsOneLayoutChange) {
    std::vector<Ref<RVDInfo>> page{shape({{0, 0}, {10, 10}})};
    show(page);
    RVDCanvasView* view = icc->canvasView();
    ASSERT_EQ(rvaxChildren(view).size(), 1u);
    // Work left over from the first show is flushed, with a second on the clock for anything
    // delayed, before the listener exists. Otherwise a layout change from that first show could be
    // counted below.
    OBTestPump::drain();
    OBClock::shared().advance(1);
    OBTestPump::drain();
    Heard layoutChanged(UXAccessibilityLayoutChangedNotification);
    // Nineteen registrations 0.01 s apart take 0.19 s in all, and no layout change may be posted
    // during that time.
    for (int i = 1; i < 20; ++i) {
        page.push_back(shape({{double(i * 20), 100}, {10, 10}}));
        show(page);  // one registration after another, as a page being laid out
        OBClock::shared().advance(0.01);
        OBTestPump::drain();
    }
    EXPECT_TRUE(layoutChanged.arguments.empty());
    OBClock::shared().advance(0.3);
    OBTestPump::drain();
    // The first shape plus the nineteen added in the loop.
    EXPECT_EQ(rvaxChildren(view).size(), 20u);
    // A second wait gives a surplus notification time to arrive, so the count of one also rules
    // out a late duplicate.
    OBClock::shared().advance(0.3);
    OBTestPump::drain();
    EXPECT_EQ(layoutChanged.arguments.size(), 1u);
}

TEST_F(RVDRepAccessibility, ARemovedRepsElementsAnswerNoRepAndTheZeroFrame) {
    Ref<RVDShapeInfo> red = shape({{50, 50}, {200, 100}});
    show({red});
    select(red.get());
    Ref<OBObject> container = containerOf(red.get());
    Ref<OBObject> knob = childrenOf(red.get()).front();
    ASSERT_TRUE(dynamic_cast<RVDKnobAccessibilityElement*>(knob.get()));
    EXPECT_NE(UXAccessibility::frame(container.get()), GFRect{});
    EXPECT_NE(UXAccessibility::frame(knob.get()), GFRect{});
    // This strong reference keeps the rep alive after it leaves the canvas, so removal and
    // destruction can be checked as two separate steps.
    Ref<RVDRep> rep(repOf(red.get()));
    show({});
    // Removed: the guarded keys answer none at once, the clean-up ran on the main thread.
    EXPECT_FALSE(obSend<Ref<OBObject>>(rep.get(), obSel("rvaxCanvas")));
    auto* element = dynamic_cast<RVDRepContainerAccessibilityElement*>(container.get());
    ASSERT_NE(element, nullptr);
    // The rep is still alive here, so the empty answer comes from the clean-up and not from the
    // weak reference expiring.
    EXPECT_FALSE(element->rep());
    rep = nullptr;  // the rep goes; the screen reader still holds the elements
    EXPECT_EQ(UXAccessibility::frame(container.get()), GFRect{});
    EXPECT_TRUE(rvaxChildren(container.get()).empty());
    EXPECT_FALSE(dynamic_cast<RVDKnobAccessibilityElement*>(knob.get())->parentRep());
    EXPECT_EQ(UXAccessibility::frame(knob.get()), GFRect{});
    EXPECT_FALSE(UXAccessibility::isElement(knob.get()));
}

}  // namespace
