// HXWVynMovieRep in a pinch and on its way to the expanded view and back: the play button fades out and in,
// the layer that travels (the pinch's, the player's view, else the rep's own), and the player's controls,
// hidden while the widget opens.

#include "app/textbook/widgets/media/HXWVynMovieRep.h"

#include "app/textbook/widgets/HXAnimationController.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/UXLayer+HXAdditions.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

// The pinch.

OBObject* HXWVynMovieRep::freeTransformController() const {
    // Without a handler the answer is null, and every question below about the pinch is put to
    // that null.
    return _freeTransformableHandler ? _freeTransformableHandler->ftcObject() : nullptr;
}

// Asks the gesture's own controller, not _inFreeTransform. The two can differ:
// freeTransformWillBegin sets the flag by itself, so a rep can be in a pinch by its flag while the
// layer methods below still answer as if there were none.
bool HXWVynMovieRep::isTransforming() const { return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress"); }

// Does nothing without a player, so callers on the pinch and expansion paths need not check for
// one.
void HXWVynMovieRep::setPlaybackControlsShown(bool shown) {
    if (_moviePlayerViewController) _moviePlayerViewController->setShowsPlaybackControls(shown);
}

// The play button's layer, if it is on the canvas, fades to the opacity and stays there.
void HXWVynMovieRep::setButtonOpacity(float opacity) {
    HXWButtonControlRep* button = buttonControlRep();
    if (!button || !button->canvas()) return;
    // The completion block holds its own reference to the layer, so the layer outlives a button
    // rep that leaves the canvas during the fade.
    Ref<UXLayer> l(button->layer());
    UXTransaction::begin();
    // The final opacity is set here once the fade is over. A pinch that ends early starts a second
    // fade, to 1, with a completion block of its own.
    UXTransaction::setCompletionBlock([l, opacity] { l->setOpacity(opacity); });
    addCABasicOpacityAnimationToValue(l.get(), opacity, kFadeDuration, true);
    UXTransaction::commit();
}

// The flag makes layerUpdatesPaused true, so the page leaves the layer alone while the pinch moves
// it. With the player on the page there is no play button and the fade does nothing; with the
// poster there are no controls to hide.
void HXWVynMovieRep::freeTransformWillBegin() {
    setPlaybackControlsShown(false);
    _inFreeTransform = true;
    setButtonOpacity(0);
}

void HXWVynMovieRep::freeTransformDidEndPassedThreshold(bool passed) {
    _inFreeTransform = false;
    setButtonOpacity(1);
    // A pinch that passed the threshold is opening the widget, so the controls stay hidden until
    // expandableExpandedPresentationDidEnd shows them again. An autoplaying movie has none to
    // bring back in either case.
    if (!passed && !autoplayEnabled()) setPlaybackControlsShown(true);
}

GFRect HXWVynMovieRep::rectForCompletion() const {
    // Once the player's view can take part in the pinch, its present frame is the place to return
    // to. Otherwise it is the layout's frame, or GFRectZero for a rep without layout or geometry.
    if (_moviePlayerViewController && p_hasValidViewForFreeTransform()) return _moviePlayerViewController->view()->frame();
    const RVDLayout* l = layout();
    const RVDLayoutGeometry* g = l ? l->geometry() : nullptr;
    return g ? g->frame() : GFRectZero;
}

// The animation's layers.

UXLayer* HXWVynMovieRep::animationLayer() const {
    // Each choice falls through when it yields no layer: a pinch whose controller has not lifted
    // one yet still gets the player's layer or the rep's own.
    if (isTransforming())
        if (auto* lifted = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return lifted;
    if (_moviePlayerViewController && p_hasValidViewForFreeTransform())
        if (UXLayer* l = _moviePlayerViewController->view()->layer()) return l;
    // layer() is not const, hence the cast. A rep that is on no canvas answers null without asking
    // for its layer.
    return canvas() ? const_cast<HXWVynMovieRep*>(this)->layer() : nullptr;
}

UXLayer* HXWVynMovieRep::shadowAnimationLayer() const {
    return isTransforming() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

GFAffineTransform HXWVynMovieRep::freeTransform() const {
    return isTransforming() ? hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform") : GFAffineTransformIdentity;
}

UXLayer* HXWVynMovieRep::targetLayer() const {
    // In a pinch that has not passed the threshold there is no target yet, so the answer is null.
    // Outside a pinch the threshold is not asked about, and the target is the animation layer.
    if (isTransforming() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return animationLayer();
}

GFRect HXWVynMovieRep::ftcTargetFrame() const {
    // GFRectNull means no rectangle at all, unlike GFRectZero, which is an empty one at the
    // origin.
    return isTransforming() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

void HXWVynMovieRep::reparentTargetLayerIfBackedByView(OBObject*) {
    UXView* into = reparentingView();
    // isViewLoaded comes before view(), so a controller whose view has not been loaded is left
    // alone. Adding the view here also takes it out of whichever superview held it.
    if (into && _moviePlayerViewController && _moviePlayerViewController->isViewLoaded()) into->addSubview(_moviePlayerViewController->view());
}

OBObject* HXWVynMovieRep::animationController() {
    // Made on the first request and kept until animationControllerDidPresent drops it, so the next
    // presentation starts with a new one. The rep is both its observer and its source.
    if (!_animationController) {
        Ref<HXAnimationController> made = HXAnimationController::make();
        made->addObserver(this);
        made->setSource(this);
        _animationController = made;
    }
    return _animationController.get();
}

void HXWVynMovieRep::animationControllerDidPresent(OBObject*) {
    _animationController = nullptr;
    // Cleared before the layout is invalidated, since layerUpdatesPaused stays true while it is
    // set.
    _animating = false;
    Weak<HXWVynMovieRep> weak(this);
    // The new layout waits for a later turn of the main queue. By then the rep may be freed or
    // taken off the canvas, hence the weak reference and the hasBeenRemoved check.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<HXWVynMovieRep> self = weak.lock(); self && !self->hasBeenRemoved()) self->invalidateLayout();
    });
}

// The expanded presentation.

OBObject* HXWVynMovieRep::expandedContentDrawableToPresent() { return info(); }

OBObject* HXWVynMovieRep::hostICC() const { return interactiveCanvasController(); }

void HXWVynMovieRep::expandableWillPresentExpanded() { setPlaybackControlsShown(false); }

void HXWVynMovieRep::expandableExpandedPresentationDidEnd() {
    // Undoes expandableWillPresentExpanded, except for an autoplaying movie, which shows no
    // controls on the page.
    if (!autoplayEnabled()) setPlaybackControlsShown(true);
    invalidateLayout();
}

// Callers find these methods by selector string, so a misspelt name still compiles. transformLayer
// and animationLayer are two names for the same method.
void HXWVynMovieRep::registerTransform(OBRegistry& r) {
    using C = HXWVynMovieRep;
    // Fixed answers shared by several selectors. The plus sign turns each lambda into a plain
    // function pointer, and its parameters must match the selector: one argument for a name ending
    // in a colon, none otherwise.
    auto no = +[](OBObject*, OBSel, OBObject*) { return false; };
    auto yes = +[](OBObject*, OBSel) { return true; };
    auto none = +[](OBObject*, OBSel) { return static_cast<OBObject*>(nullptr); };
    auto nothingFor = +[](OBObject*, OBSel, UXLayer*) {};
    r.extend<C>()
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("freeTransformDidEndPassedThreshold:", &C::freeTransformDidEndPassedThreshold)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("isExpanded", &C::isExpanded)
        .function("shadowPath", none)
        .function("freeTransformUseTracedShadowPath", yes)
        .function("freeTransformWillMoveTargetLayer:", nothingFor)
        .function("freeTransformShouldMoveAboveStatusBar", yes)
        .function("freeTransformInteractionEnabledOverride", yes)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerWillPresent:", &C::animationControllerWillPresent)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .function("shouldAnimateTargetLayer:", no)
        .function("shouldFadeOutAnimationLayer:", no)
        .function("shouldFadeInTargetLayer:", no)
        .function("enforceAnimationLayer", yes)
        .exposed("reparentTargetLayerIfBackedByView:", &C::reparentTargetLayerIfBackedByView)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .function("expandedPanelStartsVisible", +[](OBObject*, OBSel) { return false; })
        .function("expandedWhitePointAdaptivityStyle", +[](OBObject*, OBSel) { return kExpandedWhitePointAdaptivityStyle; })
        .exposed("expandableWillPresentExpanded", &C::expandableWillPresentExpanded)
        .exposed("expandableExpandedPresentationDidEnd", &C::expandableExpandedPresentationDidEnd);
}
