/*
 * Draws an image button and turns an immediate press into notices for its delegate. A layout
 * update fills the layer through didUpdateLayer, which asks for the state, looks the image up
 * through the cache and adds or drops the darkening layer. A gesture passes canHandleGesture
 * first; handleGesture then moves the highlight, and a changed highlight invalidates the layers so
 * that they are filled again. The highlight is also the record of whether the finger is inside,
 * and so decides whether a release counts as a press. Delegate methods are optional: each is
 * checked for before it is sent.
 */
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"

#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "app/textbook/widgets/canvas/HXWButtonControlDelegate.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXGestureRecognizer.h"

OB_REGISTERS(HXWButtonControlRep);

OBObject* HXWButtonControlRep::delegate() const {
    // An explicitly set delegate wins while it lives. Once it is gone the weak reference locks to
    // null and the parent rep takes over, provided it adopts the protocol.
    if (Ref<OBObject> d = _delegate.lock()) return d.get();
    RVDRep* parent = parentRep();
    return parent && obConformsToProtocol(parent, HXWButtonControlDelegateProtocol) ? parent : nullptr;
}

int64_t HXWButtonControlRep::state() const {
    static const OBSel sel = obSel("buttonControlState:");
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, sel) ? obSend<int64_t>(d, sel, static_cast<OBObject*>(const_cast<HXWButtonControlRep*>(this))) : 0;
}

void HXWButtonControlRep::tell(const char* selector) {
    const OBSel sel = obSel(selector);
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, static_cast<OBObject*>(this));
}

void HXWButtonControlRep::setHighlighted(bool highlighted) {
    // A press reports many moves; without this return each one would invalidate the layers and
    // notify the delegate again.
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    invalidateLayers();
    tell("buttonControlHighlightedDidChange:");
}

Ref<RVUImage> HXWButtonControlRep::askImage(int64_t state, bool highlighted) {
    static const OBSel sel = obSel("buttonControl:imageForState:highlighted:");
    OBObject* d = delegate();
    if (!d || !obRespondsToSelector(d, sel)) return nullptr;
    return obSend<Ref<RVUImage>>(d, sel, static_cast<OBObject*>(this), state, highlighted);
}

// Fallbacks recurse, so each step is cached under its own key. With only state 0's plain image,
// (1, true) has key 3 and finds nothing, tries (1, false) with key 2, which tries (0, false) with
// key 0. The one image ends up under keys 0, 2 and 3. The cache owns the returned image.
RVUImage* HXWButtonControlRep::imageForState_highlighted(int64_t state, bool highlighted) {
    const uint32_t key = cacheKey(state, highlighted);
    if (auto it = _cachedImages.find(key); it != _cachedImages.end()) return it->second.get();
    Ref<RVUImage> image = askImage(state, highlighted);
    if (!image && highlighted) image = Ref<RVUImage>(imageForState_highlighted(state, false));
    if (!image && state == 1) {
        image = Ref<RVUImage>(imageForState_highlighted(0, highlighted));
        if (!image) image = Ref<RVUImage>(imageForState_highlighted(0, false));
    }
    // A miss is not cached, so the delegate is asked again next time. A found image stays for the
    // life of the rep: nothing here removes entries, and a delegate that changes its image for a
    // cached key is not asked again.
    if (!image) return nullptr;
    return _cachedImages.emplace(key, image).first->second.get();
}

void HXWButtonControlRep::didUpdateLayer(UXLayer* layer) {
    if (!layer) return;
    const int64_t s = state();
    RVUImage* image = imageForState_highlighted(s, _highlighted);
    static const OBSel adjust = obSel("buttonControlAdjustImageWhenHighlighted:");
    // If the delegate answers the adjust question, its answer alone decides for a highlighted
    // button. Otherwise the pointers are compared: the fallback stores the same image under both
    // keys, so equal pointers mean there is no separate pressed image.
    OBObject* d = delegate();
    // Without a pressed image of its own, the plain one darkened shows the press.
    const bool darken = d && obRespondsToSelector(d, adjust)
                            ? _highlighted && obSend<bool>(d, adjust, static_cast<OBObject*>(this))
                            : _highlighted && image == imageForState_highlighted(s, false);
    Ref<OBObject> contents = image ? Ref<OBObject>(image->GFImageForNaturalSize()) : nullptr;
    if (layer->contents() != contents) layer->setContents(contents);
    if (RVDCanvas* c = canvas()) layer->setContentsScale(c->contentsScale());
    if (darken) {
        if (!_highlightLayer) {
            _highlightLayer = UXLayer::make();
            _highlightLayer->setBackgroundColor(GFColor::makeGray(0, 0.3));
            // With anchor and position both at the origin, setting the bounds size is enough to
            // cover the button from its corner.
            _highlightLayer->setAnchorPoint({0, 0});
            _highlightLayer->setPosition({0, 0});
        }
        // Set on each update, so the shade follows a layer that has changed size.
        _highlightLayer->setBounds({{0, 0}, layer->bounds().size});
        // Index 0 puts the shade above the layer's own contents but below its other sublayers. The
        // check avoids inserting it again on repeated updates.
        if (_highlightLayer->superlayer() != layer) layer->insertSublayer_atIndex(_highlightLayer.get(), 0);
    } else if (_highlightLayer) {
        _highlightLayer->removeFromSuperlayer();
        _highlightLayer = nullptr;
    }
    // Sent last, so the delegate sees the finished layer and its changes are not overwritten by
    // this update.
    static const OBSel updated = obSel("buttonControl:didUpdateLayer:");
    if (d && obRespondsToSelector(d, updated)) obSend<void>(d, updated, static_cast<OBObject*>(this), layer);
}

void HXWButtonControlRep::impl_updateFromLayout() {
    // The inherited update runs first; the image and shade are then applied to the layer as it
    // leaves it.
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
    didUpdateLayer(layer());
}

void HXWButtonControlRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    static const OBSel sel = obSel("buttonControl:addAdditionalChildLayersToArray:");
    OBObject* d = delegate();
    if (layers && d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, static_cast<OBObject*>(this), layers);
}

bool HXWButtonControlRep::interactionEnabled() {
    static const OBSel sel = obSel(HXWControlIsInteractionEnabledForRep);
    OBObject* host = controlHostRep();
    // Interaction is on by default: a missing host, or one that does not answer the question,
    // blocks nothing.
    return !host || !obRespondsToSelector(host, sel) ||
           obSend<bool>(host, sel, static_cast<OBObject*>(layout()), static_cast<OBObject*>(this));
}

bool HXWButtonControlRep::pageIsScrolling() {
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    return icc && isAncestorScrollViewDragging(icc->canvasView());
}

bool HXWButtonControlRep::canHandleGesture(RVDGesture* gesture) {
    // handleGesture does not repeat these checks, so a button disabled during a press still
    // finishes that press.
    return gesture && gesture->gestureKind() == RVWPImmediatePress && state() != 2 && interactionEnabled();
}

bool HXWButtonControlRep::handleGesture(RVDGesture* gesture) {
    Ref<HXWButtonControlRep> hold(this);  // the delegate may take the button away
    switch (gesture->gestureState()) {
    case RVDGestureStateBegan:
        // The start is told before the highlight changes, so the delegate hears of the interaction
        // before its first highlight notice.
        tell("buttonControlInteractionWillStart:");
        setHighlighted(true);
        break;
    case RVDGestureStateChanged:
        if (pageIsScrolling()) {
            // Enabling it again at once leaves the recognizer ready for the next press. This
            // branch only drops the highlight; the end of the interaction is told in the cancelled
            // case below.
            if (UXGestureRecognizer* r = gesture->gestureRecognizer()) {
                r->setEnabled(false);  // cancels it
                r->setEnabled(true);
            }
            setHighlighted(false);
        } else {
            // Follows the finger both ways: dragging out drops the highlight, and dragging back in
            // restores it, so a release there still presses.
            setHighlighted(GFRectContainsPoint(naturalBounds(), gesture->naturalLocationForRep(this)));
        }
        break;
    case RVDGestureStateEnded:
        // The release point is not measured again; the highlight left by the last move decides.
        // The delegate hears the highlight change, the press, then the end, and only the end if
        // the finger was outside.
        if (_highlighted) {
            setHighlighted(false);
            tell("buttonControlWasPressed:");
        }
        tell("buttonControlInteractionDidEnd:");
        break;
    case RVDGestureStateCancelled:
    case RVDGestureStateFailed:
        setHighlighted(false);
        tell("buttonControlInteractionDidEnd:");
        break;
    default: break;
    }
    return true;
}

// The protocol lists only the press notices. The questions about image, state and darkening and
// the layer hooks are sent by selector alone to a delegate that responds to them.
void HXWButtonControlRep::obRegister(OBRegistry& r) {
    using C = HXWButtonControlRep;
    // The steps of a press the button tells its delegate, each asked for before it is sent.
    r.protocol(HXWButtonControlDelegateProtocol)
        .optional<void(OBObject*)>("buttonControlInteractionWillStart:")
        .optional<void(OBObject*)>("buttonControlWasPressed:")
        .optional<void(OBObject*)>("buttonControlInteractionDidEnd:");
    r.def<C, HXWControlRep>("HXWButtonControlRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWButtonControlRep())); })
        .adopts("RVDGestureTarget")
        .exposed("delegate", &C::delegate)
        .exposed("p_interactionEnabled", &C::interactionEnabled)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("state", &C::state)
        .exposed("highlighted", &C::highlighted)
        .exposed("setHighlighted:", &C::setHighlighted)
        .exposed("highlightLayer", &C::highlightLayer)
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .exposed("displayLayer:", &C::displayLayer)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray);
}
