#pragma once
// What the scene controller asks of its owner (the scene widget's rep). All required.

#include "platform/core/OBObject.h"

class RVUColor;
class UXLayer;

class HXWSceneControllerDelegate {
public:
    virtual ~HXWSceneControllerDelegate() = default;
    // The document root whose read access guards the background load.
    virtual OBObject* documentRootForSceneController(OBObject* controller) = 0;   // "documentRootForSceneController:"
    virtual Ref<RVUColor> backgroundColorForSceneController(OBObject* controller) = 0;  // "backgroundColorForSceneController:"
    virtual UXLayer* placeholderLayerForSceneController(OBObject* controller) = 0;  // "placeholderLayerForSceneController:"
    virtual double screenScaleForSceneController(OBObject* controller) = 0;         // "screenScaleForSceneController:"
    virtual void handleSingleTapInSceneForSceneController(OBObject* controller) = 0;  // "handleSingleTapInSceneForSceneController:"
    virtual void sceneDidLoadForSceneController(OBObject* controller) = 0;          // "sceneDidLoadForSceneController:"
    virtual bool sceneControllerShouldAllowPinchZoom(OBObject* controller) = 0;     // "sceneControllerShouldAllowPinchZoom:"
    virtual bool sceneControllerShouldAllowCrossfade(OBObject* controller) = 0;     // "sceneControllerShouldAllowCrossfade:"
    virtual bool sceneControllerShouldAllowIdleAnimation(OBObject* controller) = 0; // "sceneControllerShouldAllowIdleAnimation:"
};

inline constexpr const char* HXWSceneControllerDelegateProtocol = "HXWSceneControllerDelegate";
