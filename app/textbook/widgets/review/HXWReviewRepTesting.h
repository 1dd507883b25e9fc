/*
 * Tests drive a real review widget through the fixture at the end, which opens a book, gives it to
 * the controller as the document root, shows questions and settles the canvas until their reps
 * exist. Class registration has to come first, because the question layouts name their rep class
 * by string. Tests call the widget's rep directly, then read the effects from the question reps,
 * the button bar and the stored responses. The fixture and the controller each hold the document
 * root, so a test that reopens the book must replace both.
 */
#pragma once
// Test support for the review widget's layout and rep: stand-ins for the
// question layouts and reps (registered under their class names only while
// those do not exist), serving the same messages; a view of what the real
// button bar shows; a canvas controller that answers its book's document root
// and size classes; and review infos with a stage.

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewRep.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "app/textbook/widgets/canvas/HXWControlLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControlRep.h"
#include "app/textbook/widgets/review/HXWReviewControlsRep.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/core/OBIndexSet.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <map>
#include <string>
#include <vector>

namespace hxwreviewreptest {

// What the bar shows for each check-button state.
inline std::string checkButtonLabel(int64_t state) {
    // Values outside 1 to 3 read as "Check Answer", and that includes the -1 a TBarView holds
    // before it is filled from a rep.
    switch (state) {
        case 1: return "Try Again";
        case 2: return "Clear Answer";
        case 3: return "Start Over";
        default: return "Check Answer";
    }
}

// A question's layout: it takes the height its stack leaves and draws nothing. One class per name.
template <int Kind>
class TQuestionLayout : public HXWControlLayout {
public:
    // The question is held strongly and the delegate weakly, so this layout keeps its question
    // alive but never its delegate; delegate() answers null once that object is gone.
    void initWithQuestion_index_delegate(OBObject* question, uint64_t index, OBObject* delegate) {
        initWithInfo(nullptr);
        _question = Ref<OBObject>(question);
        _index = index;
        _delegate = Weak<OBObject>(delegate);
    }
    OBObject* question() const { return _question.get(); }
    uint64_t questionIndex() const { return _index; }
    OBObject* delegate() const { return _delegate.lock().get(); }
    // No choice has a layout of its own here, so a caller that asks for one gets null for every
    // index.
    OBObject* layoutForChoiceIndex(uint64_t) const { return nullptr; }
    void reviewQuestionAnswerUpdated() { ++answerUpdates; }
    int answerUpdates = 0;
    // The class is looked up at each call, so THXWReviewQuestionRep must be registered before a
    // rep is made for this layout. All the kinds share that one rep class.
    OBClass* impl_repClassOverride() { return obClassNamed("THXWReviewQuestionRep"); }

    // The name is a parameter because each instantiation is registered under a different class
    // name. Kind is used for nothing but making those instantiations distinct C++ types.
    static void registerAs(OBRegistry& r, const char* name) {
        using C = TQuestionLayout;
        r.def<C, HXWControlLayout>(name)
            .factory([] { return Ref<OBObject>(adopt(new C())); })
            .adopts("HXWReviewQuestionLayout")
            .exposed("initWithQuestion:index:delegate:", &C::initWithQuestion_index_delegate)
            .exposed("question", &C::question)
            .exposed("questionIndex", &C::questionIndex)
            .exposed("delegate", &C::delegate)
            .exposed("layoutForChoiceIndex:", &C::layoutForChoiceIndex)
            .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
            .dispatched("repClassOverride", &C::impl_repClassOverride);
    }

private:
    Ref<OBObject> _question;
    // Until the initializer runs, the index reads as "not found" rather than as question 0.
    uint64_t _index = OBNotFound;
    Weak<OBObject> _delegate;
};
using TTextChoiceLayout = TQuestionLayout<0>;
using TImageChoiceLayout = TQuestionLayout<1>;
using TTargetsLayout = TQuestionLayout<2>;

// A question's rep: it keeps its state and the marks its host gives, asks its host for its first state, and
// answers a check as possible only when asked to.
class TQuestionRep : public HXWControlRep {
public:
    OBObject* questionLayout() const { return layout(); }
    int32_t questionState() const { return state; }
    // The state is stored before the host is told, so a host that asks back while handling the
    // message reads the new value. The message goes out even when the state is unchanged; a rep
    // without a host just stores it.
    void setQuestionState(int32_t s) {
        state = s;
        if (OBObject* host = HXWControlHostOfRep(this)) obSend<void>(host, OB_SEL("reviewQuestionDidUpdateState:"), static_cast<OBObject*>(this));
    }
    // A choice that was never marked reads as 0. Using find keeps the lookup from adding an entry
    // to the map.
    int32_t reviewQuestionStateForChoiceIndex(uint64_t index) const {
        auto it = marks.find(index);
        return it == marks.end() ? 0 : it->second;
    }
    // A later mark for the same choice replaces the earlier one. Marks are independent of the
    // state: setQuestionState does not clear them.
    void reviewQuestionUpdateChoiceIndex_withState(uint64_t index, int32_t mark) { marks[index] = mark; }
    void reviewQuestionAnswerUpdated() { ++answerUpdates; }
    // The base class updates first, then a rep still at state 0 asks its host where to start. The
    // answer goes straight into the field, not through setQuestionState, so the host is not
    // notified of a state it has just supplied. If the host answers 0, the question is asked again
    // at the next update.
    void impl_updateFromLayout() {
        obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
        OBObject* host = HXWControlHostOfRep(this);
        if (state == 0 && host) state = obSend<int32_t>(host, OB_SEL("reviewQuestionInitialState:"), static_cast<OBObject*>(this));
    }
    int32_t state = 0;
    std::map<uint64_t, int32_t> marks;
    int answerUpdates = 0;

    static void obRegister(OBRegistry& r) {
        using C = TQuestionRep;
        r.def<C, HXWControlRep>("THXWReviewQuestionRep")
            .factory([] { return Ref<OBObject>(adopt(new C())); })
            .adopts("HXWReviewQuestionRep")
            .exposed("questionLayout", &C::questionLayout)
            .exposed("questionState", &C::questionState)
            .exposed("setQuestionState:", &C::setQuestionState)
            .exposed("reviewQuestionStateForChoiceIndex:", &C::reviewQuestionStateForChoiceIndex)
            .exposed("reviewQuestionUpdateChoiceIndex:withState:", &C::reviewQuestionUpdateChoiceIndex_withState)
            .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
            .dispatched("updateFromLayout", &C::impl_updateFromLayout);
    }
};

// What the bar shows, read off the widget's real controls rep; a press goes through the rep as a tap would.
struct TBarView {
    // This pointer is borrowed, so a view may be used only while the controls rep it was taken
    // from is alive.
    HXWReviewControlsRep* rep = nullptr;
    Weak<OBObject> delegate;
    int64_t checkState = -1;
    bool checkDisabled = false, prevHidden = false, nextHidden = false;
    // The flags and the check state are copied at this moment and do not follow the bar
    // afterwards. Take a new view after each action; only press() works on the live rep.
    static TBarView of(HXWReviewControlsRep* controls) {
        TBarView v;
        v.rep = controls;
        v.delegate = Weak<OBObject>(controls->delegate());
        v.checkState = controls->checkAnswerButtonState();
        v.checkDisabled = controls->checkAnswerButtonDisabled();
        v.prevHidden = controls->prevButtonHidden();
        v.nextHidden = controls->nextButtonHidden();
        return v;
    }
    std::string checkLabel() const { return checkButtonLabel(checkState); }
    // A tag that has no button does nothing, so a test has to look at the effect to know that a
    // press arrived. The copied disabled and hidden flags are not consulted here.
    void press(int64_t tag) const {
        if (HXWButtonControlRep* button = rep->buttonRepForTag(uint64_t(tag))) rep->buttonControlWasPressed(button);
    }
};

// The book canvas's controller as far as the widget asks it: the document root and the size classes.
class TReviewController : public RVDInteractiveCanvasController {
public:
    // Setup runs as a second step, once the object is owned. The constructor is protected, so
    // tests get their controller from here.
    static Ref<TReviewController> make() {
        Ref<TReviewController> icc = adopt(new TReviewController());
        icc->setUp();
        return icc;
    }
    OBObject* documentRoot() const { return root.get(); }
    bool isCompactWidth() const { return compactWidth; }
    bool isCompactHeight() const { return compactHeight; }
    // It stays null until the fixture assigns it. As a strong reference it also keeps an old root
    // alive until a test that reopens its book assigns the new one.
    Ref<OBObject> root;
    bool compactWidth = false, compactHeight = false;
    static void obRegister(OBRegistry& r) {
        using C = TReviewController;
        r.def<C, RVDInteractiveCanvasController>("THXWReviewController")
            .exposed("documentRoot", &C::documentRoot)
            .exposed("isCompactWidth", &C::isCompactWidth)
            .exposed("isCompactHeight", &C::isCompactHeight);
    }

protected:
    TReviewController() = default;
};

// Where the widget stands when the test says so: expanded in the given bounds, with panel heights.
class TExpandedHost : public OBObject {
public:
    // The argument is ignored: every object that asks gets the same mode.
    int64_t widgetLayoutMode(OBObject*) const { return mode; }
    // One method serves two selectors in the registration below, so both the compact flow and the
    // reflowable presentation are answered with false.
    bool no(OBObject*) const { return false; }
    GFRect widgetLayoutBounds() const { return bounds; }
    // Panel 0 gets the top height and any other number gets the bottom one; whether a default is
    // allowed makes no difference.
    double expandedHeightForPanel_allowDefault(int64_t panel, bool) const { return panel == 0 ? top : bottom; }
    // Nothing is invalidated; the panel number is appended so that a test can check which panels
    // were asked for, in what order and how often.
    void expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto(int64_t panel, bool) { invalidatedPanels.push_back(panel); }
    void expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t panel, bool, bool, double d) {
        animatedPanels.push_back(panel);
        // Panel numbers pile up over calls, but the duration is that of the latest call alone.
        duration = d;
    }
    int64_t mode = 1;
    GFRect bounds{{0, 0}, {400, 300}};
    double top = 40, bottom = 30, duration = 0;
    std::vector<int64_t> invalidatedPanels, animatedPanels;
    static void obRegister(OBRegistry& r) {
        using C = TExpandedHost;
        r.def<C, OBObject>("THXWReviewExpandedHost")
            .exposed("widgetLayoutMode:", &C::widgetLayoutMode)
            .exposed("widgetLayoutIsCompactFlow:", &C::no)
            .exposed("widgetLayoutIsReflowablePresentation:", &C::no)
            .exposed("widgetLayoutBounds", &C::widgetLayoutBounds)
            .exposed("expandedHeightForPanel:allowDefault:", &C::expandedHeightForPanel_allowDefault)
            .exposed("expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:",
                     &C::expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto)
            .exposed("expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:",
                     &C::expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration);
    }
};

inline void registerStandIns() {
    // The fixture calls this before every test, while the classes may be registered just once per
    // process. The static initializer gives that guarantee, and since the function is inline, all
    // source files that include it share the same static.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // A real layout class that is already registered keeps its name, so tests use it in
        // preference to the one defined here. The check is made per name, which allows a mix of
        // real and test layouts.
        if (!obClassNamed("HXWReviewTextMultipleChoiceLayout"))
            TTextChoiceLayout::registerAs(r, "HXWReviewTextMultipleChoiceLayout");
        if (!obClassNamed("HXWReviewImageMultipleChoiceLayout"))
            TImageChoiceLayout::registerAs(r, "HXWReviewImageMultipleChoiceLayout");
        if (!obClassNamed("HXWReviewImageWithTargetsLayout")) TTargetsLayout::registerAs(r, "HXWReviewImageWithTargetsLayout");
        // These three carry names of their own, so no lookup is made first; the enclosing static
        // is what prevents a second registration.
        TQuestionRep::obRegister(r);
        TReviewController::obRegister(r);
        TExpandedHost::obRegister(r);
        return true;
    }();
    (void)once;
}

}  // namespace hxwreviewreptest

// A review widget filling a 400 × 300 canvas, its stage the top 400 × 250, of the questions.
inline Ref<HXWReviewInfo> hxwReviewTestWidget(RVPObjectContext* context, const std::vector<Ref<HXWReviewQuestion>>& questions,
                                              const std::string& uniqueID = "w1") {
    // The stage leaves a strip 50 high (300 - 250) at the bottom of the widget.
    Ref<HXWReviewInfo> info = HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius({{0, 0}, {400, 250}}, 6));
    for (const Ref<HXWReviewQuestion>& question : questions) info->addQuestion(question);
    // With the default arguments, each widget built here has the same identity. That lets a test
    // store data through one widget and have a later one find it, as the reopening and stored-page
    // tests do.
    info->updateWithUniqueID_contentNodeGUID(uniqueID, "G");
    info->setQuestionNumberStyle(RVSStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "number", nullptr, false));
    return info;
}

// The stored multiple-choice selection of the question, read as the rep reads it.
inline std::vector<uint64_t> selectionOf(HXDocumentRoot* root, const HXWReviewQuestion* question) {
    // The temporary context is declared first, so it is destroyed after the response and the
    // answer state that were read through it.
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
    Ref<RVWReviewResponse> response = responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get());
    Ref<RVWReviewAnswerState> stored = response ? response->answerState() : nullptr;
    // No response, no stored answer and an answer of another kind all end as null here and give an
    // empty result. An empty vector therefore does not tell these cases apart.
    auto* state = dynamic_cast<RVWReviewMultiChoiceAnswerState*>(stored.get());
    std::vector<uint64_t> out;
    if (state && state->selectedChoices())
        state->selectedChoices()->enumerateIndexesUsingBlock([&](uint64_t i, bool*) { out.push_back(i); });
    return out;
}

using namespace hxwreviewreptest;

// A book canvas of a review widget, on a real document root over a temporary device root.
class HXWReviewCanvasTest : public hxwtest::CanvasTest {
protected:
    // The classes must be known before the base fixture sets up its canvas. The root can be handed
    // over only after that, because controller() works on the base fixture's icc.
    void SetUp() override {
        registerStandIns();
        CanvasTest::SetUp();
        root = book.open();
        controller()->root = root;
    }
    // The canvas is emptied and laid out while the book is still open, so the widget is taken down
    // against a usable root. Closing the root first would reverse that.
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        HXWReviewTestBook::close(root.get());
        CanvasTest::TearDown();
    }
    Ref<RVDInteractiveCanvasController> makeController() override { return TReviewController::make(); }
    // The static cast holds because makeController() above returns nothing but a
    // TReviewController.
    TReviewController* controller() const { return static_cast<TReviewController*>(icc.get()); }

    // One fraction per choice: 1 makes the choice right and 0 makes it wrong. {1, 0, 0} is a
    // question with one answer, {1, 0, 1} one with two.
    Ref<HXWReviewQuestion> choices(std::vector<double> fractions) {
        return hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, fractions);
    }
    // One fraction of 1.0 per target, so targets(3) has the valid target indexes 0 to 2.
    Ref<HXWReviewQuestion> targets(size_t n) {
        return hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeImageWithTargets, std::vector<double>(n, 1.0), false);
    }
    // Each call builds a new widget and replaces the one on the canvas, so rep pointers from an
    // earlier call must not be kept. The result is null when the canvas has no review rep for the
    // widget.
    HXWReviewRep* show(std::vector<Ref<HXWReviewQuestion>> questions) {
        widget = hxwReviewTestWidget(context.get(), questions);
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({widget});
        settle();
        return dynamic_cast<HXWReviewRep*>(icc->repForInfo(widget.get()));
    }
    // Each round works from the outside in: the book canvas, then the stage, then the pages. Work
    // that runs between the layouts can ask for more layout, which is why the round is repeated,
    // and the last drain runs what the final round queued. The rep is looked up again at each step
    // instead of being held across the pumping.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            icc->layoutIfNeeded();
            OBTestPump::drain();
            OBTestPump::runFor(1);  // page animations end on the manual clock
            if (HXWPagedCanvasController* stage = rep() ? rep()->stageCanvasController() : nullptr)
                if (stage->interactiveCanvasController()) stage->interactiveCanvasController()->layoutIfNeeded();
            // Eight is enough for six questions and their summary page, which make seven. Indexes
            // without a page are skipped, but a larger widget would have pages this loop never
            // lays out.
            for (uint64_t p = 0; rep() && p < 8; ++p)
                if (auto* page = rep()->scrollableCanvasControllerForPage(p); page && page->interactiveCanvasController())
                    page->interactiveCanvasController()->layoutIfNeeded();
        }
        OBTestPump::drain();
    }
    HXWReviewRep* rep() const { return widget ? dynamic_cast<HXWReviewRep*>(icc->repForInfo(widget.get())) : nullptr; }
    // The page's question rep, a real one or a stand-in: it passes as the rep, and reads the state it had when asked.
    struct TQuestionView {
        OBObject* rep = nullptr;
        int32_t state = 0;
        // The conversion lets the view be passed wherever a rep is expected and be compared with
        // null.
        operator OBObject*() const { return rep; }
        // The arrow leads to the view itself, not to the rep, so questionRep(p)->state is the
        // state copied when the view was made. Use stateOf() for the current one.
        const TQuestionView* operator->() const { return this; }
    };
    // A widget must be on show. A page without a rep gives a null view with state 0, so check the
    // rep before trusting the state.
    TQuestionView questionRep(uint64_t page) {
        OBObject* r = rep()->p_repForQuestion(widget->questionAtIndex(page));
        return {r, r ? stateOf(r) : 0};
    }
    // Null when the page's question has a real rep, so only tests that need the recorded fields
    // should use it.
    TQuestionRep* standInRep(uint64_t page) { return dynamic_cast<TQuestionRep*>(questionRep(page).rep); }
    // The state is asked for by message and not through a cast, so it works for real reps and test
    // reps alike.
    static int32_t stateOf(OBObject* questionRep) { return obSend<int32_t>(questionRep, OB_SEL("questionState")); }
    static int32_t markOf(OBObject* questionRep, uint64_t choice) {
        return obSend<int32_t>(questionRep, OB_SEL("reviewQuestionStateForChoiceIndex:"), choice);
    }
    // All calls share one stored view and overwrite it. A pointer kept from an earlier call
    // therefore shows the latest snapshot, and calling again is how a test refreshes it.
    TBarView* bar() {
        auto* controls = dynamic_cast<HXWReviewControlsRep*>(rep()->controlsRep());
        if (!controls) return nullptr;
        _bar = TBarView::of(controls);
        return &_bar;
    }
    // The jump is not animated, and settling afterwards lets the new page get its rep before the
    // test asks for it.
    void goTo(uint64_t page) {
        rep()->stageCanvasController()->setPageIndex_animated(page, false);
        settle();
    }
    // The page's question rep whatever its class (the real drag-and-drop rep has no stand-in).
    OBObject* anyQuestionRep(uint64_t page) { return rep()->p_repForQuestion(widget->questionAtIndex(page)); }

    // Members are destroyed in reverse order, so the book outlives the fixture's references to the
    // root and the widget.
    HXWReviewTestBook book;
    Ref<HXDocumentRoot> root;
    Ref<HXWReviewInfo> widget;
    TBarView _bar;
};
