/*
 * Puts reviews of choice questions on a test canvas and checks the button row: which buttons take
 * a press, how the check-answer button looks and reads in each state, and how an arrow fades.
 * Tests either tap buttons and read the stage's page index and the stored responses, or set the
 * row's flags directly and read its layers. Flags reach the layers in a layer pass, so update()
 * comes between setting a flag and reading a layer. A second fixture adds a controller that
 * handles presses and a delegate that refuses interaction.
 */
#include "app/textbook/widgets/review/HXWReviewControlsRep.h"

#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"
#include "app/textbook/widgets/review/HXWReviewControlsLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"
#include "app/textbook/widgets/review/HXWReviewSummaryLayout.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXBasicAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Tag = HXWReviewControlsLayout::HXWReviewControlTag;

// Every accessor looks its rep up when called and keeps nothing, so it still finds the right one
// after a test has closed and reopened the book.
class HXWReviewControlsRepTest : public HXWReviewCanvasTest {
protected:
    // Null when the widget's rep has no controls rep of this type; button() and label() use the
    // result unchecked, so a review must be shown before they are called.
    HXWReviewControlsRep* controls() { return dynamic_cast<HXWReviewControlsRep*>(rep()->controlsRep()); }
    HXWButtonControlRep* button(uint64_t tag) { return controls()->buttonRepForTag(tag); }
    // A finger tap on the middle of the button, on the book's canvas.
    void tapButton(uint64_t tag) {
        HXWButtonControlRep* b = button(tag);
        // A failed ASSERT here leaves only this helper; the calling test goes on to its own
        // expectations.
        ASSERT_NE(b, nullptr);
        const GFRect frame = b->layout()->frameInRoot();
        tapOnCanvas({GFRectGetMidX(frame), GFRectGetMidY(frame)});
        // Callers read the outcome of the tap straight after this call, so it settles before
        // returning.
        settle();
    }
    std::string label() { return controls()->checkAnswerButtonLabel()->string(); }
    // Brings the layers up to date with the rep's state.
    void update() {
        // This pass uses up the row's changed flags: after it prevButtonHiddenStateChanged() is
        // false again and the arrow's fade is on its layer.
        icc->canvas()->invalidateLayers();
        icc->layoutIfNeeded();
    }
    static bool sameColor(const GFColor* a, const GFColor* b) {
        // Null stands for no colour, so two nulls match and a null never matches a real colour.
        // The look cases rely on this for buttons without a fill or border.
        if (!a || !b) return a == b;
        const GFRGBA x = a->rgba(), y = b->rgba();
        // Components may differ by less than 0.001: 0.4 matches 0.4005 but not 0.5.
        return std::abs(x.red - y.red) < 1e-3 && std::abs(x.green - y.green) < 1e-3 && std::abs(x.blue - y.blue) < 1e-3 &&
               std::abs(x.alpha - y.alpha) < 1e-3;
    }
};

// A book canvas whose controller carries out presses, so its widget host is asked whether widgets take touches.
class TLockedController : public TReviewController {
public:
    // The constructor is private, so an instance made here has been through setUp() before a test
    // gets it.
    static Ref<TLockedController> make() {
        Ref<TLockedController> icc = adopt(new TLockedController());
        icc->setUp();
        return icc;
    }
    OBObject* pressHandlerForPressableReps() { return this; }
    static void obRegister(OBRegistry& r) {
        r.def<TLockedController, TReviewController>("THXWReviewLockedController")
            .exposed("pressHandlerForPressableReps", &TLockedController::pressHandlerForPressableReps);
    }

private:
    TLockedController() = default;
};

// Answers no for whichever rep asks. It adopts the HXWWidgetHost protocol so that a search by
// protocol can accept it as the widget's host.
class TLockingHost : public OBObject {
public:
    bool allow(OBObject*) const { return false; }
    static void obRegister(OBRegistry& r) {
        r.def<TLockingHost, OBObject>("THXWReviewLockingHost")
            .adopts("HXWWidgetHost")
            .exposed("widgetHostingAllowInteractionOnPageForRep:", &TLockingHost::allow);
    }
};

class HXWReviewControlsLockedTest : public HXWReviewControlsRepTest {
protected:
    void SetUp() override {
        // SetUp runs for each test, but the classes may be registered just once in a process; the
        // static's initializer sees to that, and its value is of no use otherwise.
        static const bool once = [] {
            TLockedController::obRegister(OBRegistry::shared());
            TLockingHost::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        // Registration comes before the base's set-up and the delegate after it, since icc has to
        // exist by then.
        HXWReviewControlsRepTest::SetUp();
        icc->setDelegate(host.get());
    }
    Ref<RVDInteractiveCanvasController> makeController() override { return TLockedController::make(); }
    // Held by the fixture, so the host lives through the test whether or not the controller keeps
    // its delegate alive.
    Ref<TLockingHost> host = adopt(new TLockingHost());
};

}  // namespace

// A host that keeps the widget from taking touches on the page disables all three buttons, whatever their flags.
TEST_F(HXWReviewControlsLockedTest, AHostThatDisallowsInteractionDisablesEveryButton) {
    show({choices({1, 0}), choices({0, 1})});
    HXWReviewControlsRep* bar = controls();
    ASSERT_NE(bar, nullptr);
    // All three flags are set to let presses through, so a refusal below can come only from the
    // host.
    bar->setPrevButtonHidden(false);
    bar->setNextButtonHidden(false);
    bar->setCheckAnswerButtonDisabled(false);
    for (uint64_t tag : {uint64_t(Tag::kPrevButtonTag), uint64_t(Tag::kNextButtonTag), uint64_t(Tag::kCheckAnswerButtonTag)}) {
        HXWButtonControlRep* b = button(tag);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(bar->control_isInteractionEnabledForRep(b->layout(), b)) << tag;
    }
    // The next arrow is visible and there is a second page, so a tap that got through would move
    // the index from 0 to 1.
    tapButton(Tag::kNextButtonTag);
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 0u) << "the tap reached nobody";
}

// The row steps the pages with its arrows and offers to check, try again, clear and start over as the answers
// change, every step a finger tap; the page shown comes back when the book is opened again.
TEST_F(HXWReviewControlsRepTest, TapsStepThePagesAndTheLabelFollowsTheAnswers) {
    // Choice 0 is the right answer of choices({1, 0}): the steps below pick 1 and are offered Try
    // Again, then pick 0 and are offered Clear Answer. Three questions take pages 0 to 2 and the
    // summary is page 3.
    show({choices({1, 0}), choices({0, 1}), choices({1, 0})});
    ASSERT_NE(controls(), nullptr);
    EXPECT_EQ(label(), "Check Answer");
    EXPECT_TRUE(controls()->checkAnswerButtonDisabled());

    tapButton(Tag::kCheckAnswerButtonTag);  // nothing to check: disabled
    // The stored response is read, not just the label, to show that the disabled button recorded
    // no check.
    EXPECT_FALSE(responseForQuestionID(root.get(), widget->questionAtIndex(0)->questionID())->userHasCheckedAnswer());
    tapButton(Tag::kPrevButtonTag);  // hidden on the first page
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 0u);

    tapButton(Tag::kNextButtonTag);
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 1u);
    EXPECT_FALSE(controls()->prevButtonHidden());
    tapButton(Tag::kPrevButtonTag);
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 0u);

    struct Step {
        uint64_t pick;  // OBNotFound: no pick, only the tap
        const char* label;
        bool disabled;
    };
    // Each step starts from the state the one before it left, so the order matters. Pick 1 enables
    // the button, a tap checks it, the next tap clears the pick and disables the button again, and
    // pick 0 then leads to the right answer.
    const Step steps[] = {
        {1, "Check Answer", false},        // a wrong pick, ready to check
        {OBNotFound, "Try Again", false},  // checked: wrong
        {OBNotFound, "Check Answer", true},  // tried again: cleared
        {0, "Check Answer", false},
        {OBNotFound, "Clear Answer", false},  // checked: right
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        // A pick is handed straight to the widget's rep; the button steps go through a tap on the
        // canvas.
        if (s.pick != OBNotFound) rep()->reviewQuestion_selectChoice(questionRep(0), s.pick);
        else tapButton(Tag::kCheckAnswerButtonTag);
        update();
        EXPECT_EQ(label(), s.label);
        EXPECT_EQ(controls()->checkAnswerButtonDisabled(), s.disabled);
    }

    // From page 0 the three taps lead to 1, 2 and 3, one past the last question.
    for (int i = 0; i < 3; ++i) tapButton(Tag::kNextButtonTag);
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 3u) << "the summary page";
    update();
    EXPECT_EQ(label(), "Start Over");
    EXPECT_TRUE(controls()->nextButtonHidden());

    // The canvas is emptied and laid out before the book closes, so the second show() builds the
    // widget anew from the reopened book and the page it starts on must come from what was stored.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    HXWReviewTestBook::close(root.get());
    root = book.open();
    // The controller has its own root, which must follow the fixture's to the reopened book before
    // show().
    controller()->root = root;
    show({choices({1, 0}), choices({0, 1}), choices({1, 0})});
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 3u) << "reopened on the summary";
    update();
    EXPECT_EQ(label(), "Start Over");
    tapButton(Tag::kCheckAnswerButtonTag);
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 0u) << "started over";
    // Question 0 was left checked and right earlier in the test, so this shows that starting over
    // cleared its answer.
    EXPECT_EQ(questionRep(0)->state, HXWReviewQuestionStateNotAnswered);
}

// Each state's label, text colour and look; a highlight dims the fill to check, else the whole button.
TEST_F(HXWReviewControlsRepTest, EachStateHasItsLabelAndLook) {
    show({choices({1, 0}), choices({0, 1})});
    HXWReviewControlsRep* bar = controls();
    ASSERT_NE(bar, nullptr);
    HXWReviewControlsLayout* layout = bar->controlsLayout();
    const Ref<GFColor> primary = layout->primaryColor()->gfColor();
    const Ref<GFColor> disabled = layout->disabledPrimaryColor()->gfColor();
    const Ref<GFColor> outline = layout->primaryColor()->colorWithAlphaComponent(0.4)->gfColor();
    const Ref<GFColor> blue = GFColor::makeRGB(0.09f, 0.49f, 0.98f, 1), paleBlue = GFColor::makeRGB(0.09f, 0.49f, 0.98f, 0.5f);
    // A null fill or border means the layer must have none; a border, where there is one, is 1
    // wide.
    struct Case {
        int32_t state;
        bool disabled, highlighted;
        const char* label;
        GFColor* text;
        GFColor* fill;
        GFColor* border;
        float opacity;
    };
    const Ref<GFColor> white = GFColor::white();
    // Only state 0 while enabled has a fill. Its highlight halves the fill's alpha from 1 to 0.5
    // and leaves the layer's opacity at 1, so the white label stays at full strength; in the
    // outlined states the highlight takes the opacity of the whole layer to 0.5. State 9 must stay
    // last: it keeps the text that state 3 set just before it.
    const Case cases[] = {
        {0, false, false, "Check Answer", white.get(), blue.get(), nullptr, 1},
        {0, false, true, "Check Answer", white.get(), paleBlue.get(), nullptr, 1},
        {0, true, false, "Check Answer", disabled.get(), nullptr, outline.get(), 1},
        {1, false, false, "Try Again", primary.get(), nullptr, outline.get(), 1},
        {1, false, true, "Try Again", primary.get(), nullptr, outline.get(), 0.5f},
        {2, false, false, "Clear Answer", primary.get(), nullptr, outline.get(), 1},
        {3, false, true, "Start Over", primary.get(), nullptr, outline.get(), 0.5f},
        {9, false, false, "Start Over", primary.get(), nullptr, outline.get(), 1},  // an unknown state keeps the text
    };
    HXWButtonControlRep* check = button(Tag::kCheckAnswerButtonTag);
    ASSERT_NE(check, nullptr);
    // All cases run on the same button, so each also checks that the look before it is undone: the
    // third must lose the second's pale fill and gain an outline.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.disabled ? " disabled" : "") + (c.highlighted ? " highlighted" : ""));
        bar->setCheckAnswerButtonState(c.state);
        bar->setCheckAnswerButtonDisabled(c.disabled);
        check->setHighlighted(c.highlighted);
        update();
        UXLayer* layer = check->layer();
        EXPECT_EQ(label(), c.label);
        EXPECT_TRUE(sameColor(bar->checkAnswerButtonLabel()->textColor(), c.text));
        EXPECT_TRUE(sameColor(layer->backgroundColor().get(), c.fill));
        EXPECT_TRUE(sameColor(layer->borderColor().get(), c.border));
        EXPECT_EQ(layer->borderWidth(), c.border ? 1 : 0);
        EXPECT_FLOAT_EQ(layer->opacity(), c.opacity);
        EXPECT_EQ(layer->cornerRadius(), 3);
        // The label sits inside the button's layer and covers it fully, which is why the layer's
        // opacity dims the text too.
        EXPECT_EQ(bar->checkAnswerButtonLabel()->superlayer(), layer);
        EXPECT_EQ(bar->checkAnswerButtonLabel()->frame(), layer->bounds());
    }
}

// The first hide of an arrow is at once; showing it again fades it in over 0.15 s. Arrows draw in the primary colour.
TEST_F(HXWReviewControlsRepTest, AnArrowVanishesAtOnceTheFirstTimeAndFadesAfterwards) {
    show({choices({1, 0}), choices({0, 1})});
    HXWReviewControlsRep* bar = controls();
    UXLayer* prev = button(Tag::kPrevButtonTag)->layer();
    EXPECT_TRUE(bar->prevButtonHidden()) << "first page";
    EXPECT_EQ(prev->opacity(), 0);
    EXPECT_EQ(prev->animationForKey("opacity"), nullptr) << "no fade the first time";
    // The first pass hid the arrow without a fade and turned this flag on, so the next change will
    // fade.
    EXPECT_TRUE(bar->animatePrevButton());
    EXPECT_NE(prev->contents(), nullptr) << "the arrow image";

    bar->setPrevButtonHidden(false);
    // The setter only marks the change; the pass in update() starts the fade and clears the mark.
    EXPECT_TRUE(bar->prevButtonHiddenStateChanged());
    update();
    EXPECT_FALSE(bar->prevButtonHiddenStateChanged());
    auto fade = dynamic_cast<UXBasicAnimation*>(prev->animationForKey("opacity").get());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.15);
    EXPECT_EQ(fade->fromValue().doubleValue(), 0.0);
    EXPECT_EQ(fade->toValue().doubleValue(), 1.0);
    EXPECT_FALSE(fade->isRemovedOnCompletion());

    // The same change as the first hide, but now it must run as a fade down to 0.
    bar->setPrevButtonHidden(true);
    update();
    fade = dynamic_cast<UXBasicAnimation*>(prev->animationForKey("opacity").get());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->toValue().doubleValue(), 0.0);
    EXPECT_TRUE(sameColor(prev->borderColor().get(), bar->controlsLayout()->primaryColor()->gfColor().get()));
}

// A press reaches the widget only from a visible arrow or the enabled check-answer button.
TEST_F(HXWReviewControlsRepTest, PressesOfHiddenOrDisabledButtonsReachNobody) {
    show({choices({1, 0}), choices({0, 1})});
    HXWReviewControlsRep* bar = controls();
    struct Case {
        uint64_t tag;
        bool prevHidden, nextHidden, checkDisabled;
        bool enabled;
    };
    // In each row the other two flags are the opposite of the tested button's own, so a button
    // that heeded the wrong flag would fail. For example, the previous arrow is refused when only
    // it is hidden and accepted when only it is visible.
    const Case cases[] = {
        {Tag::kPrevButtonTag, true, false, false, false},  {Tag::kPrevButtonTag, false, true, true, true},
        {Tag::kNextButtonTag, false, true, false, false},  {Tag::kNextButtonTag, true, false, true, true},
        {Tag::kCheckAnswerButtonTag, false, false, true, false}, {Tag::kCheckAnswerButtonTag, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        bar->setPrevButtonHidden(c.prevHidden);
        bar->setNextButtonHidden(c.nextHidden);
        bar->setCheckAnswerButtonDisabled(c.checkDisabled);
        HXWButtonControlRep* b = button(c.tag);
        EXPECT_EQ(bar->control_isInteractionEnabledForRep(b->layout(), b), c.enabled);
    }
    // With every button hidden or disabled a tap on each changes nothing.
    bar->setPrevButtonHidden(true);
    bar->setNextButtonHidden(true);
    bar->setCheckAnswerButtonDisabled(true);
    // The presses are delivered straight to the row, past the question whether interaction is
    // enabled, so the row itself has to drop them.
    for (uint64_t tag : {uint64_t(Tag::kPrevButtonTag), uint64_t(Tag::kNextButtonTag), uint64_t(Tag::kCheckAnswerButtonTag)})
        bar->buttonControlWasPressed(button(tag));
    settle();
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 0u);
}
