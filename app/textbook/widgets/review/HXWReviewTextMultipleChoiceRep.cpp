/*
 * Holds the check state of a question and passes marks by choice index to the answer reps, which
 * it looks up through the layout and the canvas controller each time instead of storing them. A
 * mark whose rep does not exist yet waits in a map until that rep takes it. The first layout
 * update with a host in reach fetches the state; from then on changes go through setQuestionState,
 * which refreshes the layers, clears outdated marks and tells the host. The overlay follows from
 * the state alone.
 */
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/review/HXWReviewMoreAnswersLayer.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerRep.h"
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayout.h"
#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

OB_REGISTERS(HXWReviewTextMultipleChoiceRep);

HXWReviewTextMultipleChoiceRep::~HXWReviewTextMultipleChoiceRep() = default;

OBObject* HXWReviewTextMultipleChoiceRep::questionLayout() const { return layout(); }

OBObject* HXWReviewTextMultipleChoiceRep::p_questionHost() const {
    return hxwReviewAncestorConformingTo(const_cast<HXWReviewTextMultipleChoiceRep*>(this), HXWReviewQuestionHostingProtocol);
}

// A layout that is missing or of another class counts as no choices, so the loops over the answers
// do nothing.
uint64_t HXWReviewTextMultipleChoiceRep::choiceCount() const {
    auto* question = dynamic_cast<HXWReviewTextMultipleChoiceLayout*>(layout());
    return question ? question->answerLayouts().size() : 0;
}

// Goes from the index to the answer's layout and from there to its rep. Null is an ordinary
// result, for an index out of range, a rep without a controller or an answer that has no rep yet,
// so callers have to check for it.
HXWReviewTextAnswerRep* HXWReviewTextMultipleChoiceRep::p_repForChoiceIndex(uint64_t index) const {
    auto* question = dynamic_cast<HXWReviewTextMultipleChoiceLayout*>(layout());
    auto* answer = question ? dynamic_cast<RVDLayout*>(question->layoutForChoiceIndex(index)) : nullptr;
    RVDInteractiveCanvasController* icc = hxwReviewControllerOfRep(this);
    return icc && answer ? dynamic_cast<HXWReviewTextAnswerRep*>(icc->repForLayout(answer)) : nullptr;
}

void HXWReviewTextMultipleChoiceRep::impl_updateFromLayout() {
    // Names the container class outright, because this method is registered under the same
    // selector and a plain send would come back here.
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    // Unknown doubles as the sign that the state has not been fetched. If no host is found the
    // state stays unknown, and the next layout update tries again.
    if (_questionState != HXWReviewQuestionStateUnknown) return;
    OBObject* host = p_questionHost();
    if (!host) return;
    setQuestionState(hxwAsk<int32_t>(host, "reviewQuestionInitialState:", static_cast<OBObject*>(this)));
    // Needed as well as the call above, which touches the radio buttons only for states up to
    // answered. A question restored as already checked gets its buttons set here.
    reviewQuestionAnswerUpdated();
}

void HXWReviewTextMultipleChoiceRep::screenScaleDidChange() {
    // The layer is null until the hint has been needed once, and until then there is nothing to
    // rescale.
    if (_moreAnswersLayer && canvas()) _moreAnswersLayer->setContentsScale(canvas()->contentsScale());
}

std::vector<Ref<UXLayer>> HXWReviewTextMultipleChoiceRep::impl_overlayLayers() {
    if (_questionState != HXWReviewQuestionStateRightButIncomplete) return {};
    // Has to run before the return, since the member starts out null and is filled nowhere else.
    hxwReviewUpdateMoreAnswersLayer(this, _moreAnswersLayer);
    return {Ref<UXLayer>(_moreAnswersLayer)};
}

int32_t HXWReviewTextMultipleChoiceRep::reviewQuestionStateForChoiceIndex(uint64_t index) const {
    HXWReviewTextAnswerRep* answer = p_repForChoiceIndex(index);
    return answer ? answer->state() : HXWReviewChoiceStateNeutral;
}

void HXWReviewTextMultipleChoiceRep::reviewQuestionUpdateChoiceIndex_withState(uint64_t index, int32_t state) {
    // With a rep the mark goes straight to it; otherwise it waits, and a later mark for the same
    // choice replaces it. With three choices, a mark for index 3 is dropped.
    if (HXWReviewTextAnswerRep* answer = p_repForChoiceIndex(index)) answer->setState(state);
    else if (index < choiceCount()) _pendingStates[index] = state;
}

int32_t HXWReviewTextMultipleChoiceRep::p_takePendingStateForChoiceIndex(uint64_t index) {
    auto it = _pendingStates.find(index);
    if (it == _pendingStates.end()) return HXWReviewChoiceStateNeutral;
    const int32_t state = it->second;
    // Removed once taken, so a second request for the same index gets neutral and not an old mark.
    _pendingStates.erase(it);
    return state;
}

void HXWReviewTextMultipleChoiceRep::reviewQuestionAnswerUpdated() {
    for (uint64_t i = 0; i < choiceCount(); ++i)
        if (HXWReviewTextAnswerRep* answer = p_repForChoiceIndex(i)) answer->updateRadioState();
}

void HXWReviewTextMultipleChoiceRep::setQuestionState(int32_t state) {
    if (state == _questionState) return;
    // Stored before the host is told, so a host that sets the same state again from its
    // notification stops at the check above.
    _questionState = state;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
    // A new pick keeps the right marks and clears the rest; back to unanswered clears them all.
    if (state <= HXWReviewQuestionStateAnswered)
        for (uint64_t i = 0; i < choiceCount(); ++i) {
            HXWReviewTextAnswerRep* answer = p_repForChoiceIndex(i);
            // Inside this loop the second test can hold only for the answered state. Marks of
            // correct, incorrect, neutral become correct, neutral, neutral on a new pick, and all
            // neutral when the question goes back to unanswered.
            if (!answer || (state >= HXWReviewQuestionStateAnswered && answer->state() == HXWReviewChoiceStateCorrect)) continue;
            answer->setState(HXWReviewChoiceStateNeutral);
            answer->updateRadioState();
        }
    // Sent last, so a host that reads the marks in response finds them already cleared.
    hxwTell(p_questionHost(), "reviewQuestionDidUpdateState:", static_cast<OBObject*>(this));
}

void HXWReviewTextMultipleChoiceRep::obRegister(OBRegistry& r) {
    using C = HXWReviewTextMultipleChoiceRep;
    // What every question rep answers: its state once checked.
    r.protocol(HXWReviewQuestionRepProtocol).required<int32_t()>("questionState");
    r.def<C, RVDContainerRep>("HXWReviewTextMultipleChoiceRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts(HXWReviewQuestionRepProtocol)
        .adopts("HXWControlHosting")
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("overlayLayers", &C::impl_overlayLayers)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .exposed("additionalLayersOverLayer", &C::impl_overlayLayers)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("questionLayout", &C::questionLayout)
        .exposed("questionState", &C::questionState)
        .exposed("setQuestionState:", &C::setQuestionState)
        .exposed("reviewQuestionStateForChoiceIndex:", &C::reviewQuestionStateForChoiceIndex)
        .exposed("reviewQuestionUpdateChoiceIndex:withState:", &C::reviewQuestionUpdateChoiceIndex_withState)
        .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
        .exposed("p_takePendingStateForChoiceIndex:", &C::p_takePendingStateForChoiceIndex)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("moreAnswersLayer", &C::moreAnswersLayer);
}
