#pragma once
// Runs one free transform from start to end for one target layer: the item is
// moved into a temporary wrapper, follows the recognizer's transform (damped
// outside the range its completion rectangle allows), leans with its momentum,
// gets a cheap shadow scaled up from at most 200 × 200 points and, when the
// delegate wants it, a curtain that fades once the pinch closes. When the
// fingers lift it either flies into the completion rectangle or springs back,
// and the layer tree is put back as it was. A process-wide count tells whether
// any free transform is running.
//
// Scales, turns or centres that are not finite leave the item where it is and
// end the gesture as a spring-back. A teardown (or the controller's end) during
// the completion animation ends the gesture at once with every layer restored.

#include "HXWFreeTransformControllerDelegate.h"
#include "HXWFreeTransformGestureRecognizerDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"

#include <functional>
#include <string_view>

class HXWFreeTransformGestureRecognizer;
class OBRegistry;
class RVULayerSaveRestore;
class UXLayer;
class UXView;
class UXWindow;

inline constexpr std::string_view HXWFreeTransformWrapperLayerName = "HXWFreeTransformWrapperLayer";
inline constexpr std::string_view HXWFreeTransformCurtainLayerName = "HXWFreeTransformCurtainLayer";
inline constexpr std::string_view HXWFreeTransformShadowLayerName = "HXWFreeTransformShadowLayer";
inline constexpr std::string_view HXWFreeTransformControllerSnapToSizeAnimation = "HXWFreeTransformControllerSnapToSizeAnimation";
inline constexpr std::string_view HXWFreeTransformControllerFadeOutAnimation = "HXWFreeTransformControllerFadeOutAnimation";
inline constexpr std::string_view HXWFreeTransformControllerFadeInAnimation = "HXWFreeTransformControllerFadeInAnimation";
inline constexpr std::string_view HXWFreeTransformControllerCurtainFadeOutKey = "HXWFreeTransformControllerCurtainFadeOutKey";

class HXWFreeTransformController : public OBObject,
                                   public HXWFreeTransformGestureRecognizerDelegate,
                                   public UXGestureRecognizerDelegate {
public:
    static Ref<HXWFreeTransformController> make();                                    // "init"
    static Ref<HXWFreeTransformController> makeWithSharedGestureRecognizer(bool shared);  // "initWithSharedGestureRecognizer:"
    ~HXWFreeTransformController() override;

    HXWFreeTransformControllerDelegate* delegate() const;
    OBObject* delegateObject() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    OBObject* gestureRecognizerDelegate() const { return _gestureRecognizerDelegate.lock().get(); }
    void setGestureRecognizerDelegate(OBObject* d) { _gestureRecognizerDelegate = Weak<OBObject>(d); }
    UXView* wrapperView() const noexcept { return _wrapperView.get(); }
    void setWrapperView(UXView* view);
    UXLayer* targetLayer() const noexcept { return _targetLayer.get(); }
    void setTargetLayer(UXLayer* layer);
    HXWFreeTransformGestureRecognizer* transformGR() const noexcept { return _transformGR.get(); }
    void setTransformGR(HXWFreeTransformGestureRecognizer* recognizer);
    double scaleThreshold() const noexcept { return _scaleThreshold; }
    void setScaleThreshold(double t) { _scaleThreshold = t; }
    UXLayer* shadowLayer() const noexcept { return _shadowLayer.get(); }
    void setShadowLayer(UXLayer* layer);
    UXLayer* curtainLayer() const noexcept { return _curtainLayer.get(); }
    void setCurtainLayer(UXLayer* layer);
    GFRect originalTargetLayerFrame() const noexcept { return _originalTargetLayerFrame; }
    void setOriginalTargetLayerFrame(GFRect r) { _originalTargetLayerFrame = r; }
    GFPoint lastDragCenter() const noexcept { return _lastDragCenter; }
    void setLastDragCenter(GFPoint p) { _lastDragCenter = p; }
    GFPoint lastVelocity() const noexcept { return _lastVelocity; }
    void setLastVelocity(GFPoint v) { _lastVelocity = v; }
    bool smoothEdges() const noexcept { return _smoothEdges; }
    void setSmoothEdges(bool on) { _smoothEdges = on; }
    double transformScale() const noexcept { return _transformScale; }
    void setTransformScale(double s) { _transformScale = s; }
    double shadowScale() const noexcept { return mShadowScale; }
    bool bounceUpOnly() const noexcept { return _bounceUpOnly; }
    void setBounceUpOnly(bool on) { _bounceUpOnly = on; }
    GFAffineTransform originalShadowTransform() const noexcept { return _originalShadowTransform; }
    GFRect completionTargetRect() const noexcept { return _completionTargetRect; }
    GFAffineTransform currentTransform() const noexcept { return _currentTransform; }
    bool passedThreshold() const noexcept { return _passedThreshold; }
    void setPassedThreshold(bool on) { _passedThreshold = on; }
    bool isFreeTransformInProgress() const noexcept { return _isFreeTransformInProgress; }
    void setIsFreeTransformInProgress(bool on) { _isFreeTransformInProgress = on; }
    RVULayerSaveRestore* layerSaveRestore() const noexcept { return _layerSaveRestore.get(); }
    void setLayerSaveRestore(RVULayerSaveRestore* s);

    UXLayer* wrapperLayer() const;
    UXLayer* superLayerForWrapper() const;
    UXLayer* freeTransformLayer() const;

    // "transformGRChanged:": every update of the gesture, from its first to its end.
    void transformGRChanged(HXWFreeTransformGestureRecognizer* recognizer);
    void cancelTransform();                                 // "cancelTransform"
    void recreateGestureRecognizerOnView(UXView* view);     // "recreateGestureRecognizerOnView:"
    void clearGestureRecognizer();                          // "clearGestureRecognizer"
    void updateUnmovingParentView();                        // "updateUnmovingParentView"
    void appendShadowTransform(GFAffineTransform t);        // "appendShadowTransform:"
    // Ends a running gesture at once (its completion animation too), everything restored.
    void teardown();                                        // "teardown"
    static bool isFreeTransformInProgressAnywhere();        // "+isFreeTransformInProgress"

    // The scale applied for a raw scale, between the starting and the completion frame.
    static double clampedScale(double scale, GFRect from, GFRect to);

    // As the recognizer's delegates.
    bool freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange(HXWFreeTransformGestureRecognizer*) override;
    bool freeTransformGestureRecognizerShouldRubberband(HXWFreeTransformGestureRecognizer*) override;
    bool freeTransformGestureRecognizerShouldAllowPinchDown(HXWFreeTransformGestureRecognizer*) override;
    bool freeTransformGestureRecognizerShouldAllowPinchUp(HXWFreeTransformGestureRecognizer*) override;
    bool gestureRecognizerShouldBegin(UXGestureRecognizer*) override;
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer*, UXGestureRecognizer*) override;

    static void obRegister(OBRegistry&);

private:
    HXWFreeTransformController() = default;
    bool answers(const char* selector) const;
    OBObject* recognizerQuestionsTarget() const;
    void setUp(HXWFreeTransformGestureRecognizer* recognizer);
    void setUpCurtain();
    void fadeOutCurtain();
    void setUpShadow();
    void endGesture(bool cancelled, double rawScale, GFAffineTransform applied);
    void completionStep(bool passed);
    void cleanupExtraLayers();
    void finishBookkeeping();
    void snapToSize(GFRect from, GFAffineTransform fromTransform, GFRect to, GFAffineTransform toTransform,
                    std::function<void()> completion);
    void endSnapAtOnce();
    void restoreLayersSilently();

    OBWeakDelegate<HXWFreeTransformControllerDelegate> _delegate;
    Weak<OBObject> _gestureRecognizerDelegate;
    Ref<UXView> _wrapperView;
    Ref<UXLayer> _targetLayer;
    Ref<HXWFreeTransformGestureRecognizer> _transformGR;
    double _scaleThreshold = 0;
    Ref<UXLayer> _shadowLayer;
    Ref<UXLayer> _curtainLayer;
    bool mStartedCurtainFadeOut = false;
    GFRect _originalTargetLayerFrame{};
    GFPoint _lastDragCenter{};
    GFPoint _lastVelocity{};
    bool _smoothEdges = true;
    double _transformScale = 0;
    double mShadowScale = 0;
    bool _bounceUpOnly = false;
    GFAffineTransform _originalShadowTransform = GFAffineTransformIdentity;
    bool mSharedTransformGR = false;
    GFRect _completionTargetRect = GFRectNull;
    GFAffineTransform _currentTransform = GFAffineTransformIdentity;
    bool _passedThreshold = false;
    bool _isFreeTransformInProgress = false;
    bool mStartedFreeTransform = false;
    Ref<RVULayerSaveRestore> _layerSaveRestore;
    // Not of the system: a gesture whose values stopped being finite, and a running snap.
    bool _faulted = false;
    bool _ending = false;
    bool _snapRunning = false;
    uint64_t _gestureGeneration = 0;
    // The target's own shadow, which the lifted item's shadow layer stands in for.
    float _savedTargetShadowOpacity = 0;
    Weak<UXWindow> _autorotationWindow;
    // The recognizer driving the running gesture (the owner's or a dispatched one).
    Weak<HXWFreeTransformGestureRecognizer> _runningGR;
    HXWFreeTransformGestureRecognizer* runningRecognizer() const;
};
