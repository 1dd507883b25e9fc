#pragma once
// The pinch of one widget rep: takes the engine's free-transform gestures over
// the rep (14 points of slop round it), binds the handler's shared free
// transform controller to the rep for the gesture (0.75 to close an expanded
// rep, 1.25 to open one that may open, rubber-banded bounce-up only for one
// that may not) and answers that controller for the rep. On release a
// committed gesture goes to the handler (which presents or dismisses the
// expanded view); a cancelled one plays the rep's own spring-back. Holds
// neither rep nor handler. Main thread only.

#include "HXWFreeTransformControllerDelegate.h"
#include "HXWFreeTransformableRepHandler.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

class HXWFreeTransformGestureRecognizer;
class OBRegistry;
class RVDRep;

class HXWFreeTransformableRepGestureTargetHandler : public OBObject,
                                                    public RVDGestureTarget,
                                                    public HXWFreeTransformControllerDelegate,
                                                    public HXWFreeTransformControllerGestureRecognizerDelegate {
public:
    static constexpr GFFloat kTouchSlop = 14;
    static constexpr double kCloseThreshold = 0.75, kOpenThreshold = 1.25;

    // "initWithFreeTransformableRep:handler:"
    static Ref<HXWFreeTransformableRepGestureTargetHandler> makeWithFreeTransformableRep_handler(OBObject* rep, OBObject* handler);
    void initWithFreeTransformableRep_handler(OBObject* rep, OBObject* handler);

    OBObject* rep() const { return _rep.lock().get(); }
    OBObject* handlerObject() const { return _handler.lock().get(); }
    HXWFreeTransformController* ftc() const;  // "ftc": the handler's controller
    OBObject* ftcObject() const;              // what "ftc" answers through the runtime
    bool interactionEnabled() const;          // "interactionEnabled"

    // RVDGestureTarget.
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    // The controller's delegate, for the rep.
    bool freeTransformControllerShouldBegin(C*) override { return true; }
    void freeTransformControllerWillFadeOutCurtain(C*) override;
    bool freeTransformControllerWantsCurtainFadeOut(C*) override;
    Ref<UXColor> curtainColorForFreeTransformController(C*) override;
    GFSize curtainSizeForFreeTransformController(C*) override;
    void freeTransformControllerDidBegin(C*) override;
    bool freeTransformControllerShouldUpdateAngleAfterBegin(C*) override;
    GFRect freeTransformControllerRectForCompletionAnimation(C*) override;
    void freeTransformControllerDidEnd_passedThreshold(C*, bool passed) override;
    UXView* unmovingParentViewForFreeTransformController(C*) override;
    void freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock(C*, bool passed,
                                                                                         std::function<void()> done) override;
    bool freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(C*) override;
    OBObject* freeTransformControllerStyledRep(C*) override;
    void freeTransformControllerWillMoveTargetLayer(UXLayer* layer) override;
    HXWFreeTransformShadowProperties shadowPropertiesForFreeTransformController_defaults(
        C*, HXWFreeTransformShadowProperties defaults) override {
        return defaults;
    }
    Ref<GFPath> shadowPathForFreeTransformController(C*) override;
    bool freeTransformControllerShouldUsedTracedShadowPath(C*) override;
    bool freeTransformControllerWantsShadow(C*) override;

    // The recognizer's questions.
    bool freeTransformControllerShouldDelayRecognizeUntilScaleChange(C*) override { return true; }
    bool freeTransformControllerShouldAllowPinchUp(C*) override;
    bool freeTransformControllerShouldAllowPinchDown(C*) override;

    static void obRegister(OBRegistry&);

private:
    // The controller asks the recognizer's questions through the runtime, with itself as a plain object.
    bool delayRecognize(OBObject*) { return true; }
    bool allowPinchUp(OBObject*) { return freeTransformControllerShouldAllowPinchUp(nullptr); }
    bool allowPinchDown(OBObject*) { return freeTransformControllerShouldAllowPinchDown(nullptr); }
    HXWFreeTransformableRepGestureTargetHandler() = default;
    // The handler's C++ side when it has one; a handler of a library above this one may adopt the protocol in
    // the runtime only and is asked by name. Optional messages go only to a handler that answers them.
    template <class R, class Typed, class... A>
    R askHandler(const char* selector, bool optional, R fallback, Typed typed, A... args) const;
    template <class Typed, class... A>
    void tellHandler(const char* selector, bool optional, Typed typed, A... args) const;
    RVDRep* engineRep() const;
    bool repIsExpanded() const;
    bool repMeetsStageRequirement() const;
    UXLayer* hostCanvasLayer() const;
    HXWFreeTransformGestureRecognizer* recognizerOf(RVDGesture* gesture, const char* method) const;
    bool touchesInsideRep(HXWFreeTransformGestureRecognizer* recognizer) const;
    void setUpForRep(HXWFreeTransformGestureRecognizer* recognizer);
    void cleanUp();
    void springBack(C* controller, std::function<void()> finish);

    Weak<OBObject> _rep;
    Weak<OBObject> _handler;
};
