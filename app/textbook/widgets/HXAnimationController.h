#pragma once
// Carries a widget between two places on screen: from its rep on the page into
// the expanded presentation and back, or back into its own place after a pinch
// that neither opened nor closed it. It builds a temporary arrangement of layers
// in a host layer, runs one set of layer animations (a scale-and-move with an
// optional overshoot, an optional cross fade of the two contents, fades of a
// foreground and a background layer, of shadows, reflections and an overlay),
// then puts every layer it touched back. It knows nothing of widgets: source and
// destination describe themselves through HXAnimatableSource and
// HXAnimatableDestination, observers follow through HXAnimationControllerObserver.
//
// Source, destination and observers are held weakly (the rep that owns its
// controller is its source and observer, and its destination too when it springs
// back; strong references both ways would keep both for ever) and strongly for
// the length of a run. Main thread only: a run asked for from another
// thread is reported and moved to the main queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;
class RVULayerSaveRestore;
class UXAnimation;
class UXLayer;

class HXAnimationController : public OBObject {
public:
    static Ref<HXAnimationController> make();  // "init"

    // What the client sets before a run.
    OBObject* source() const;
    void setSource(OBObject* source);
    OBObject* destination() const noexcept { return mDestination.lock().get(); }
    void setDestination(OBObject* destination) { mDestination = Weak<OBObject>(destination); }
    UXLayer* hostLayer() const noexcept { return mHostLayer.get(); }
    void setHostLayer(UXLayer* layer);
    UXLayer* foregroundLayer() const noexcept { return mForegroundLayer.get(); }
    void setForegroundLayer(UXLayer* layer);
    UXLayer* backgroundLayer() const noexcept { return mBackgroundLayer.get(); }
    void setBackgroundLayer(UXLayer* layer);
    // Not held: the wrapper goes just below it when it is set.
    UXLayer* layerToAnimateUnder() const;
    void setLayerToAnimateUnder(UXLayer* layer);
    double shadowFadeOutDurationScale() const noexcept { return _shadowFadeOutDurationScale; }
    void setShadowFadeOutDurationScale(double scale) { _shadowFadeOutDurationScale = scale; }
    double shadowTransformDurationScale() const noexcept { return _shadowTransformDurationScale; }
    void setShadowTransformDurationScale(double scale) { _shadowTransformDurationScale = scale; }

    // What a run decides.
    bool shouldAnimateTargetLayer() const noexcept { return _shouldAnimateTargetLayer; }
    bool overshoot() const noexcept { return _overshoot; }
    double uniformTargetScale() const noexcept { return _uniformTargetScale; }
    UXLayer* wrapperLayer() const noexcept { return _wrapperLayer.get(); }
    UXLayer* interiorWrapperLayer() const noexcept { return _interiorWrapperLayer.get(); }
    GFPoint initialLayerPosition() const noexcept { return _initialLayerPosition; }
    GFSize initialLayerSize() const noexcept { return _initialLayerSize; }
    GFRect targetFrame() const noexcept { return _targetFrame; }
    RVULayerSaveRestore* layerSaveRestore() const noexcept { return _layerSaveRestore.get(); }

    // Derived layers.
    UXLayer* animationLayer() const;
    UXLayer* targetLayer() const;
    UXLayer* targetShadowLayer() const;
    UXLayer* targetReflectionLayer() const;
    UXLayer* fadeInAnimationLayer() const;
    UXLayer* fadeOutAnimationLayer() const;

    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);
    void removeAllObservers();
    std::vector<Ref<OBObject>> observers() const;

    void willAnimate();
    void didAnimate();
    void didAnimatePostCommit();
    void setupAnimationLayerForCrossFade();
    void setupAnimationLayer();
    void setupTarget();
    void teardownTarget();

    // Runs one animation; the block (may be empty) is called when it has finished, before the
    // did-present notifications.
    void presentAnimationWithCompletionBlock_overshoot(std::function<void()> completion, bool overshoot);
    double animationDuration() const;
    // Ends a run under way at once, for an owner going away: its layers go back as the end of a run puts
    // them, nobody is told and the run's completion block is dropped; the run's own end is then ignored.
    bool isRunning() const noexcept { return _runInFlight; }
    void endRunNow();  // "endRunNow"

    void addForegroundFadeAnimation();
    void addBackgroundFadeOutAnimation();
    void addContentAnimation();
    void performAnimation();

    Ref<UXAnimation> curveAndOvershootAnimation();
    Ref<UXAnimation> fadeInAnimation() const;
    Ref<UXAnimation> shadowFadeOutAnimation() const;
    Ref<UXAnimation> fadeInOnDelayAnimationToOpacity(double opacity) const;
    Ref<UXAnimation> sourceShadowFadeOutAnimation() const;
    Ref<UXAnimation> shadowTransformAnimation() const;

    // atan2(2c, 2d): the direction from the image of (0, -1) to that of (0, 1).
    static double p_rotationAngleFromTransform(GFAffineTransform transform);
    GFRect p_targetFrame() const;
    OBValue p_objectForLayer_key(UXLayer* layer, const std::string& key) const;
    void p_saveLayer(UXLayer* layer);
    void p_restoreLayer(UXLayer* layer);
    double p_scaleForTargetLayer() const;
    double p_scaleForAnimationLayer() const;
    bool p_shouldCrossFade() const { return fadeOutAnimationLayer() != nullptr; }

    static void obRegister(OBRegistry&);

private:
    HXAnimationController();
    // The observers that answer the selector, as the list is now.
    std::vector<Ref<OBObject>> observersAnswering(const char* selector) const;
    void notify(const char* selector);
    void finishRun(std::function<void()> completion);
    bool fadesContents() const;
    double scaleFromSizeToSize(GFSize from, GFSize to, bool fit) const;

    std::vector<Weak<OBObject>> mObservers;
    Ref<UXLayer> mHostLayer, mForegroundLayer, mBackgroundLayer;
    Weak<OBObject> mSource;
    Weak<OBObject> mDestination;
    bool _shouldAnimateTargetLayer = false;
    bool _overshoot = false;
    Weak<UXLayer> _layerToAnimateUnder;
    double _shadowFadeOutDurationScale = 1.0;
    double _shadowTransformDurationScale = 0;
    Ref<RVULayerSaveRestore> _layerSaveRestore;
    Ref<UXLayer> _wrapperLayer, _interiorWrapperLayer;
    double _uniformTargetScale = 1;
    Ref<UXLayer> _sourceShadowLayer, _sourceReflectionLayer, _sourceOverlayLayer;
    Ref<UXLayer> _targetShadowLayer, _targetReflectionLayer;
    GFPoint _initialLayerPosition{};
    GFSize _initialLayerSize{};
    GFRect _targetFrame{};
    // The run under way: its number (a run's end that finds another number was ended early) and window.
    bool _runInFlight = false;
    uint64_t _runNumber = 0;
    Ref<OBObject> _runWindow;
};
