/*
 * Puts a single button or a row of page dots on a real canvas and checks what the reader hears and
 * what the owning widget is told. The owner plays three parts: it supplies the control to a
 * container, decides whether it is enabled, and records presses and page changes. A plain owner
 * and one that also answers the label, hint and selection questions show the button with and
 * without a spokesman. Test classes are registered before the canvas is built, and each test sets
 * itself as the control's delegate after showing it, since the spoken answers and the presses go
 * through that delegate.
 */
#include "app/accessibility/textbook/widgets/HXAXWidgetTesting.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWCanvasControlTesting.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPageControlRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

namespace {

using TButton = hxwtest::TPlaced<HXWButtonControlLayout>;
using TDots = hxwtest::TPlaced<HXWPageControlLayout>;

// A widget that hosts one control, may disable it, and hears its presses; it knows nothing of the reader.
class TPlainOwner : public OBObject {
public:
    // Handed to the container when it asks for its controls, so it has to be filled before the
    // widget is displayed.
    std::vector<Ref<OBObject>> children;
    bool enabled = true;
    int presses = 0;
    // One pair of old and new page index for each change reported, so its size tells whether a
    // step at either end was reported by mistake.
    std::vector<std::pair<uint64_t, uint64_t>> pageChanges;
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return children; }
    // Gives the same answer for every control; a test sets enabled before showing the button.
    bool interactionEnabled(OBObject*, OBObject*) { return enabled; }
    // Of the three messages a press sends, this is the one the owner exposes. The press skips the
    // start and end messages when the owner does not respond to them, so one press adds exactly 1.
    void pressed(OBObject*) { ++presses; }
    void pageChanged(OBObject*, uint64_t from, uint64_t to) { pageChanges.emplace_back(from, to); }
    // Offers itself only for protocols it is registered as adopting, and null for others, so the
    // canvas is not given a delegate that lacks the methods.
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) { return obConformsToProtocol(this, protocol) ? this : nullptr; }
};

// The same widget answering for its button as the widgets' categories do.
class TSpeakingOwner : public TPlainOwner {
public:
    std::string label(OBObject*) { return "Next photo"; }
    std::string hint(OBObject*) { return "Shows the next photo."; }
    bool selected(OBObject*) { return true; }
};

// The static's initialiser runs on the first call only, so a second test in the same process does
// not register the same class names again.
void registerOnce() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        TButton::registerAs("THXAXPlacedButton");
        TDots::registerAs("THXAXPlacedDots");
        r.def<TPlainOwner, OBObject>("THXAXPlainButtonOwner")
            .adopts(HXWControlHostingProtocol)
            .exposed("controlContainerChildrenForLayout:", &TPlainOwner::childrenForLayout)
            .exposed(HXWControlIsInteractionEnabledForRep, &TPlainOwner::interactionEnabled)
            .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &TPlainOwner::conforming)
            .exposed("buttonControlWasPressed:", &TPlainOwner::pressed)
            .exposed("pageControl:didChangeInteractivelyFromPageIndex:toPageIndex:", &TPlainOwner::pageChanged);
        // These three selectors are all that sets the speaking owner apart. The button looks for
        // them on its delegate at run time, so the plain owner, which lacks them, yields empty
        // text and no selected trait.
        r.def<TSpeakingOwner, TPlainOwner>("THXAXSpeakingButtonOwner")
            .exposed("hxaxLabelForButtonControlRep:", &TSpeakingOwner::label)
            .exposed("hxaxHintForButtonControlRep:", &TSpeakingOwner::hint)
            .exposed("hxaxButtonControlRepIsSelected:", &TSpeakingOwner::selected);
        return true;
    }();
    (void)once;
}

class HXWButtonControlRepAccessibilityTest : public HXAXWidgetTest {
protected:
    // The classes have to exist before the base fixture's set-up and before a test makes a control
    // or an owner.
    void SetUp() override {
        registerOnce();
        HXAXWidgetTest::SetUp();
    }
    // The control in a widget filling the canvas, hosted by the owner.
    template <class Rep>
    Rep* show(TPlainOwner* owner, Ref<RVDLayout> control) {
        // The order matters: the canvas provides the context that the container and group are made
        // with, and the owner needs its children before the canvas lays the group out. Only after
        // settling is there a rep to look up. The result is null if the rep is of another type
        // than asked for, which is why callers assert on it.
        makeCanvas(owner);
        owner->children = {Ref<OBObject>(control)};
        Ref<HXWControlContainer> container = HXWControlContainer::makeWithContext_delegate(context.get(), owner);
        widget = RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}));
        widget->addChildInfo(container);
        icc->setInfosToDisplay({widget});
        settle();
        return dynamic_cast<Rep*>(icc->canvas()->repForLayout(control.get()));
    }
    // Holds the displayed group beyond the call to show; a later call replaces it.
    Ref<RVDGroupInfo> widget;
};

}  // namespace

TEST_F(HXWButtonControlRepAccessibilityTest, AButtonSpeaksThroughItsOwnerAndADisabledOneCannotBePressed) {
    // Disabling takes away the press but not the words: the second case keeps its label, hint and
    // selected trait and gains the not-enabled one. The third shows that a silent owner still
    // receives presses.
    struct Case {
        bool speaking, enabled;
        std::string label, hint;
        uint64_t traits;
        bool pressed;
    } cases[] = {
        {true, true, "Next photo", "Shows the next photo.", UXAccessibilityTraitButton | UXAccessibilityTraitSelected, true},
        {true, false, "Next photo", "Shows the next photo.",
         UXAccessibilityTraitButton | UXAccessibilityTraitSelected | UXAccessibilityTraitNotEnabled, false},
        {false, true, "", "", UXAccessibilityTraitButton, true},  // an owner that does not speak for it
    };
    for (const Case& c : cases) {
        Ref<TPlainOwner> owner = c.speaking ? Ref<TPlainOwner>(adopt(new TSpeakingOwner())) : adopt(new TPlainOwner());
        owner->enabled = c.enabled;
        auto* button = show<HXWButtonControlRep>(owner.get(), TButton::make());
        ASSERT_NE(button, nullptr);
        // Without the delegate the button would have nobody to ask for its label and nobody to
        // press.
        button->setDelegate(owner.get());
        EXPECT_TRUE(UXAccessibility::isElement(button));
        EXPECT_EQ(UXAccessibility::label(button), c.label);
        EXPECT_EQ(UXAccessibility::hint(button), c.hint);
        EXPECT_EQ(UXAccessibility::traits(button), c.traits);
        // The answer and the count are both checked, so a press that is reported but never reaches
        // the owner fails, as does one that reaches it twice.
        EXPECT_EQ(ask<bool>(button, "accessibilityActivate"), c.pressed);
        EXPECT_EQ(owner->presses, c.pressed ? 1 : 0) << "activation presses as a finished tap does";
        // Every case builds its own canvas in show, so the old one is emptied, laid out and torn
        // down first, while this case's owner is still alive.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        cvc->teardown();
        icc->teardown();
        cvc = nullptr;
        icc = nullptr;
    }
}

// Pages are counted from 0 in the control and from 1 in speech: current page 0 of 4 is spoken as
// "page 1 of 4".
TEST_F(HXWButtonControlRepAccessibilityTest, PageDotsOfFourAreOneAdjustableElementThatStopsAtTheEnds) {
    Ref<TPlainOwner> owner = adopt(new TPlainOwner());
    Ref<TDots> dots = TDots::make();
    dots->setNumberOfPages(4);
    dots->setCurrentPage(0);
    auto* rep = show<HXWPageControlRep>(owner.get(), dots);
    ASSERT_NE(rep, nullptr);
    rep->setDelegate(owner.get());
    EXPECT_TRUE(UXAccessibility::isElement(rep));
    EXPECT_EQ(UXAccessibility::label(rep), "page control");
    EXPECT_TRUE(UXAccessibility::traits(rep) & UXAccessibilityTraitAdjustable);
    EXPECT_TRUE(ask<bool>(rep, "hxaxShouldHideChildReps")) << "the dots are not elements of their own";
    // The changes are running totals, not per step. Seven rows hold six moves, two of them against
    // an end, which leaves four reported changes.
    struct Step {
        const char* selector;
        std::string value;
        size_t changes;
    } steps[] = {
        {nullptr, "page 1 of 4", 0},
        {"accessibilityDecrement", "page 1 of 4", 0},  // before the first page: nothing
        {"accessibilityIncrement", "page 2 of 4", 1},
        {"accessibilityIncrement", "page 3 of 4", 2},
        {"accessibilityIncrement", "page 4 of 4", 3},
        {"accessibilityIncrement", "page 4 of 4", 3},  // past the last: nothing
        {"accessibilityDecrement", "page 3 of 4", 4},
    };
    for (const Step& s : steps) {
        if (s.selector) ask<void>(rep, s.selector);
        EXPECT_EQ(UXAccessibility::value(rep), s.value) << (s.selector ? s.selector : "at first");
        EXPECT_EQ(owner->pageChanges.size(), s.changes) << "the owner hears each page the reader turns to";
    }
    // The steps ended on page 3, which is index 2, so choosing it again changes nothing and
    // answers false. Index 99 is brought down to 3, the last page, and counts as a change.
    EXPECT_FALSE(ask<bool>(rep, "_hxaxSelectPageAtIndex:", int64_t(2))) << "the page it is on";
    EXPECT_TRUE(ask<bool>(rep, "_hxaxSelectPageAtIndex:", int64_t(99)));
    EXPECT_EQ(UXAccessibility::value(rep), "page 4 of 4") << "a page past the dots selects the last";
}
