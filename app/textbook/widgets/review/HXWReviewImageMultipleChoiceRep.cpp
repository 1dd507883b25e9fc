/*
 * Runs a picture question on the canvas by joining its buttons, its choice states and the widget
 * that hosts it. The first layout update builds the choice states and asks the host for the
 * question's initial state; after that the state and the marks arrive through the setters. Buttons
 * are connected and disconnected as their reps come and go, in whatever order that happens
 * relative to the layout update. A change of question state invalidates the canvas's layers, so
 * that the overlay is asked for again, and is then reported to the host.
 */
#include "app/textbook/widgets/review/HXWReviewImageMultipleChoiceRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/review/HXWReviewImageAnswerChoiceState.h"
#include "app/textbook/widgets/review/HXWReviewImageMultipleChoiceLayout.h"
#include "app/textbook/widgets/review/HXWReviewMoreAnswersLayer.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"
#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

OB_REGISTERS(HXWReviewImageMultipleChoiceRep);

HXWReviewImageMultipleChoiceRep::~HXWReviewImageMultipleChoiceRep() = default;

OBObject* HXWReviewImageMultipleChoiceRep::questionLayout() const { return layout(); }

// Looked up on each call and not stored, so it follows the rep's present place in the tree.
// Callers have to allow for null.
OBObject* HXWReviewImageMultipleChoiceRep::p_questionHost() const {
    return hxwReviewAncestorConformingTo(const_cast<HXWReviewImageMultipleChoiceRep*>(this), HXWReviewQuestionHostingProtocol);
}

HXWReviewChoice* HXWReviewImageMultipleChoiceRep::p_choiceAtIndex(uint64_t index) const {
    auto* question = dynamic_cast<HXWReviewImageMultipleChoiceLayout*>(layout());
    return question && question->question() ? question->question()->choiceAtIndex(index) : nullptr;
}

// Goes from the index to the answer's layout, and from there to the rep the canvas controller
// holds for it. The result is null without a controller, for an index that has no layout, or when
// the rep is not a button.
HXWButtonControlRep* HXWReviewImageMultipleChoiceRep::p_repForChoiceIndex(uint64_t index) const {
    auto* question = dynamic_cast<HXWReviewImageMultipleChoiceLayout*>(layout());
    auto* answer = question ? dynamic_cast<RVDLayout*>(question->layoutForChoiceIndex(index)) : nullptr;
    RVDInteractiveCanvasController* icc = hxwReviewControllerOfRep(this);
    return icc && answer ? dynamic_cast<HXWButtonControlRep*>(icc->repForLayout(answer)) : nullptr;
}

// The range check for the whole class: the callers below pass indexes on unchecked and treat null
// as no such choice.
HXWReviewImageAnswerChoiceState* HXWReviewImageMultipleChoiceRep::stateAt(uint64_t index) const {
    return index < _choiceStates.size() ? _choiceStates[index].get() : nullptr;
}

void HXWReviewImageMultipleChoiceRep::p_updateChoiceStates() {
    auto* question = dynamic_cast<HXWReviewImageMultipleChoiceLayout*>(layout());
    HXWReviewQuestion* q = question ? question->question() : nullptr;
    const uint64_t n = q ? q->choiceCount() : 0;
    // Only the count is compared. While it stays the same the existing states are kept with their
    // marks, which makes repeated calls cheap; a different count discards them all and builds new
    // ones.
    if (_choiceStates.size() == n) return;
    _choiceStates.clear();
    OBObject* host = p_questionHost();
    for (uint64_t i = 0; i < n; ++i)
        _choiceStates.push_back(HXWReviewImageAnswerChoiceState::makeWithChoice_questionRep_questionHost(q->choiceAtIndex(i), this, host));
}

void HXWReviewImageMultipleChoiceRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    // The host is asked only while the state is unknown. If there is no host yet, the state stays
    // unknown and the next update tries again.
    if (_questionState == HXWReviewQuestionStateUnknown)
        if (OBObject* host = p_questionHost()) {
            // The marks of a checked answer come with the first state, so the choice states must be there.
            p_updateChoiceStates();
            setQuestionState(hxwAsk<int32_t>(host, "reviewQuestionInitialState:", static_cast<OBObject*>(this)));
        }
    // Covers the updates that skip the branch above, and does nothing when that branch has just
    // built the states.
    p_updateChoiceStates();
}

// The layer exists only once the hint has been shown, and the rep may be off a canvas, so both are
// checked.
void HXWReviewImageMultipleChoiceRep::screenScaleDidChange() {
    if (_moreAnswersLayer && canvas()) _moreAnswersLayer->setContentsScale(canvas()->contentsScale());
}

// The hint is kept in a member, so screenScaleDidChange can reach the same layer that was returned
// here.
std::vector<Ref<UXLayer>> HXWReviewImageMultipleChoiceRep::impl_overlayLayers() {
    if (_questionState != HXWReviewQuestionStateRightButIncomplete) return {};
    hxwReviewUpdateMoreAnswersLayer(this, _moreAnswersLayer);
    return {Ref<UXLayer>(_moreAnswersLayer)};
}

void HXWReviewImageMultipleChoiceRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    auto* c = dynamic_cast<HXWControl*>(control);
    auto* button = dynamic_cast<HXWButtonControlRep*>(rep);
    if (!c || !button || c->tag() != HXWReviewImageMultipleChoiceLayout::kAnswerTag) return;
    // A button's rep can arrive before the first layout update. Without this call stateAt would
    // return null and the button would be left without a delegate.
    p_updateChoiceStates();
    button->setDelegate(stateAt(c->index()));
}

void HXWReviewImageMultipleChoiceRep::control_repWillBeRemoved(OBObject* control, OBObject* rep) {
    auto* c = dynamic_cast<HXWControl*>(control);
    auto* button = dynamic_cast<HXWButtonControlRep*>(rep);
    // Breaks the link made in control_repWasAdded, so a button on its way out no longer calls its
    // choice state.
    if (c && button && c->tag() == HXWReviewImageMultipleChoiceLayout::kAnswerTag) button->setDelegate(nullptr);
}

bool HXWReviewImageMultipleChoiceRep::control_isInteractionEnabledForRep(OBObject* control, OBObject* rep) {
    OBObject* host = p_questionHost();
    // A host that does not implement the question leaves the buttons enabled; one that does
    // decides for each button.
    return !hxwAnswers(host, "control:isInteractionEnabledForRep:") || hxwAsk<bool>(host, "control:isInteractionEnabledForRep:", control, rep);
}

int32_t HXWReviewImageMultipleChoiceRep::reviewQuestionStateForChoiceIndex(uint64_t index) const {
    HXWReviewImageAnswerChoiceState* state = stateAt(index);
    return state ? state->choiceState() : HXWReviewChoiceStateNeutral;
}

void HXWReviewImageMultipleChoiceRep::reviewQuestionUpdateChoiceIndex_withState(uint64_t index, int32_t mark) {
    if (HXWReviewImageAnswerChoiceState* state = stateAt(index)) state->setChoiceState(mark);
}

void HXWReviewImageMultipleChoiceRep::reviewQuestionAnswerUpdated() {
    for (const Ref<HXWReviewImageAnswerChoiceState>& state : _choiceStates) state->updateRadioState();
}

void HXWReviewImageMultipleChoiceRep::setQuestionState(int32_t state) {
    // Setting the same state again neither redraws nor tells the host, so a host that sets the
    // state back from its callback does not start a loop.
    if (state == _questionState) return;
    _questionState = state;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
    // States up to Answered clear marks; later ones leave them alone, because there the marks are
    // set one by one through reviewQuestionUpdateChoiceIndex_withState.
    if (state <= HXWReviewQuestionStateAnswered)
        for (const Ref<HXWReviewImageAnswerChoiceState>& choice : _choiceStates) {
            // Inside this branch the test can only be true for Answered itself. There a right mark
            // stays while the others go back to neutral; in a lower state the right marks are
            // cleared too.
            if (state >= HXWReviewQuestionStateAnswered && choice->choiceState() == HXWReviewChoiceStateCorrect) continue;
            choice->setChoiceState(HXWReviewChoiceStateNeutral);
            choice->updateRadioState();
        }
    // Told last, so a host that reads the state or the marks from its callback sees the new ones.
    hxwTell(p_questionHost(), "reviewQuestionDidUpdateState:", static_cast<OBObject*>(this));
}

void HXWReviewImageMultipleChoiceRep::obRegister(OBRegistry& r) {
    using C = HXWReviewImageMultipleChoiceRep;
    // The names are the selectors other code calls by string, so they must match letter for
    // letter. Dispatched entries stand in for the inherited method of that name, which
    // impl_updateFromLayout still reaches through obSendSuper. The overlay method is registered
    // under two names and gives the same layers for both.
    r.def<C, RVDContainerRep>("HXWReviewImageMultipleChoiceRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts(HXWReviewQuestionRepProtocol)
        .adopts("HXWControlHosting")
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("overlayLayers", &C::impl_overlayLayers)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .exposed("additionalLayersOverLayer", &C::impl_overlayLayers)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("p_updateChoiceStates", &C::p_updateChoiceStates)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("control:isInteractionEnabledForRep:", &C::control_isInteractionEnabledForRep)
        .exposed("questionLayout", &C::questionLayout)
        .exposed("questionState", &C::questionState)
        .exposed("setQuestionState:", &C::setQuestionState)
        .exposed("reviewQuestionStateForChoiceIndex:", &C::reviewQuestionStateForChoiceIndex)
        .exposed("reviewQuestionUpdateChoiceIndex:withState:", &C::reviewQuestionUpdateChoiceIndex_withState)
        .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
        .exposed("choiceStates", &C::choiceStates)
        .exposed("moreAnswersLayer", &C::moreAnswersLayer);
}
