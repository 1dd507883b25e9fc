/*
 * Draws and tracks one text answer of a review question. The rep caches a mark, a radio state and
 * a press target; a change to one of them invalidates the canvas's layers, and the button's
 * picture is then picked again from the mark and the radio state. The selection is not held here:
 * the rep finds the question rep and the host among its ancestors, asks the host for the radio
 * state and tells it when a press ends on the answer. Gesture steps run through setPressTarget,
 * which sets the pressed flag, and that refreshes the radio state.
 */
#include "app/textbook/widgets/review/HXWReviewTextAnswerRep.h"

#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/UXLayer+HXAdditions.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"
#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvutility/RVUImage.h"

OB_REGISTERS(HXWReviewTextAnswerRep);

HXWReviewTextAnswerRep::~HXWReviewTextAnswerRep() = default;

HXWReviewTextAnswerLayout* HXWReviewTextAnswerRep::answerLayout() const { return dynamic_cast<HXWReviewTextAnswerLayout*>(layout()); }

// The ancestor is looked up again on each call and not kept, so callers have to allow for null
// when the rep is not under a question.
OBObject* HXWReviewTextAnswerRep::p_questionRep() const {
    return hxwReviewAncestorConformingTo(const_cast<HXWReviewTextAnswerRep*>(this), HXWReviewQuestionRepProtocol);
}

OBObject* HXWReviewTextAnswerRep::p_questionHost() const {
    return hxwReviewAncestorConformingTo(const_cast<HXWReviewTextAnswerRep*>(this), HXWReviewQuestionHostingProtocol);
}

// The index is derived, not stored: the question rep leads to its layout, that to the question,
// and the question is asked where this layout's choice stands. OBNotFound means there is no usable
// index, and callers check for it before they pass the index on.
uint64_t HXWReviewTextAnswerRep::p_choiceIndex() const {
    OBObject* questionLayout = hxwAsk<OBObject*>(p_questionRep(), "questionLayout");
    auto* question = dynamic_cast<HXWReviewQuestion*>(hxwAsk<OBObject*>(questionLayout, "question"));
    HXWReviewTextAnswerLayout* answer = answerLayout();
    return question && answer ? question->indexForChoice(answer->choice()) : OBNotFound;
}

void HXWReviewTextAnswerRep::invalidateCanvasLayers() {
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

// The host works out the state from the pressed flag passed here and what it knows of the
// question, so this has to run again after either changes. If the host, the question or the index
// cannot be found, the old radio state stays.
void HXWReviewTextAnswerRep::updateRadioState() {
    OBObject* host = p_questionHost();
    OBObject* question = p_questionRep();
    const uint64_t index = p_choiceIndex();
    if (!host || !question || index == OBNotFound) return;
    setRadioState(hxwAsk<int32_t>(host, "reviewQuestion:radioStateForChoice:pressed:", question, index, _pressed));
}

void HXWReviewTextAnswerRep::setRadioState(int32_t radioState) {
    if (radioState == _radioState) return;
    _radioState = radioState;
    invalidateCanvasLayers();
}

// The value is not checked against the known marks. One outside the picture tables is stored as it
// is, then reported and drawn neutral when the layers are next collected.
void HXWReviewTextAnswerRep::setState(int32_t state) {
    if (state == _state) return;
    _state = state;
    invalidateCanvasLayers();
}

// The flag is stored before the radio state is refreshed, because updateRadioState passes _pressed
// to the host.
void HXWReviewTextAnswerRep::setPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    updateRadioState();
}

// Only the host is told; the radio state here stays as it was until the press is cleared and
// updateRadioState asks again.
void HXWReviewTextAnswerRep::p_selectAnswer() {
    OBObject* host = p_questionHost();
    OBObject* question = p_questionRep();
    const uint64_t index = p_choiceIndex();
    if (host && question && index != OBNotFound) hxwTell(host, "reviewQuestion:selectChoice:", question, index);
}

std::string HXWReviewTextAnswerRep::p_answerText() const {
    HXWReviewTextAnswerLayout* answer = answerLayout();
    RVWPStorage* text = answer && answer->choice() ? answer->choice()->contentStorage() : nullptr;
    return text ? text->string() : std::string();
}

std::string HXWReviewTextAnswerRep::p_answerAccessibilityDescription() const {
    HXWReviewTextAnswerLayout* answer = answerLayout();
    return answer && answer->choice() ? answer->choice()->accessibilityDescription() : std::string();
}

// The text is drawn by a rep of its own, reached through the canvas controller, so the result can
// be null. setPressTarget then animates the button alone.
UXLayer* HXWReviewTextAnswerRep::textLayer() const {
    HXWReviewTextAnswerLayout* answer = answerLayout();
    RVDInteractiveCanvasController* icc = hxwReviewControllerOfRep(this);
    RVDRep* text = icc && answer && answer->textLayout() ? icc->repForLayout(answer->textLayout()) : nullptr;
    return text ? text->layer() : nullptr;
}

void HXWReviewTextAnswerRep::impl_wasAddedToParent() {
    // The superclass goes first. The index below is found through the ancestors, so it cannot be
    // worked out until the rep has a parent.
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("wasAddedToParent"));
    // A mark the question got while this answer was not on the canvas (a checked answer reopened).
    const uint64_t index = p_choiceIndex();
    if (index != OBNotFound) setState(hxwAsk<int32_t>(p_questionRep(), "p_takePendingStateForChoiceIndex:", index));
    updateRadioState();
}

void HXWReviewTextAnswerRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    HXWReviewTextAnswerLayout* answer = answerLayout();
    RVDCanvas* c = canvas();
    if (!layers || !answer || !c) return;
    // Made on first use and then kept, so later calls place the same layer that setPressTarget
    // animates.
    if (!_radioButtonLayer) _radioButtonLayer = hxwReviewMakeRadioLayer(c->canvasController());
    const char* name = hxwReviewRadioImageName(_state, _radioState, false, "-[HXWReviewTextAnswerRep addAdditionalChildLayersToArray:]");
    Ref<RVUImage> image = hxwAsk<Ref<RVUImage>>(p_questionHost(), "reviewQuestion:cachedImageNamed:", p_questionRep(), std::string(name));
    const GFFloat s = c->viewScale();
    const GFRect label = answer->labelFrame();
    // Without a label the button is centred on the answer's top edge.
    const GFFloat middle = GFRectIsNull(label) ? 0 : GFRectGetMidY(label);
    // The answer's own frame places the button among the canvas's layers.
    const GFRect frame = frameInUnscaledCanvas();
    const GFPoint origin = GFRectIsNull(frame) ? GFPointZero : frame.origin;
    // The bounds stay unscaled and the transform enlarges them, while the position is already in
    // scaled points. With a side of 46, an origin x of 100, an offset of 10 and a scale of 2, the
    // centre is 2 * (100 + 10 + 23) = 266 and the button spans 220 to 312.
    _radioButtonLayer->setBounds({{0, 0}, {GFFloat(HXWReviewRadioButtonSide), GFFloat(HXWReviewRadioButtonSide)}});
    _radioButtonLayer->setPosition({GFFloat(s * (origin.x + answer->horizontalOffset() + HXWReviewRadioButtonSide / 2)),
                                    GFFloat(s * (origin.y + middle))});
    _radioButtonLayer->setAffineTransform(GFAffineTransformMakeScale(s, s));
    hxwReviewSetRadioImage(_radioButtonLayer.get(), image.get(), c->contentsScale());
    // This comes after the bounds, position and transform because all three decide the frame whose
    // origin is floored.
    hxwReviewFloorFrameOrigin(_radioButtonLayer.get(), c->contentsScale());
    layers->push_back(_radioButtonLayer);
}

// An answer already marked correct takes no more presses, and once the whole question is right
// none of its answers do. Other gesture kinds and a null gesture are refused.
bool HXWReviewTextAnswerRep::canHandleGesture(RVDGesture* gesture) {
    return gesture && gesture->gestureKind() == RVWPImmediatePress && _state != HXWReviewChoiceStateCorrect &&
           hxwReviewQuestionStateOf(p_questionRep()) != HXWReviewQuestionStateAllRight;
}

int32_t HXWReviewTextAnswerRep::pressTargetAt(GFPoint natural) const {
    HXWReviewTextAnswerLayout* answer = answerLayout();
    // The boundary moves with the answer's offset: at offset 0 an x of 50 is on the text side, at
    // offset 10 the boundary is 57 and the same x is on the radio side. A point exactly on it
    // counts as text.
    const double boundary = (answer ? answer->horizontalOffset() : 0) + HXWReviewTextAnswerStyleProvider::kTextIndent;
    return natural.x < boundary ? kRadioSide : kTextSide;
}

bool HXWReviewTextAnswerRep::handleGesture(RVDGesture* gesture) {
    Ref<HXWReviewTextAnswerRep> hold(this);  // choosing may rebuild the page
    const GFPoint at = gesture->naturalLocationForRep(this);
    switch (gesture->gestureState()) {
        case RVDGestureStateBegan: setPressTarget(pressTargetAt(at)); break;
        case RVDGestureStateChanged: {
            RVDInteractiveCanvasController* icc = hxwReviewControllerOfRep(this);
            // A drag of the surrounding scroll view drops the press, so a gesture that ends in
            // that state chooses nothing.
            if (icc && isAncestorScrollViewDragging(icc->canvasView())) {
                setPressTarget(kNoPress);
                break;
            }
            // The side is picked when the press enters the answer and kept while it stays inside:
            // moving from x 20 to x 100 leaves the radio side pressed. Leaving and coming back
            // picks it again.
            const bool was = _pressed;
            setPressed(GFRectContainsPoint(naturalBounds(), at));
            if (_pressed == was) break;
            setPressTarget(_pressed ? pressTargetAt(at) : kNoPress);
            break;
        }
        case RVDGestureStateEnded:
            // Choosing has to come before clearing, since clearing resets _pressed. Clearing
            // afterwards also asks the host again, and so the button shows the new selection.
            if (_pressed) p_selectAnswer();
            setPressTarget(kNoPress);
            break;
        case RVDGestureStateCancelled:
        case RVDGestureStateFailed: setPressTarget(kNoPress); break;
        default: break;
    }
    return true;
}

// Keeps the target and the pressed flag in step: kNoPress clears the flag and either side sets it.
// The same target twice returns early, so a running animation is not started again.
void HXWReviewTextAnswerRep::setPressTarget(int32_t target) {
    if (target == _pressTarget) return;
    _pressTarget = target;
    UXLayer* text = textLayer();
    UXLayer* radio = _radioButtonLayer.get();
    if (target == kNoPress) {
        setPressed(false);
        if (text) addRecoilAnimationFromPoint_hardRebound(text, text->position(), false);
        if (radio) addRecoilAnimationFromPoint_hardRebound(radio, radio->position(), false);
    } else {
        setPressed(true);
        // The pressed side dips, the other grows by the inverse of its own dip.
        const double textScale = target == kTextSide ? kTextPressScale : 1 / kTextPressScale;
        // A press on the text takes the text to 0.85 and the button to 1 / 0.7, about 1.43. A
        // press on the button takes it to 0.7 and the text to 1 / 0.85, about 1.18.
        const double radioScale = target == kTextSide ? 1 / kRadioPressScale : kRadioPressScale;
        if (text) {
            const GFRect f = text->frame();
            // The text scales about the point where its words begin, halfway down, rather than
            // about its centre.
            addPressAnimationFromPoint_scale(text, {GFFloat(f.origin.x + HXWReviewTextAnswerStyleProvider::kTextIndent), GFRectGetMidY(f)},
                                             textScale);
        }
        if (radio) addPressAnimationFromPoint_scale(radio, radio->position(), radioScale);
    }
    invalidateCanvasLayers();
}

void HXWReviewTextAnswerRep::obRegister(OBRegistry& r) {
    using C = HXWReviewTextAnswerRep;
    // The strings are the names these methods are called by at run time, so renaming a C++ method
    // must leave its string alone. The "wasAddedToParent" entry has to match the selector that
    // impl_wasAddedToParent sends to the superclass.
    r.def<C, RVDContainerRep>("HXWReviewTextAnswerRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("RVDGestureTarget")
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("hitTestOptions", &C::impl_hitTestOptions)
        .dispatched("wasAddedToParent", &C::impl_wasAddedToParent)
        .exposed("updateRadioState", &C::updateRadioState)
        .exposed("setRadioState:", &C::setRadioState)
        .exposed("p_choiceIndex", &C::p_choiceIndex)
        .exposed("allowTrackingContainedRep:", &C::allowTrackingContainedRep)
        .exposed("setPressTarget:", &C::setPressTarget)
        .exposed("setPressed:", &C::setPressed)
        .exposed("setState:", &C::setState)
        .exposed("p_selectAnswer", &C::p_selectAnswer)
        .exposed("p_answerText", &C::p_answerText)
        .exposed("p_answerAccessibilityDescription", &C::p_answerAccessibilityDescription)
        .exposed("p_questionRep", &C::p_questionRep)
        .exposed("p_questionHost", &C::p_questionHost)
        .exposed("state", &C::state)
        .exposed("radioState", &C::radioState)
        .exposed("radioButtonLayer", &C::radioButtonLayer)
        .exposed("pressTarget", &C::pressTarget)
        .exposed("pressed", &C::pressed);
}
