#pragma once
// Loads a scene widget's file and runs its view: the load in the background
// (under the document's read access) or at once, the view built when the rep
// asks, warmed up before it gets the scene and shown through a 0.15 s
// cross-fade from the poster; the camera control with the widget's rotation
// constraint; the idle animation (the camera's turn, or the file's own
// animations) played and paused.
//
// The background load holds neither the controller nor its rep: it hands its
// scene back on the main queue only while the controller lives, and it stops
// early when asked (`shouldStopLoading`). Main thread, except the load and the
// renderer's per-frame notice.

#include "app/textbook/widgets/scene/HXWSceneControllerDelegate.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/scene/SNSceneRendererDelegate.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class HXWSceneInfo;
class HXWSceneView;
class OBRegistry;
class OBURL;
class SNScene;
class UXLayer;
class UXTapGestureRecognizer;

inline constexpr std::string_view HXWSceneWidgetFPSOverlayDefault = "sceneWidgetFPSOverlay";
inline constexpr std::string_view HXWSceneWidgetViewDidLoadTimer = "Rarozaro:SceneWidgetViewDidLoad";

class HXWSceneController : public OBObject, public SNSceneRendererDelegate {
public:
    static constexpr double kCrossfadeDuration = 0.15;
    static constexpr double kCameraFriction = 0.05;

    // "initWithSceneInfo:frame:delegate:"
    static Ref<HXWSceneController> makeWithSceneInfo_frame_delegate(HXWSceneInfo* info, GFRect frame, OBObject* delegate);
    ~HXWSceneController() override;

    void loadScene();          // "loadScene": on this thread
    void loadSceneDeferred();  // "loadSceneDeferred": on the low-priority dispatcher
    Ref<SNScene> p_loadSceneFromURL(OBURL* url);  // "p_loadSceneFromURL:"
    void setupSceneView();     // "setupSceneView": once a scene is loaded and while there is no view
    void p_setupSceneViewWithCancelHandler(const std::function<bool()>& cancel);
    void p_didCreateView();
    void didAddSceneView();    // "didAddSceneView": the rep placed the view; the poster fades out
    void p_crossfadeLayerOut_fadeLayerIn_completion(UXLayer* fadeOutLayer, UXLayer* fadeInLayer, std::function<void()> completion);
    void setFrame(GFRect frame) { setFrame_overrideDisabled(frame, false); }
    void setFrame_overrideDisabled(GFRect frame, bool overrideDisabled);
    bool shouldFillSize_withinSize(GFSize size, GFSize within) const;
    bool yFovFixed() const;

    void playIdleAnimation();
    void resumeIdleAnimationIfNecessary();
    void pauseIdleAnimation() { p_pauseIdleAnimationForRotation(false); }
    void pauseIdleAnimationForRotation() { p_pauseIdleAnimationForRotation(true); }
    void p_pauseIdleAnimationForRotation(bool forRotation);
    void p_addIdleAnimation();
    void stopAnimation();
    void p_setupCameraBehavior();
    void p_setupGestureRecognizers();
    void handleSingleTapInSceneView();
    void p_configureDiagnosticOverlayLayer();
    void p_cleanupFailedLoad();
    void renderer_didRenderScene_atTime(OBObject* renderer, SNScene* scene, double time) override;

    bool disableFrameUpdate() const noexcept { return _disableFrameUpdate; }
    void setDisableFrameUpdate(bool disable) { _disableFrameUpdate = disable; }
    bool hasRendered() const noexcept { return _hasRendered.load(); }
    bool isPlaying() const noexcept { return _isPlaying; }
    bool playSceneWhenLoaded() const noexcept { return _playSceneWhenLoaded; }
    bool userInterruptedAnimation() const noexcept { return _userInterruptedAnimation; }
    bool hasEmbeddedAnimation() const noexcept { return _hasEmbeddedAnimation; }
    bool shouldStopLoading() const noexcept { return _load->stop.load(); }
    void setShouldStopLoading(bool stop) { _load->stop.store(stop); }
    bool isLoading() const noexcept { return _isLoading; }
    bool isLoaded() const noexcept { return _isLoaded; }
    bool animating() const noexcept { return _animating; }
    void setAnimating(bool animating) { _animating = animating; }
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    OBObject* canvasPageAffordanceHost() const { return _canvasPageAffordanceHost.lock().get(); }
    void setCanvasPageAffordanceHost(OBObject* host) { _canvasPageAffordanceHost = Weak<OBObject>(host); }
    HXWSceneView* sceneView() const noexcept { return _sceneView.get(); }
    HXWSceneView* view() const noexcept { return _sceneView.get(); }
    HXWSceneInfo* sceneInfo() const noexcept { return _sceneInfo.get(); }
    SNScene* scene() const noexcept { return _scene.get(); }
    UXTapGestureRecognizer* singleTapGR() const noexcept { return _singleTapGR.get(); }
    GFRect frame() const noexcept { return _sceneFrame; }
    UXLayer* sceneLayer() const;
    bool userInteractionEnabled() const;
    void setUserInteractionEnabled(bool enabled);

    static void obRegister(OBRegistry&);

private:
    // What the background load shares with the controller: never the controller itself.
    struct LoadState {
        std::atomic<bool> stop{false};
    };
    struct Loaded {
        Ref<SNScene> scene;
        bool embeddedAnimation = false;
    };
    HXWSceneController() = default;
    static Loaded readScene(OBURL* url, const std::shared_ptr<LoadState>& state);
    void beginLoad(const char* method, int line);
    void finishLoad(Loaded loaded);
    void finishShowing(UXLayer* placeholder);
    bool onMainThread(const char* method, int line) const;

    bool _disableFrameUpdate = false;
    std::atomic<bool> _hasRendered{false};
    bool _isPlaying = false;
    bool _playSceneWhenLoaded = false;
    bool _userInterruptedAnimation = false;
    bool _hasEmbeddedAnimation = false;
    std::shared_ptr<LoadState> _load = std::make_shared<LoadState>();
    bool _isLoading = false;
    bool _isLoaded = false;
    bool _animating = false;
    OBWeakDelegate<HXWSceneControllerDelegate> _delegate;
    Weak<OBObject> _canvasPageAffordanceHost;
    Ref<HXWSceneView> _sceneView;
    Ref<HXWSceneInfo> _sceneInfo;
    Ref<UXTapGestureRecognizer> _singleTapGR;
    Ref<SNScene> _scene;
    std::optional<OBDate> _sceneWidgetTimeStamp;
    GFRect _sceneFrame = GFRectZero;
};
