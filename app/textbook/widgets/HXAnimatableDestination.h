#pragma once
// Where an expand or collapse animation ends: the object that owns the layer
// the motion arrives at. Asked through the runtime, the optional messages only
// when they are answered.

#include "platform/draw/GFGeometry.h"

class OBObject;
class UXLayer;

class HXAnimatableDestination {
public:
    virtual ~HXAnimatableDestination() = default;
    virtual bool shouldFadeInTargetLayer(OBObject* source) = 0;  // "shouldFadeInTargetLayer:"
    virtual UXLayer* targetLayer() = 0;                          // "targetLayer"

    // Optional.
    // Where the motion ends in the host layer's space; asked first.
    virtual GFRect ftcTargetFrame() { return GFRectNull; }  // "ftcTargetFrame"
    // The end in the space of the target layer's superlayer.
    virtual GFRect targetFrameForSource(OBObject*) { return GFRectNull; }  // "targetFrameForSource:"
    virtual UXLayer* targetShadowLayer() { return nullptr; }              // "targetShadowLayer"
    virtual UXLayer* targetReflectionLayer() { return nullptr; }          // "targetReflectionLayer"
    virtual void reparentTargetLayerIfBackedByView(OBObject*) {}          // "reparentTargetLayerIfBackedByView:"
    // Fit the end frame rather than fill it.
    virtual bool shouldAnimateToFit() { return false; }  // "shouldAnimateToFit"
    // Asked by sources from their own "shouldFadeOutAnimationLayer:", never by the controller.
    virtual bool shouldForceDisableCrossfadeFromSource(OBObject*) { return false; }
    virtual void animatableDestinationSetupTarget(OBObject*) {}  // "animatableDestinationSetupTarget:"
};
