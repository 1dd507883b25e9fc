#pragma once
// What the free transform controller asks of the one who owns the gesture, and
// what it tells it of each phase. Optional messages have default bodies and are
// sent only when the delegate registered them.

#include "platform/core/OBObject.h"
#include "platform/core/OBTypeEncoding.h"
#include "platform/draw/GFGeometry.h"

#include <functional>

class GFPath;
class HXWFreeTransformController;
class UXColor;
class UXGestureRecognizer;
class UXLayer;
class UXView;

// The shadow of a lifted item: opacity, offset and blur radius.
struct HXWFreeTransformShadowProperties {
    double opacity = 0;
    double offsetWidth = 0;
    double offsetHeight = 0;
    double radius = 0;
    bool operator==(const HXWFreeTransformShadowProperties&) const = default;
};
OB_STRUCT_ENCODING(HXWFreeTransformShadowProperties, "{?=dddd}");

class HXWFreeTransformControllerDelegate {
public:
    using C = HXWFreeTransformController;
    virtual ~HXWFreeTransformControllerDelegate() = default;

    virtual bool freeTransformControllerWantsCurtainFadeOut(C*) = 0;
    virtual Ref<UXColor> curtainColorForFreeTransformController(C*) = 0;
    // A zero size means the size of the lifted layer's superlayer.
    virtual GFSize curtainSizeForFreeTransformController(C*) = 0;
    virtual void freeTransformControllerDidBegin(C*) = 0;
    // The null rectangle for none.
    virtual GFRect freeTransformControllerRectForCompletionAnimation(C*) = 0;
    virtual void freeTransformControllerDidEnd_passedThreshold(C*, bool passed) = 0;
    virtual UXView* unmovingParentViewForFreeTransformController(C*) = 0;
    virtual HXWFreeTransformShadowProperties shadowPropertiesForFreeTransformController_defaults(
        C*, HXWFreeTransformShadowProperties defaults) = 0;

    // Optional.
    virtual bool freeTransformControllerShouldFadeShadowOut(C*) { return true; }
    virtual bool freeTransformControllerShouldUsedTracedShadowPath(C*) { return false; }
    virtual Ref<GFPath> shadowPathForFreeTransformController(C*);
    virtual GFRect shadowBoundsForFreeTransformController(C*) { return GFRectNull; }
    virtual bool freeTransformControllerWantsShadow(C*) { return true; }
    virtual bool freeTransformControllerShouldBegin(C*) { return true; }
    virtual bool freeTransformControllerShouldUpdateAngleAfterBegin(C*) { return true; }
    virtual bool freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(C*) { return true; }
    virtual bool freeTransformControllerShouldUseEffectsWindow(C*) { return true; }
    virtual void freeTransformControllerDidContinue_withScale(C*, double) {}
    virtual void freeTransformControllerWillFadeOutCurtain(C*) {}
    virtual void freeTransformControllerWillBeginCompletionAnimation_passedThreshold(C*, bool) {}
    virtual void freeTransformControllerWillEnd_passedThreshold(C*, bool) {}
    virtual void freeTransformControllerDidCleanupViews_passedThreshold(C*, bool) {}
    virtual void freeTransformControllerWillMoveTargetLayer(UXLayer*) {}
    virtual bool freeTransformController_shouldRecognizeSimultaneouslyWithGestureRecognizer(C*, UXGestureRecognizer*) {
        return false;
    }
    // The delegate runs its own completion and calls the block once it is done.
    virtual void freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock(C*, bool,
                                                                                                 std::function<void()> done) {
        if (done) done();
    }
    // A rep whose own "shadowLayer" and "reflectionLayer" fade while the item is lifted.
    virtual OBObject* freeTransformControllerStyledRep(C*) { return nullptr; }
    virtual GFRect freeTransformControllerOriginalTargetLayerFrame(C*) { return GFRectNull; }
};

// Asked for the recognizer's questions when the controller has no delegate.
class HXWFreeTransformControllerGestureRecognizerDelegate {
public:
    virtual ~HXWFreeTransformControllerGestureRecognizerDelegate() = default;
    virtual bool freeTransformControllerShouldDelayRecognizeUntilScaleChange(HXWFreeTransformController*) = 0;
    virtual bool freeTransformControllerShouldAllowPinchDown(HXWFreeTransformController*) = 0;
    virtual bool freeTransformControllerShouldAllowPinchUp(HXWFreeTransformController*) = 0;
};
