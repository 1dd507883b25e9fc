/*
 * Runs the row's three buttons: decides which of them take presses, passes presses on to the
 * delegate, supplies the arrows' images and dresses each button's layer. The widget's setters only
 * record state and invalidate the canvas's layers; the look is applied later, when a button
 * reports its layer update through buttonControl:didUpdateLayer:. Buttons are told apart by the
 * tag of their layout, and this rep makes itself the delegate of each one as it is added. The same
 * hidden and disabled flags govern both the look and whether a press counts.
 */
#include "app/textbook/widgets/review/HXWReviewControlsRep.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"
#include "app/textbook/widgets/canvas/HXWControlRep.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"
#include "app/textbook/widgets/reps/HXWButtonUtilities.h"
#include "app/textbook/widgets/review/HXWReviewControlsLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayerProperties.h"
#include "platform/ui/UXMediaTiming.h"

OB_REGISTERS(HXWReviewControlsRep);

namespace {
using Tag = HXWReviewControlsLayout::HXWReviewControlTag;
constexpr int64_t kForward = 2;  // the next arrow's direction

// Null, or an object that is not a control, gives OBNotFound, so callers can switch on the result
// without a check of their own.
uint64_t tagOf(const OBObject* control) {
    const auto* c = dynamic_cast<const HXWControl*>(control);
    return c ? c->tag() : OBNotFound;
}

uint64_t tagOfRep(const OBObject* rep) {
    const auto* r = dynamic_cast<const RVDRep*>(rep);
    return r ? tagOf(r->layout()) : OBNotFound;
}

// The blue of the check-answer button while there is an answer to check.
Ref<GFColor> checkFill(bool highlighted) { return GFColor::makeRGB(0.09f, 0.49f, 0.98f, highlighted ? 0.5f : 1.0f); }

// The layers' delegate that turns their implicit animations off, the textbook's shared one (by name: it lives
// with the document view, above the widgets).
OBObject* noAnimationLayerDelegate() {
    // Looked up on each call, so a class registered later is still found. Until then the answer is
    // null and the label is given no delegate.
    OBClass* cls = obClassNamed("HXNoAnimationLayerDelegate");
    static const OBSel shared = obSel("sharedInstance");
    // Boxed: the class answers with its own type. The shared instance lives for the process.
    return cls && obRespondsToSelector(cls, shared) ? obSendBoxed(cls, shared).object().get() : nullptr;
}
}  // namespace

Ref<OBObject> HXWReviewControlsRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    // The super call may give back another object or none, so the flag is set on what it returned
    // and not on self. The field is written directly, without the setter, so no layers are
    // invalidated while the rep is being made. The check button stays disabled until the widget
    // enables it.
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXWControlContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWReviewControlsRep*>(made.get())) rep->_checkAnswerButtonDisabled = true;
    return made;
}

HXWReviewControlsLayout* HXWReviewControlsRep::controlsLayout() const { return dynamic_cast<HXWReviewControlsLayout*>(layout()); }

double HXWReviewControlsRep::viewScale() const { return canvas() ? canvas()->viewScale() : 1; }

double HXWReviewControlsRep::contentsScale() const { return canvas() ? canvas()->contentsScale() : 1; }

// Looks among the direct children only, and gives null while the button has no rep.
HXWButtonControlRep* HXWReviewControlsRep::buttonRepForTag(uint64_t tag) const {
    for (const Ref<RVDRep>& child : childReps())
        if (auto* button = dynamic_cast<HXWButtonControlRep*>(child.get()); button && tagOf(button->layout()) == tag) return button;
    return nullptr;
}

// State set by the widget; the look follows at the next layer update.

void HXWReviewControlsRep::setPrevButtonHidden(bool hidden) {
    // Setting the same value again must not raise the changed flag, or the next layer update would
    // play the fade once more with nothing to show for it.
    if (hidden == _prevButtonHidden) return;
    _prevButtonHidden = hidden;
    // Stays raised until updateArrowLayer handles it, because the layer is updated later than this
    // call.
    _prevButtonHiddenStateChanged = true;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

void HXWReviewControlsRep::setNextButtonHidden(bool hidden) {
    if (hidden == _nextButtonHidden) return;
    _nextButtonHidden = hidden;
    _nextButtonHiddenStateChanged = true;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

void HXWReviewControlsRep::setCheckAnswerButtonDisabled(bool disabled) {
    if (disabled == _checkAnswerButtonDisabled) return;
    _checkAnswerButtonDisabled = disabled;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

void HXWReviewControlsRep::setCheckAnswerButtonState(int32_t state) {
    if (state == _checkAnswerButtonState) return;
    _checkAnswerButtonState = state;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

// The buttons.

bool HXWReviewControlsRep::control_isInteractionEnabledForRep(OBObject* control, OBObject* rep) {
    // The widget's rep above: this rep hosts its own buttons.
    OBObject* host = parentRep() ? HXWControlHostOfRep(parentRep()) : nullptr;
    // The host above can only refuse: a no ends the matter, while a yes, or a host that does not
    // answer this question, leaves it to the row's own flags. If the host were this rep, asking it
    // would call this method again with the same arguments, without end.
    if (host && host != this && hxwAnswers(host, HXWControlIsInteractionEnabledForRep) &&
        !hxwAsk<bool>(host, HXWControlIsInteractionEnabledForRep, control, rep))
        return false;
    switch (tagOf(control)) {
        case Tag::kCheckAnswerButtonTag: return !_checkAnswerButtonDisabled;
        case Tag::kNextButtonTag: return !_nextButtonHidden;
        case Tag::kPrevButtonTag: return !_prevButtonHidden;
        default: return true;
    }
}

void HXWReviewControlsRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    // The buttons' tags run from 0 to 2, so one comparison turns away a control with a higher tag.
    if (tagOf(control) > Tag::kCheckAnswerButtonTag) return;
    // Being the delegate is what brings the button's presses, image requests and layer updates to
    // the methods below.
    if (auto* button = dynamic_cast<HXWButtonControlRep*>(rep)) button->setDelegate(this);
}

void HXWReviewControlsRep::buttonControlWasPressed(OBObject* button) {
    const uint64_t tag = tagOfRep(button);
    // The flags are tested here as well as in control_isInteractionEnabledForRep, so a press that
    // arrives after its button was hidden or disabled is dropped. A press from a control with some
    // other tag is dropped too.
    const bool live = (tag == Tag::kCheckAnswerButtonTag && !_checkAnswerButtonDisabled) ||
                      (tag == Tag::kNextButtonTag && !_nextButtonHidden) || (tag == Tag::kPrevButtonTag && !_prevButtonHidden);
    if (!live) return;
    Ref<HXWReviewControlsRep> hold(this);  // the widget may rebuild its tree on a press
    // The button is named to the delegate by its tag: 0 for previous, 1 for next, 2 for check
    // answer.
    hxwTell(delegate(), "reviewControls:buttonPressed:", static_cast<OBObject*>(this), int32_t(tag));
}

Ref<RVUImage> HXWReviewControlsRep::buttonControl_imageForState_highlighted(OBObject* button, int64_t, bool highlighted) {
    HXWReviewControlsLayout* l = controlsLayout();
    if (!l) return nullptr;
    const uint64_t tag = tagOfRep(button);
    // The check-answer button has no image: updateCheckAnswerLayer gives it a fill or a border,
    // and a label.
    if (tag != Tag::kPrevButtonTag && tag != Tag::kNextButtonTag) return nullptr;
    const bool back = tag == Tag::kPrevButtonTag;
    const GFRect frame = back ? l->prevButtonFrame() : l->nextButtonFrame();
    // Drawn at the size of the arrow's frame, 31 by 31 points, and at the canvas's contents scale.
    // The button's state makes no difference to the image; only the highlight does.
    return HXWButtonUtilities::navigationArrowImageWithSize_direction_color_highlighted_contentsScale(
        frame.size, back ? HXWButtonUtilities::kDirectionBack : kForward, l->primaryColor()->gfColor().get(), highlighted,
        contentsScale());
}

void HXWReviewControlsRep::p_animateButtonLayer_hide(UXLayer* layer, bool hide) {
    if (!layer) return;
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    // Both ends are given outright, so hiding runs from 1 to 0 and showing from 0 to 1, whatever
    // opacity the layer itself holds.
    fade->setFromValue(OBValue(hide ? 1.0 : 0.0));
    fade->setToValue(OBValue(hide ? 0.0 : 1.0));
    fade->setDuration(kArrowFade);
    // The layer's own opacity is not changed here, so the finished animation must stay on the
    // layer and hold its last value. Without this and the forwards fill, the arrow would jump back
    // to its stored opacity when the fade ends.
    fade->setRemovedOnCompletion(false);
    fade->setFillMode(std::string(UXFillModeForwards));
    layer->addAnimation_forKey(fade.get(), "opacity");
}

// Both flags are the caller's members, passed by reference. Each arrow has its own pair, so the
// first change of one does not make the other fade.
void HXWReviewControlsRep::updateArrowLayer(UXLayer* layer, bool hidden, bool& changed, bool& animate) {
    // Layers are also updated for other reasons, such as a new label state, and the opacity must
    // then be left alone. If an arrow's first change hides it, its opacity goes straight to 0;
    // showing it later fades it in from 0 to 1.
    if (changed) {
        changed = false;
        // The first change shows at once; later ones fade.
        if (animate) p_animateButtonLayer_hide(layer, hidden);
        else layer->setOpacity(hidden ? 0 : 1);
        animate = true;
    }
    HXWReviewControlsLayout* l = controlsLayout();
    layer->setBorderColor(l ? l->primaryColor()->gfColor() : GFColor::black());
}

// The button's layer is in natural points under the canvas's scale, so radius, border and type are given in
// points and show at the view scale.
void HXWReviewControlsRep::updateCheckAnswerLayer(HXWButtonControlRep* button, UXLayer* layer) {
    HXWReviewControlsLayout* l = controlsLayout();
    const bool highlighted = button && button->highlighted();
    const bool toCheck = _checkAnswerButtonState == HXWReviewCheckButtonStateCheckAnswer;
    // A press shows in one of two ways. In the check state the layer stays at 1 and checkFill
    // halves the fill's alpha, so the label keeps its full strength. The other states have no
    // fill, so the whole layer is dimmed to 0.5, label included.
    layer->setOpacity(!toCheck && highlighted ? 0.5f : 1.0f);
    layer->setCornerRadius(GFFloat(l ? l->buttonCornerRadius() : 3));
    // Only an enabled check button is filled; a disabled one shares the outlined look of the other
    // states. Both branches set the border's width, its colour and the background, because the
    // layer still carries what the previous state left on it.
    if (toCheck && !_checkAnswerButtonDisabled) {
        layer->setBorderWidth(0);
        layer->setBorderColor(nullptr);
        layer->setBackgroundColor(checkFill(highlighted));
    } else {
        layer->setBackgroundColor(nullptr);
        Ref<RVUColor> primary = l ? l->primaryColor() : RVUColor::blackColor();
        layer->setBorderColor(primary->colorWithAlphaComponent(0.4)->gfColor());
        layer->setBorderWidth(GFFloat(l ? l->buttonStrokeWidth() : 1));
    }
    updateCheckAnswerLabel(layer);
}

void HXWReviewControlsRep::updateCheckAnswerLabel(UXLayer* layer) {
    HXWReviewControlsLayout* l = controlsLayout();
    // The label is made once, at the first update, and its font name and alignment are set only
    // then. The rest is set again below on each update, and the delegate keeps those changes from
    // animating.
    if (!_checkAnswerButtonLabel) {
        _checkAnswerButtonLabel = HXWLabelLayer::make();
        _checkAnswerButtonLabel->setDelegate(noAnimationLayerDelegate());
        _checkAnswerButtonLabel->setFontName(l ? l->buttonFontName() : std::string());
        _checkAnswerButtonLabel->setHorizontalAlignment(1);
        _checkAnswerButtonLabel->setVerticalAlignment(1);
    }
    HXWLabelLayer* label = _checkAnswerButtonLabel.get();
    // Follows the button's layer, so the text is drawn at the same scale as the layer after that
    // scale changes.
    label->setContentsScale(layer->contentsScale());
    Ref<RVUColor> primary = l ? l->primaryColor() : RVUColor::blackColor();
    // A state outside the four has no key, so the label keeps the text and colour it had.
    if (const char* key = HXWReviewCheckButtonLabelKey(_checkAnswerButtonState)) {
        const bool toCheck = _checkAnswerButtonState == HXWReviewCheckButtonStateCheckAnswer;
        label->setString(HXLocalizedString(key));
        // These colours go with the look chosen in updateCheckAnswerLayer: white on the blue fill,
        // and the disabled colour inside the outline when there is nothing to check. In the other
        // states the text is in the primary colour, whether or not the button is disabled.
        if (!toCheck) label->setTextColor(primary->gfColor().get());
        else if (_checkAnswerButtonDisabled) label->setTextColor((l ? l->disabledPrimaryColor() : primary)->gfColor().get());
        else label->setTextColor(GFColor::white().get());
    }
    label->setFontSize(GFFloat(l ? l->buttonFontSize() : HXWReviewControlsLayout::kButtonFontSize));
    // The label covers the whole button, and its centred alignment places the text within that.
    label->setFrame(layer->bounds());
    // Adds the label the first time and moves it if the button comes with another layer; otherwise
    // it is left where it is.
    if (label->superlayer() != layer) layer->addSublayer(label);
}

void HXWReviewControlsRep::buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer) {
    if (!layer) return;
    // An image is stretched to the layer's bounds, whatever size it was drawn at.
    layer->setContentsGravity(std::string(UXGravityResize));
    switch (tagOfRep(button)) {
        case Tag::kPrevButtonTag: updateArrowLayer(layer, _prevButtonHidden, _prevButtonHiddenStateChanged, _animatePrevButton); break;
        case Tag::kNextButtonTag: updateArrowLayer(layer, _nextButtonHidden, _nextButtonHiddenStateChanged, _animateNextButton); break;
        case Tag::kCheckAnswerButtonTag: updateCheckAnswerLayer(dynamic_cast<HXWButtonControlRep*>(button), layer); break;
        default: break;
    }
}

void HXWReviewControlsRep::obRegister(OBRegistry& r) {
    using C = HXWReviewControlsRep;
    // initWithLayout:canvas: is registered as a function because it takes self and the selector as
    // arguments. The hosting selectors come from shared constants, so the names registered here
    // are the ones control_isInteractionEnabledForRep uses when it asks the host above.
    r.def<C, HXWControlContainerRep>("HXWReviewControlsRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWButtonControlDelegate")
        .adopts(HXWControlHostingProtocol)
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .exposed("prevButtonHidden", &C::prevButtonHidden)
        .exposed("setPrevButtonHidden:", &C::setPrevButtonHidden)
        .exposed("nextButtonHidden", &C::nextButtonHidden)
        .exposed("setNextButtonHidden:", &C::setNextButtonHidden)
        .exposed("checkAnswerButtonDisabled", &C::checkAnswerButtonDisabled)
        .exposed("setCheckAnswerButtonDisabled:", &C::setCheckAnswerButtonDisabled)
        .exposed("checkAnswerButtonState", &C::checkAnswerButtonState)
        .exposed("setCheckAnswerButtonState:", &C::setCheckAnswerButtonState)
        .exposed("prevButtonHiddenStateChanged", &C::prevButtonHiddenStateChanged)
        .exposed("setPrevButtonHiddenStateChanged:", &C::setPrevButtonHiddenStateChanged)
        .exposed("nextButtonHiddenStateChanged", &C::nextButtonHiddenStateChanged)
        .exposed("setNextButtonHiddenStateChanged:", &C::setNextButtonHiddenStateChanged)
        .exposed("animatePrevButton", &C::animatePrevButton)
        .exposed("setAnimatePrevButton:", &C::setAnimatePrevButton)
        .exposed("animateNextButton", &C::animateNextButton)
        .exposed("setAnimateNextButton:", &C::setAnimateNextButton)
        .exposed("checkAnswerButtonLabel", &C::checkAnswerButtonLabel)
        .exposed(HXWControlIsInteractionEnabledForRep, &C::control_isInteractionEnabledForRep)
        .exposed(HXWControlRepWasAdded, &C::control_repWasAdded)
        .exposed(HXWControlRepWillBeRemoved, &C::control_repWillBeRemoved)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControlUseContentsScaleForImageCache:", &C::buttonControlUseContentsScaleForImageCache)
        .exposed("buttonControlAdjustImageWhenHighlighted:", &C::buttonControlAdjustImageWhenHighlighted)
        .exposed("buttonControl:didUpdateLayer:", &C::buttonControl_didUpdateLayer)
        .exposed("p_animateButtonLayer:hide:", &C::p_animateButtonLayer_hide);
}
