/*
 * Serves as the delegate of one picture answer's button and keeps that answer's mark, radio state
 * and radio layer. A highlight change stores the press, asks the question host for the matching
 * radio state, then shows the press on the layers. A changed mark or radio state tells the host to
 * invalidate, and the radio button is drawn from both when the button next collects its child
 * layers. The question rep and host are held weakly and reached by selector, while the choice is
 * owned.
 */
#include "app/textbook/widgets/review/HXWReviewImageAnswerChoiceState.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/UXLayer+HXAdditions.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewImageMultipleChoiceLayout.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"
#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvutility/RVUImage.h"

OB_REGISTERS(HXWReviewImageAnswerChoiceState);

namespace {
// A pressed picture shrinks to 95 percent, so one 200 wide shows 190 wide.
constexpr double kPressScale = 0.95;
// Has to agree with the number the host returns for a chosen answer, since selected() and the
// press shadow compare against it.
constexpr int32_t kRadioSelected = 2;
constexpr int64_t kButtonDisabled = 2;
}  // namespace

Ref<HXWReviewImageAnswerChoiceState> HXWReviewImageAnswerChoiceState::makeWithChoice_questionRep_questionHost(HXWReviewChoice* choice,
                                                                                                            OBObject* questionRep,
                                                                                                            OBObject* questionHost) {
    Ref<HXWReviewImageAnswerChoiceState> state = adopt(new HXWReviewImageAnswerChoiceState());
    state->_questionRep = Weak<OBObject>(questionRep);
    state->_questionHost = Weak<OBObject>(questionHost);
    state->_choice = Ref<HXWReviewChoice>(choice);
    // Comes last because it needs the rep, the host and the choice set above. The host is asked,
    // and may be told to invalidate, before the caller has the new state in hand.
    state->updateRadioState();
    return state;
}

HXWReviewImageAnswerChoiceState::~HXWReviewImageAnswerChoiceState() = default;

// The new value is stored before the host is told, so a host that reads it back during the call
// sees the new mark. Setting the same value again costs no redraw.
void HXWReviewImageAnswerChoiceState::setChoiceState(int32_t state) {
    if (state == _choiceState) return;
    _choiceState = state;
    hxwTell(questionHost(), "reviewQuestionInvalidateLayers:", questionRep());
}

// The early return matters here because each highlight change ends up in this setter, often with
// an unchanged state.
void HXWReviewImageAnswerChoiceState::setRadioState(int32_t state) {
    if (state == _radioState) return;
    _radioState = state;
    hxwTell(questionHost(), "reviewQuestionInvalidateLayers:", questionRep());
}

// The index is looked up on each call, from rep to layout to question, instead of being stored, so
// it follows the question's current choices. If that chain yields no question the answer is
// OBNotFound, which the callers here test before they use it.
uint64_t HXWReviewImageAnswerChoiceState::p_choiceIndex() const {
    OBObject* layout = hxwAsk<OBObject*>(questionRep(), "questionLayout");
    auto* question = dynamic_cast<HXWReviewQuestion*>(hxwAsk<OBObject*>(layout, "question"));
    return question ? question->indexForChoice(_choice.get()) : OBNotFound;
}

// Passes on the stored press, so _pressed must be set before this is called. Without a host or an
// index the last radio state stays as it was.
void HXWReviewImageAnswerChoiceState::updateRadioState() {
    const uint64_t index = p_choiceIndex();
    OBObject* host = questionHost();
    if (!host || index == OBNotFound) return;
    setRadioState(hxwAsk<int32_t>(host, "reviewQuestion:radioStateForChoice:pressed:", questionRep(), index, _pressed));
}

// Reads the stored radio state, so it is as fresh as the last updateRadioState or setRadioState.
bool HXWReviewImageAnswerChoiceState::selected() const { return _radioState == kRadioSelected; }

std::string HXWReviewImageAnswerChoiceState::choiceAccessibilityDescription() const {
    return _choice ? _choice->accessibilityDescription() : std::string();
}

// Changes nothing in this object: the host does the selecting, and the radio button follows once
// the radio state is updated.
void HXWReviewImageAnswerChoiceState::buttonControlWasPressed(OBObject*) {
    const uint64_t index = p_choiceIndex();
    if (index != OBNotFound) hxwTell(questionHost(), "reviewQuestion:selectChoice:", questionRep(), index);
}

// An answer is locked once it is marked correct, even while the rest of the question is still
// open, or once the whole question is right.
int64_t HXWReviewImageAnswerChoiceState::buttonControlState(OBObject*) const {
    const bool locked = hxwReviewQuestionStateOf(questionRep()) == HXWReviewQuestionStateAllRight || _choiceState == HXWReviewChoiceStateCorrect;
    return locked ? kButtonDisabled : 0;
}

// The same picture serves each button state, highlighted or not, because a press is shown by
// scaling the layer. A control with another tag, or one that is no button, gets null.
Ref<RVUImage> HXWReviewImageAnswerChoiceState::buttonControl_imageForState_highlighted(OBObject* button, int64_t, bool) const {
    auto* control = dynamic_cast<HXWButtonControlRep*>(button);
    auto* layout = control ? dynamic_cast<HXWControl*>(control->layout()) : nullptr;
    if (!layout || layout->tag() != HXWReviewImageMultipleChoiceLayout::kAnswerTag || !_choice) return nullptr;
    return _choice->contentImage();
}

// The order matters: the radio state is fetched with the new press, and the shadow step then reads
// that radio state.
void HXWReviewImageAnswerChoiceState::buttonControlHighlightedDidChange(OBObject* button) {
    auto* control = dynamic_cast<HXWButtonControlRep*>(button);
    if (!control) return;
    _pressed = control->highlighted();
    updateRadioState();
    p_setImagePressed_forButton(_pressed, button);
}

void HXWReviewImageAnswerChoiceState::p_setImagePressed_forButton(bool pressed, OBObject* button) {
    auto* control = dynamic_cast<HXWButtonControlRep*>(button);
    UXLayer* layer = control ? control->layer() : nullptr;
    if (!layer) return;
    if (pressed) {
        // The radio layer does not exist until the button has first collected its child layers, so
        // it is tested as well as the state.
        if (_radioState == kRadioSelected && _radioButtonLayer) addButtonShadow(_radioButtonLayer.get());
        const GFRect frame = layer->frame();
        // The scaling is about the middle of the picture: a frame at {10, 20} sized 100 by 60
        // gives the point {60, 50}.
        addPressAnimationFromPoint_scale(layer, {GFRectGetMidX(frame), GFRectGetMidY(frame)}, kPressScale);
    } else {
        // Taken off without looking at the radio state, which may have changed since the press
        // began. Testing it here could leave a shadow behind.
        if (_radioButtonLayer) removeButtonShadow(_radioButtonLayer.get());
        removePressAnimation(layer);
    }
}

void HXWReviewImageAnswerChoiceState::buttonControl_addAdditionalChildLayersToArray(OBObject* button, std::vector<Ref<UXLayer>>* layers) {
    auto* control = dynamic_cast<HXWButtonControlRep*>(button);
    RVDCanvas* c = control ? control->canvas() : nullptr;
    if (!layers || !c) return;
    // Made on first use, as it needs the canvas controller, then kept, so later passes hand back
    // the same layer.
    if (!_radioButtonLayer) _radioButtonLayer = hxwReviewMakeRadioLayer(c->canvasController());
    const GFFloat s = c->viewScale();
    const GFRect bounds = control->layer()->frame();
    // The frame is already in canvas scale, while the side is not, so the half side is multiplied
    // by the view scale. For a side of 20 at scale 2 the centre would lie 20 in from the left and
    // 20 up from the bottom.
    const GFPoint position{GFRectGetMinX(bounds) + GFFloat(HXWReviewRadioButtonSide / 2) * s,
                           GFRectGetMaxY(bounds) - GFFloat(HXWReviewRadioButtonSide / 2) * s};
    if (!(_radioButtonLayer->position() == position)) _radioButtonLayer->setPosition(position);
    _radioButtonLayer->setAffineTransform(GFAffineTransformMakeScale(s, s));
    const char* name = hxwReviewRadioImageName(_choiceState, _radioState, true,
                                               "-[HXWReviewImageAnswerChoiceState buttonControl:addAdditionalChildLayersToArray:]");
    Ref<RVUImage> image = hxwAsk<Ref<RVUImage>>(questionHost(), "reviewQuestion:cachedImageNamed:", questionRep(), std::string(name));
    hxwReviewSetRadioImage(_radioButtonLayer.get(), image.get(), c->contentsScale());
    // Comes after the position and the transform, since the layer's frame follows from both and
    // moving either later would undo the rounding.
    hxwReviewFloorFrameOrigin(_radioButtonLayer.get(), c->contentsScale());
    layers->push_back(_radioButtonLayer);
}

void HXWReviewImageAnswerChoiceState::obRegister(OBRegistry& r) {
    using C = HXWReviewImageAnswerChoiceState;
    // Callers reach these methods through the selector strings, so a string changed here has to
    // change at its senders too, and the compiler won't point them out.
    r.def<C, OBObject>("HXWReviewImageAnswerChoiceState")
        .adopts("HXWButtonControlDelegate")
        .exposed("setChoiceState:", &C::setChoiceState)
        .exposed("setRadioState:", &C::setRadioState)
        .exposed("updateRadioState", &C::updateRadioState)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControlState:", &C::buttonControlState)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControlHighlightedDidChange:", &C::buttonControlHighlightedDidChange)
        .exposed("p_setImagePressed:forButton:", &C::p_setImagePressed_forButton)
        .exposed("buttonControl:addAdditionalChildLayersToArray:", &C::buttonControl_addAdditionalChildLayersToArray)
        .exposed("p_choiceIndex", &C::p_choiceIndex)
        .exposed("choiceAccessibilityDescription", &C::choiceAccessibilityDescription)
        .exposed("selected", &C::selected)
        .exposed("questionRep", &C::questionRep)
        .exposed("questionHost", &C::questionHost)
        .exposed("choice", &C::choice)
        .exposed("radioButtonLayer", &C::radioButtonLayer)
        .exposed("choiceState", &C::choiceState)
        .exposed("radioState", &C::radioState)
        .exposed("pressed", &C::pressed)
        .exposed("setPressed:", &C::setPressed);
}
