#pragma once
// Where an expand or collapse animation starts: the object that owns the layer
// the motion begins with. The controller asks every message through the
// runtime, the optional ones only when they are answered.

#include "platform/draw/GFAffineTransform.h"

class OBObject;
class UXLayer;

class HXAnimatableSource {
public:
    virtual ~HXAnimatableSource() = default;
    // Move the destination's own target layer rather than the source's layer.
    virtual bool shouldAnimateTargetLayer(OBObject* destination) = 0;  // "shouldAnimateTargetLayer:"
    virtual bool shouldFadeOutAnimationLayer(OBObject* destination) = 0;  // "shouldFadeOutAnimationLayer:"
    virtual UXLayer* animationLayer() = 0;                              // "animationLayer"
    virtual UXLayer* shadowAnimationLayer() = 0;                        // "shadowAnimationLayer"
    // What a pinch or a turn has put on the source; the identity when nothing has.
    virtual GFAffineTransform freeTransform() = 0;                      // "freeTransform"

    // Optional.
    virtual double animationDuration() { return 0.25; }  // "animationDuration"
    // "shadowAnimationLayerDestinationTransform:uniformTargetScale:"
    virtual GFAffineTransform shadowAnimationLayerDestinationTransform_uniformTargetScale(OBObject*, double) {
        return GFAffineTransformIdentity;
    }
    virtual UXLayer* sourceShadowLayer() { return nullptr; }      // "sourceShadowLayer"
    virtual UXLayer* sourceReflectionLayer() { return nullptr; }  // "sourceReflectionLayer"
    virtual UXLayer* sourceOverlayLayer() { return nullptr; }     // "sourceOverlayLayer"
    virtual bool enforceAnimationLayer() { return false; }        // "enforceAnimationLayer": always wrap
    // "reparentAnimationLayerIfBackedByView:": after the run, so a view's layer goes back into its view.
    virtual void reparentAnimationLayerIfBackedByView(OBObject*) {}
};
