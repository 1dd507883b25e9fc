#pragma once
// The owner of the shared free transform controller and of the expanded view
// (the document view, the expanded view controller, the expanded movie view):
// what a widget's pinch asks of it and tells it. Every message taking a rep and
// an expandable rep gets the same rep twice. Optional messages have default
// bodies and are sent only when the handler registered them. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <functional>

class HXWFreeTransformController;
class UXColor;
class UXLayer;

class HXWFreeTransformableRepHandler {
public:
    virtual ~HXWFreeTransformableRepHandler() = default;
    virtual UXLayer* hostCanvasLayer() = 0;                                 // "hostCanvasLayer"
    virtual HXWFreeTransformController* freeTransformController() = 0;      // "freeTransformController"
    virtual Ref<UXColor> curtainColorForFreeTransform() = 0;                // "curtainColorForFreeTransform"
    virtual GFRect rectForCompletionAnimationWithRep(OBObject* rep) = 0;    // "rectForCompletionAnimationWithRep:"
    // "freeTransformDidBeginWithRep:expandableRep:"
    virtual void freeTransformDidBeginWithRep_expandableRep(OBObject* rep, OBObject* expandableRep) = 0;
    // "freeTransformDidEndWithRep:expandableRep:completionBlock:": presents or dismisses, then calls the block.
    virtual void freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject* rep, OBObject* expandableRep,
                                                                         std::function<void()> done) = 0;
    // "freeTransformDidCancelWithRep:expandableRep:"
    virtual void freeTransformDidCancelWithRep_expandableRep(OBObject* rep, OBObject* expandableRep) = 0;

    // Optional.
    // "freeTransformWillFadeOutCurtain:expandableRep:"
    virtual void freeTransformWillFadeOutCurtain_expandableRep(OBObject*, OBObject*) {}
    // "freeTransformPostAnimationDidCancelWithRep:expandableRep:"
    virtual void freeTransformPostAnimationDidCancelWithRep_expandableRep(OBObject*, OBObject*) {}
};

inline constexpr const char* HXWFreeTransformableRepHandlerProtocol = "HXWFreeTransformableRepHandler";
