/*
 * Draws a target point as a button image chosen by its choice and radio states, and grows or
 * shrinks it when the radio state changes with animation. The setters store the state and call
 * updateButtonLayer(), which makes the layer on first use, gets the image from the question host
 * and places and scales it. The pass that collects child layers calls it too, so the layer exists
 * whichever comes first. pulse() and relax() each remove the other's animation and start from
 * presentationScale().
 */
#include "app/textbook/widgets/review/HXWReviewDragTargetRep.h"

#include "app/textbook/widgets/review/HXWReviewDragTargetLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(HXWReviewDragTargetRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/Review/HXWReviewDragTargetRep";
constexpr const char* kScaleKeyPath = "transform.scale.xy";
constexpr const char* kEmpty = "QuizButton-Shadow_N";

Ref<UXMediaTimingFunction> easeInOut() { return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut); }
}  // namespace

std::string HXWReviewDragTargetRep::imageNameForStates(int32_t choiceState, int32_t radioState) {
    // Rows: neutral, correct, incorrect, missing; columns: off, pressed, selected.
    static const char* const kTable[4][3] = {
        {kEmpty, "QuizButton-Shadow_A", "QuizButton-Shadow_A"},
        {kEmpty, "QuizButton-ShadowCorrect_P", "QuizButton-ShadowCorrect_N"},
        {kEmpty, "QuizButton-ShadowIncorrect_P", "QuizButton-ShadowIncorrect_N"},
        {kEmpty, kEmpty, kEmpty},
    };
    // Guards the table's indices; a state outside it gets the empty image. Within it, (1, 2) gives
    // "QuizButton-ShadowCorrect_N" and (3, 1) the empty image.
    if (choiceState < 0 || choiceState > 3 || radioState < 0 || radioState > 2) return kEmpty;
    return kTable[choiceState][radioState];
}

HXWReviewDragTargetRep::~HXWReviewDragTargetRep() = default;

HXWReviewDragTargetLayout* HXWReviewDragTargetRep::targetLayout() const { return dynamic_cast<HXWReviewDragTargetLayout*>(layout()); }

void HXWReviewDragTargetRep::setChoiceState(int32_t state) {
    if (state == _choiceState) return;
    _choiceState = state;
    // An unexpected state is reported but still kept, and the image falls back to the empty one.
    // The check above means it is reported once, not on each repeat of the same value.
    if (state < 0 || state > 3)
        OBAssertionHandler::reportFormat("-[HXWReviewDragTargetRep p_updateLayer]", kSource, 67, "Unexpected choiceState: %d", state);
    updateButtonLayer();
}

void HXWReviewDragTargetRep::setRadioState_animated(int32_t state, bool animated) {
    // A repeat of the current state ends here even when animated, so a placard that stays over the
    // target does not restart the pulse.
    if (state == _radioState) return;
    _radioState = state;
    if (state < 0 || state > 2)
        OBAssertionHandler::reportFormat("-[HXWReviewDragTargetRep p_updateLayer]", kSource, 68, "Unexpected radioState: %d", state);
    // Must come before the animations: pulse() and relax() do nothing until the layer exists.
    updateButtonLayer();
    if (!animated) return;
    // State 1 grows the button, 0 and 2 bring it back, and an unexpected state starts no
    // animation.
    if (state == 1) pulse();
    else if (state == 0 || state == 2) relax();
}

// Null without a canvas or when its controller is not an interactive one; the caller then shows no
// image.
OBObject* HXWReviewDragTargetRep::questionHost() const {
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    return icc ? icc->ancestorRepOfRep_orDelegateConformingToProtocol(const_cast<HXWReviewDragTargetRep*>(this), "HXWReviewQuestionHosting")
               : nullptr;
}

void HXWReviewDragTargetRep::updateButtonLayer() {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    if (!_buttonLayer) {
        _buttonLayer = RVDNoDefaultImplicitActionLayer::make();
        _buttonLayer->setName("targetButton");
    }
    const std::string name = imageNameForStates(_choiceState, _radioState);
    // The image and bounds are touched only when the name changes, so an update for a new position
    // or scale needs no lookup.
    if (name != _shownImageName) {
        OBObject* host = questionHost();
        Ref<RVUImage> image;
        if (host && obRespondsToSelector(host, obSel("reviewQuestion:cachedImageNamed:")))
            image = obSend<Ref<RVUImage>>(host, obSel("reviewQuestion:cachedImageNamed:"), static_cast<OBObject*>(nullptr), name);
        // Without an image the contents are cleared and the size is zero, so the former image does
        // not linger.
        _buttonLayer->setContents(image ? Ref<OBObject>(image->GFImageForNaturalSize().get()) : nullptr);
        _buttonLayer->setBounds({{0, 0}, image ? image->size() : GFSize{0, 0}});
        _shownImageName = name;
    }
    // Centred on the target point: the layout's frame there has no size.
    const GFRect frame = layerFrameInScaledCanvas();
    // A null or non-finite frame leaves the layer where it was.
    if (!GFRectIsNull(frame) && std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y)) _buttonLayer->setPosition(frame.origin);
    const double scale = canvas() ? canvas()->viewScale() : 1;
    const bool pulsing = _buttonLayer->animationForKey(kPulseAnimationKey) != nullptr;
    // The bounds are in the image's natural points, so a 30-point image at view scale 2 shows 60
    // wide. The transform is left alone while the pulse is attached, and that includes the time
    // after it has finished, since it is not removed.
    if (!pulsing) _buttonLayer->setAffineTransform(GFAffineTransformMakeScale(scale, scale));
    UXTransaction::commit();
}

double HXWReviewDragTargetRep::presentationScale() const {
    // The presentation layer has the value in mid-animation; the layer itself serves when there is
    // none. A scale that is not finite and positive becomes 1, so an animation never starts from a
    // collapsed button.
    Ref<UXLayer> shown = _buttonLayer ? _buttonLayer->presentationLayer() : nullptr;
    UXLayer* l = shown ? shown.get() : _buttonLayer.get();
    const double s = l ? l->valueForAnimationKeyPath(kScaleKeyPath).doubleValue() : 1;
    return std::isfinite(s) && s > 0 ? s : 1;
}

void HXWReviewDragTargetRep::pulse() {
    if (!_buttonLayer) return;
    UXTransaction::begin();
    _buttonLayer->removeAnimationForKey(kRelaxAnimationKey);
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath(kScaleKeyPath);
    a->setValues({OBValue(presentationScale()), OBValue(1.5), OBValue(1.3)});
    // The button swells to 1.5 by half the duration and settles at 1.3 at its end. Three values
    // make two stretches, hence two timing functions.
    a->setKeyTimes({OBValue(0.0), OBValue(0.5), OBValue(1.0)});
    a->setTimingFunctions({easeInOut(), easeInOut()});
    a->setDuration(kPulseDuration);
    // Filling forwards holds the last value, 1.3, only as long as the animation stays on the
    // layer, so this and the next line belong together.
    a->setFillMode(std::string(UXFillModeForwards));
    a->setRemovedOnCompletion(false);  // the button stays grown while the placard hovers
    _buttonLayer->addAnimation_forKey(a.get(), kPulseAnimationKey);
    UXTransaction::commit();
}

void HXWReviewDragTargetRep::relax() {
    if (!_buttonLayer) return;
    UXTransaction::begin();
    // Read before the pulse is removed, so the button shrinks from the size it shows, 1.3 after a
    // finished pulse, and does not jump.
    const double from = presentationScale();
    _buttonLayer->removeAnimationForKey(kPulseAnimationKey);
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(kScaleKeyPath);
    a->setFromValue(OBValue(from));
    a->setToValue(OBValue(1.0));
    a->setTimingFunction(easeInOut());
    a->setDuration(kRelaxDuration);
    a->setFillMode(std::string(UXFillModeForwards));
    // Once it has run, the animation goes and the layer's own transform applies again.
    a->setRemovedOnCompletion(true);
    _buttonLayer->addAnimation_forKey(a.get(), kRelaxAnimationKey);
    UXTransaction::commit();
}

void HXWReviewDragTargetRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("addAdditionalChildLayersToArray:"), layers);
    // Makes the layer if needed, so it has to run before the layer is added; the button follows
    // the base's layers in the array.
    updateButtonLayer();
    if (layers && _buttonLayer) layers->emplace_back(_buttonLayer.get());
}

void HXWReviewDragTargetRep::obRegister(OBRegistry& r) {
    using C = HXWReviewDragTargetRep;
    r.def<C, HXContainerRep>("HXWReviewDragTargetRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .exposed("choiceState", &C::choiceState)
        .exposed("setChoiceState:", &C::setChoiceState)
        .exposed("radioState", &C::radioState)
        .exposed("setRadioState:", &C::setRadioState)
        .exposed("setRadioState:animated:", &C::setRadioState_animated)
        .exposed("buttonLayer", &C::buttonLayer);
}
