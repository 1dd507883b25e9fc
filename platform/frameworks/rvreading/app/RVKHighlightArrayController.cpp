/*
 * Turns search references into rounded, filled layers and runs a short pulse on them. The
 * transform and view scale are read while building, so they must be set before it; the caller then
 * adds the layers to a superlayer and starts the animation. The end of a pulse comes back through
 * animationDidStop_finished, which either starts another one or finishes and tells the delegate.
 * The pulsating flag ties these steps together, and a reset lowers it.
 */
#include "RVKHighlightArrayController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXBasicAnimation.h"

OB_REGISTERS(RVKHighlightArrayController);

Ref<RVKHighlightArrayController> RVKHighlightArrayController::makeWithZOrder_delegate(int64_t zOrder, OBObject* delegate) {
    Ref<RVKHighlightArrayController> c = adopt(new RVKHighlightArrayController());
    c->_zOrder = zOrder;
    c->_delegate = Weak<OBObject>(delegate);
    return c;
}

void RVKHighlightArrayController::buildHighlightsForSearchReferences_contentsScaleForLayers(const std::vector<Ref<OBObject>>& references,
                                                                                          GFFloat scale) {
    // Earlier layers go first, even when the delegate turns out not to be a usable rep, which
    // leaves the list empty.
    reset();
    auto* rep = dynamic_cast<RVWPRep*>(delegate());
    if (!rep || !rep->storage()) return;
    // The rep's transform applies first and the view scale second, so its translation is scaled
    // too: x = 10 moved by 5 at scale 2 lands at 30.
    const GFAffineTransform toCanvas = GFAffineTransformConcat(_transform, GFAffineTransformMakeScale(_viewScale, _viewScale));
    for (const Ref<OBObject>& object : references) {
        auto* ref = dynamic_cast<RVWPSearchReference*>(object.get());
        // Ranges are offsets into one storage, so a reference to another would mark unrelated text
        // here. An empty range has nothing to cover.
        if (!ref || ref->storage().get() != rep->storage() || !ref->selection() || !ref->selection()->range().length) continue;
        // The null rect adds nothing to a union, whereas a zero rect would stretch the result to
        // the origin. A range over several lines ends up with one box around them all.
        GFRect natural = GFRectNull;
        for (const Ref<RVWPColumn>& column : rep->columns())
            for (const GFRect& r : column->rectsForSelectionRange_selectionType(ref->selection()->range(), 0)) natural = GFRectUnion(natural, r);
        // No column lays out this range, so it gets no layer; layers() can be shorter than the
        // references, and their indexes need not match.
        if (GFRectIsNull(natural)) continue;
        GFRect frame = GFRectApplyAffineTransform(natural, toCanvas);
        // Widened after scaling, so the margin is 2 canvas units at any view scale: a 100 by 20
        // frame at (10, 10) becomes 104 by 24 at (8, 8).
        frame = {{frame.origin.x - kOutset, frame.origin.y - kOutset}, {frame.size.width + 2 * kOutset, frame.size.height + 2 * kOutset}};
        Ref<RVDNoDefaultImplicitActionShapeLayer> layer = RVDNoDefaultImplicitActionShapeLayer::make();
        layer->setFrame(frame);
        layer->setContentsScale(scale);
        layer->setZPosition(GFFloat(_zOrder));
        // The path is in the layer's own coordinates, hence the zero origin instead of the
        // frame's.
        layer->setPath(GFPath::makeWithRoundedRect({{0, 0}, frame.size}, 3, 3));
        layer->setFillColor(GFColor::makeRGB(1, 0.9, 0.1, 0.9));
        _layers.push_back(layer);
    }
}

void RVKHighlightArrayController::startAnimating() {
    // With no layers no animation would ever end, so the flag must stay down.
    if (_layers.empty()) return;
    _pulsating = true;
    bool watched = false;
    for (const Ref<UXLayer>& layer : _layers) {
        Ref<UXBasicAnimation> pulse = UXBasicAnimation::animationWithKeyPath("transform.scale.xy");
        pulse->setFromValue(OBValue(1.0));
        pulse->setToValue(OBValue(double(kPulseScale)));
        pulse->setDuration(kPulseDuration);
        pulse->setAutoreverses(true);
        // The first layer alone reports back, giving one stop message a pulse instead of one a
        // layer; the others run with the same duration.
        if (!watched) {
            pulse->setDelegate(Ref<OBObject>(this));  // the animation holds the controller until it ends
            watched = true;
        }
        layer->addAnimation_forKey(pulse.get(), "pulse");
    }
}

// One animation of each pulse has this controller as its delegate (the layer runs a copy).
void RVKHighlightArrayController::animationDidStop_finished(UXAnimation*, bool) {
    if (!_pulsating) return;  // reset meanwhile
    // Lowered before anything else, so that the delegate finds the pulse over; startAnimating
    // raises it again for a repeat.
    _pulsating = false;
    // Auto-hiding wins over repeating. A repeat returns here, so the delegate hears nothing
    // between pulses.
    if (_shouldPulsate && !_autohide) return startAnimating();
    // The layers leave the screen but stay in _layers until a reset.
    if (_autohide)
        for (const Ref<UXLayer>& layer : _layers) layer->removeFromSuperlayer();
    static const OBSel stopped = obSel("pulseAnimationDidStop:");
    // Sent boxed: delegates take the controller as whatever object their method names.
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), stopped)) obPerformSelector(d.get(), stopped, OBValue(this));
}

void RVKHighlightArrayController::disconnect() {
    // From here a stop message finds no one to tell, and a new build finds no rep and makes no
    // layers. The list itself is kept.
    _delegate = Weak<OBObject>();
    for (const Ref<UXLayer>& layer : _layers) layer->removeFromSuperlayer();
}

void RVKHighlightArrayController::reset() {
    for (const Ref<UXLayer>& layer : _layers) {
        layer->removeAllAnimations();
        layer->removeFromSuperlayer();
    }
    _layers.clear();
    // A stop message arriving after this finds the flag down and neither restarts the pulse nor
    // calls the delegate.
    _pulsating = false;
}

void RVKHighlightArrayController::obRegister(OBRegistry& r) {
    r.def<RVKHighlightArrayController, OBObject>("RVKHighlightArrayController")
        .factory({})
        .exposed("shouldPulsate", &RVKHighlightArrayController::shouldPulsate)
        .exposed("setShouldPulsate:", &RVKHighlightArrayController::setShouldPulsate)
        .exposed("autohide", &RVKHighlightArrayController::autohide)
        .exposed("setAutohide:", &RVKHighlightArrayController::setAutohide)
        .exposed("transform", &RVKHighlightArrayController::transform)
        .exposed("setTransform:", &RVKHighlightArrayController::setTransform)
        .exposed("viewScale", &RVKHighlightArrayController::viewScale)
        .exposed("setViewScale:", &RVKHighlightArrayController::setViewScale)
        .exposed("buildHighlightsForSearchReferences:contentsScaleForLayers:",
                 &RVKHighlightArrayController::buildHighlightsForSearchReferences_contentsScaleForLayers)
        .exposed("layers", &RVKHighlightArrayController::layers)
        .exposed("startAnimating", &RVKHighlightArrayController::startAnimating)
        .exposed("pulsating", &RVKHighlightArrayController::pulsating)
        .exposed("disconnect", &RVKHighlightArrayController::disconnect)
        .exposed("reset", &RVKHighlightArrayController::reset)
        .exposed("animationDidStop:finished:", &RVKHighlightArrayController::animationDidStop_finished);
}
