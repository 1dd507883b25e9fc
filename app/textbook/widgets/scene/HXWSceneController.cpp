/*
 * Loads a 3D scene from a file, shows it in a view and runs its idle animation. A load, on the
 * calling thread or in the background, ends in finishLoad, which tells the delegate;
 * setupSceneView then builds a transparent view, and didAddSceneView replaces the placeholder with
 * it and starts playback. That order matters, since setupSceneView does nothing without a loaded
 * scene. The scene passes from the controller to the view during setup, so later steps ask the
 * view whether there is one. A stop flag shared with the load lets it end early when the
 * controller goes away.
 */
#include "app/textbook/widgets/scene/HXWSceneController.h"

#include "app/textbook/widgets/scene/HXWOrbixCameraControlEventHandler.h"
#include "app/textbook/widgets/scene/HXWSceneControllerDelegate.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "platform/ui/UXColor.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNSceneSource.h"
#include "platform/scene/SNTransaction.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerProperties.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTransaction.h"

#include <filesystem>

OB_REGISTERS(HXWSceneController);

namespace {

// Assertion reports carry this path and a literal line number given at the call, so moving code
// within the file does not change what is reported.
constexpr const char* kSource = "Classes/Widgets/Scene/HXWSceneController";

// The same options serve twice in readScene, for opening the source and for building the scene
// from it.
OBDictionary loadOptions() {
    OBDictionary o;
    for (auto key : {SNSceneSourceSkipConsistencyCheckKey, SNSceneSourceCreateNormalsIfAbsentKey, SNSceneSourceCreateCameraIfAbsentKey,
                     SNSceneSourceCreateLightIfAbsentKey, SNSceneSourceAdjustInvalidClipPlanesKey})
        o.set(std::string(key), true);
    return o;
}

// A size without height gives 0 instead of a division by zero.
double aspect(GFSize s) { return s.height > 0 ? s.width / s.height : 0; }

// Null when any link is missing: the view, its point of view or the camera on that node. The
// pointer is borrowed, so use it at once and do not store it.
SNCamera* pointOfViewCamera(const HXWSceneView* view) {
    SNNode* pov = view ? view->pointOfView().get() : nullptr;
    return pov ? pov->camera().get() : nullptr;
}

// The animation stays on the layer and holds its end value, so the layer does not jump back to its
// own opacity between the end of the fade and the completion block.
Ref<UXBasicAnimation> keptOpacity(float to) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("opacity");
    a->setToValue(OBValue(double(to)));
    a->setRemovedOnCompletion(false);
    a->setFillMode(std::string(UXFillModeForwards));
    return a;
}

}  // namespace

Ref<HXWSceneController> HXWSceneController::makeWithSceneInfo_frame_delegate(HXWSceneInfo* info, GFRect frame, OBObject* delegate) {
    Ref<HXWSceneController> c = adopt(new HXWSceneController());
    c->_sceneInfo = Ref<HXWSceneInfo>(info);
    c->_sceneFrame = frame;
    c->_delegate.set(delegate);
    return c;
}

HXWSceneController::~HXWSceneController() {
    // A load still running for nobody stops at its next check.
    _load->stop.store(true);
    if (!_sceneView) return;
    // The view may have other owners and outlive the controller, so its link back is cut first.
    _sceneView->setDelegate(nullptr);
    // A playing view's display link holds it; stopped, the view goes with its last owner.
    _sceneView->pause();
}

// The method and line name the caller in the report. Callers must return on false, before they
// touch the view.
bool HXWSceneController::onMainThread(const char* method, int line) const {
    if (OBThread::isMainThread()) return true;
    OBAssertionHandler::reportFormat(method, kSource, line, "Manipulating UI outside main thread.");
    return false;
}

// An overlapping load is reported but not refused; the caller still goes on to read.
void HXWSceneController::beginLoad(const char* method, int line) {
    if (_isLoading) OBAssertionHandler::reportFormat(method, kSource, line, "already loading widget");
    _isLoading = true;
}

// Everything the background job needs is copied out here, on the calling thread. The job itself
// holds the controller weakly and reaches it again on the main queue, so a load does not keep it
// alive.
void HXWSceneController::loadSceneDeferred() {
    if (_isLoaded) return;
    beginLoad("-[HXWSceneController loadSceneDeferred]", 557);
    auto d = _delegate.lock();
    auto* documentRoot = dynamic_cast<RVKDocumentRoot*>(d ? d->documentRootForSceneController(this) : nullptr);
    // The book is not kept open for the load: closed meanwhile, nothing is read.
    Weak<RVKDocumentRoot> book(documentRoot);
    // Tells two cases apart that both look like a null weak pointer in the job: there never was a
    // document root, so the file is read directly, or there was one and it has gone, so the read
    // is skipped.
    const bool guarded = documentRoot != nullptr;
    Ref<OBURL> url = _sceneInfo ? _sceneInfo->sourceURL() : nullptr;
    const bool hasInfo = _sceneInfo != nullptr;
    std::shared_ptr<LoadState> state = _load;
    Weak<HXWSceneController> weak(this);
    RVKLowPriorityThreadDispatcher::sharedDispatcher()->dispatch([book, guarded, url, hasInfo, state, weak] {
        Loaded loaded;
        auto read = [&] {
            // Without scene info the result stays empty and nothing is reported; info with a null
            // URL does reach the assertion in readScene.
            if (hasInfo) loaded = readScene(url.get(), state);
        };
        if (!guarded) read();
        else if (Ref<RVKDocumentRoot> root = book.lock()) root->performRead(read);
        // This is posted even when nothing was read, so the loading flag is cleared and the
        // delegate hears that the load has ended.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, loaded] {
            if (Ref<HXWSceneController> controller = weak.lock()) controller->finishLoad(loaded);
        });
    });
}

// Reads on the calling thread and blocks it; the delegate is told before this returns.
void HXWSceneController::loadScene() {
    if (_isLoaded) return;
    beginLoad("-[HXWSceneController loadScene]", 595);
    Loaded loaded;
    if (_sceneInfo) loaded = readScene(_sceneInfo->sourceURL().get(), _load);
    finishLoad(std::move(loaded));
}

// Loaded means that the load has ended, not that it worked: the scene may be null here. Both load
// methods return at once while the flag is set, so a failed load is not tried again.
void HXWSceneController::finishLoad(Loaded loaded) {
    _isLoading = false;
    _isLoaded = true;
    _scene = std::move(loaded.scene);
    // Once an embedded animation has been found, a later load without one does not clear the flag.
    _hasEmbeddedAnimation = _hasEmbeddedAnimation || loaded.embeddedAnimation;
    // The delegate may drop its last reference to the controller inside the callback; this one
    // keeps the object alive until the call is over.
    Ref<HXWSceneController> keep(this);
    if (auto d = _delegate.lock()) d->sceneDidLoadForSceneController(this);
}

// Hands the scene to the caller without storing it or telling the delegate; the embedded animation
// flag is all it changes here.
Ref<SNScene> HXWSceneController::p_loadSceneFromURL(OBURL* url) {
    Loaded loaded = readScene(url, _load);
    _hasEmbeddedAnimation = _hasEmbeddedAnimation || loaded.embeddedAnimation;
    return loaded.scene;
}

// Works from its arguments alone and touches no member of a controller, which is what lets the
// background job call it after the controller has gone.
HXWSceneController::Loaded HXWSceneController::readScene(OBURL* url, const std::shared_ptr<LoadState>& state) {
    static const char* method = "-[HXWSceneController p_loadSceneFromURL:]";
    Loaded loaded;
    if (!url || !url->isFileURL()) {
        OBAssertionHandler::reportFormat(method, kSource, 621, "Expected sourceURL to be a local file-based URL");
        return loaded;
    }
    // The error_code overload keeps a failed lookup from throwing. A missing file is reported and
    // the read still tried; if no source comes of it, the result is empty.
    std::error_code ec;
    if (!std::filesystem::exists(url->path(), ec))
        OBAssertionHandler::reportFormat(method, kSource, 624, "Could not find file: %s", url->absoluteString().c_str());
    const OBDictionary options = loadOptions();
    Ref<SNSceneSource> source = SNSceneSource::sceneSourceWithURL_options(url, options);
    if (!source) return loaded;
    // The handler owns a share of the load state, so the flag stays valid after the controller's
    // destructor has set it.
    loaded.scene = source->sceneWithOptions_statusHandler(options, [state](float, SNSceneSourceStatus, OBError*, bool* stop) {
        if (state->stop.load()) *stop = true;
    });
    // One animation entry in the file is enough, and playIdleAnimation then plays the view instead
    // of turning the camera.
    loaded.embeddedAnimation = !source->identifiersOfEntriesWithClass("SNAnimation").empty();
    return loaded;
}

// Does nothing when a view exists already or the load gave no scene, so a failed load gets no
// view.
void HXWSceneController::setupSceneView() {
    if (_sceneView || !_scene) return;
    std::shared_ptr<LoadState> state = _load;
    p_setupSceneViewWithCancelHandler([state] { return state->stop.load(); });
    p_didCreateView();
}

// The performance timer started here is ended in p_didCreateView, so the two must be called as a
// pair.
void HXWSceneController::p_setupSceneViewWithCancelHandler(const std::function<bool()>& cancel) {
    RVUPerformanceTest::sharedInstance()->startTimer(HXWSceneWidgetViewDidLoadTimer);
    _sceneWidgetTimeStamp = OBDate::now();
    // A play request made before this point is forgotten; finishShowing asks for playback again
    // once the view is on show.
    _playSceneWhenLoaded = false;
    _userInterruptedAnimation = false;
    Ref<HXWSceneView> view = HXWSceneView::makeWithFrame_options(_sceneFrame, {});
    auto d = _delegate.lock();
    if (d) {
        if (Ref<RVUColor> background = d->backgroundColorForSceneController(this)) view->setBackgroundColor(background->UXColor());
        view->layer()->setContentsScale(GFFloat(d->screenScaleForSceneController(this)));
    }
    // The view starts out transparent and appears through the crossfade or when finishShowing sets
    // its opacity to 1.
    view->layer()->setOpacity(0);
    _sceneView = view;
    view->setDelegate(this);
    // A warm-up cut short means nobody waits for this scene any more; the view stays empty.
    if (_scene && view->scnWarmUpScene_abortHandler(_scene.get(), cancel)) {
        SNTransaction::begin();
        view->setScene(_scene);
        SNTransaction::commit();
    }
    // From here on the view holds the scene. After a cancelled warm-up this lets go of the
    // controller's reference to a scene that will not be shown.
    _scene = nullptr;
}

// Success is judged by the scene in the view, because a cancelled warm-up leaves a view without
// one.
void HXWSceneController::p_didCreateView() {
    if (_sceneView && _sceneView->scene()) {
        p_setupCameraBehavior();
        if (_playSceneWhenLoaded) {
            _playSceneWhenLoaded = false;
            resumeIdleAnimationIfNecessary();
        }
        p_configureDiagnosticOverlayLayer();
    } else {
        p_cleanupFailedLoad();
    }
    RVUPerformanceTest::sharedInstance()->endTimer(HXWSceneWidgetViewDidLoadTimer);
}

void HXWSceneController::didAddSceneView() {
    if (!_sceneView) return;
    auto d = _delegate.lock();
    Ref<UXLayer> placeholder(d ? d->placeholderLayerForSceneController(this) : nullptr);
    // The placeholder is tested first, which also guards the delegate: without a delegate there is
    // no placeholder. One that is hidden or fully transparent has nothing to fade from.
    const bool fade = placeholder && d->sceneControllerShouldAllowCrossfade(this) && !placeholder->isHidden() && placeholder->opacity() > 0;
    if (!fade) {
        finishShowing(placeholder.get());
        return;
    }
    // Weak links keep a running fade from holding the controller or the placeholder. If the
    // placeholder has gone by then, finishShowing gets null and still shows the view.
    Weak<HXWSceneController> weak(this);
    Weak<UXLayer> poster(placeholder.get());
    p_crossfadeLayerOut_fadeLayerIn_completion(placeholder.get(), _sceneView->layer(), [weak, poster] {
        Ref<HXWSceneController> c = weak.lock();
        Ref<UXLayer> layer = poster.lock();
        if (c) c->finishShowing(layer.get());
    });
}

void HXWSceneController::finishShowing(UXLayer* placeholder) {
    if (placeholder) {
        placeholder->setOpacity(0);
        // Opacity alone may not hide the layer after a crossfade, since the kept animation can go
        // on holding it at 0.5.
        placeholder->setHidden(true);
    }
    p_setupGestureRecognizers();
    // The fade changes what is displayed, not the layer's own value, which is still 0 from the
    // setup; this makes the end state real.
    if (_sceneView) _sceneView->layer()->setOpacity(1);
    resumeIdleAnimationIfNecessary();
}

void HXWSceneController::p_crossfadeLayerOut_fadeLayerIn_completion(UXLayer* fadeOutLayer, UXLayer* fadeInLayer,
                                                                    std::function<void()> completion) {
    static const char* method = "-[HXWSceneController p_crossfadeLayerOut:fadeLayerIn:completion:]";
    if (!fadeOutLayer) OBAssertionHandler::reportFormat(method, kSource, 456, "invalid nil value for '%s'", "fadeOutLayer");
    if (!fadeInLayer) OBAssertionHandler::reportFormat(method, kSource, 457, "invalid nil value for '%s'", "fadeInLayer");
    UXTransaction::begin();
    // The duration and completion block come before the animations because a transaction applies
    // them to animations added afterwards.
    UXTransaction::setAnimationDuration(kCrossfadeDuration);
    UXTransaction::setCompletionBlock(std::move(completion));
    if (fadeInLayer) fadeInLayer->addAnimation_forKey(keptOpacity(1).get(), "opacity");
    // The outgoing layer fades just to half; the completion passed by didAddSceneView hides it
    // fully.
    if (fadeOutLayer) fadeOutLayer->addAnimation_forKey(keptOpacity(0.5f).get(), "opacity");
    UXTransaction::commit();
}

void HXWSceneController::setFrame_overrideDisabled(GFRect frame, bool overrideDisabled) {
    if ((_disableFrameUpdate && !overrideDisabled) || GFRectEqualToRect(frame, _sceneFrame)) return;
    // The frame is kept even without a view, because setup creates the view from it.
    _sceneFrame = frame;
    if (!_sceneView) return;
    // Must run before setFrame, since it compares the view's old size with the new one. The
    // gravity decides how the old contents are stretched until the redraw asked for below.
    const bool fill = shouldFillSize_withinSize(_sceneView->frame().size, frame.size);
    _sceneView->layer()->setContentsGravity(std::string(fill ? UXGravityResizeAspectFill : UXGravityResizeAspect));
    _sceneView->setFrame(frame);
    _sceneView->setNeedsDisplay();
}

bool HXWSceneController::shouldFillSize_withinSize(GFSize size, GFSize within) const {
    if (!_sceneView) {
        OBAssertionHandler::reportFormat("-[HXWSceneController shouldFillSize:withinSize:]", kSource, 269, "invalid nil value for '%s'",
                                         "self.sceneView");
        return false;
    }
    // Picks the gravity that scales by height when the vertical field of view is fixed, and by
    // width otherwise. Going from 1024x768 to 768x1024, the aspect falls from 1.33 to 0.75: a
    // fixed field gives true, and filling scales by 1024/768, the height ratio. Otherwise the
    // answer is false, and fitting scales by 768/1024, the width ratio.
    return (aspect(size) >= aspect(within)) != !yFovFixed();
}

bool HXWSceneController::yFovFixed() const {
    if (!_sceneView) {
        OBAssertionHandler::reportFormat("-[HXWSceneController yFovFixed]", kSource, 251, "invalid nil value for '%s'", "self.sceneView");
        return false;
    }
    SNCamera* camera = pointOfViewCamera(_sceneView.get());
    // A vertical angle of 0 counts as not set; so does a missing camera, and scaling then goes by
    // width.
    return camera && camera->yFov() != 0;
}

void HXWSceneController::playIdleAnimation() {
    if (_isPlaying || !_sceneView || !_sceneView->scene()) return;
    auto d = _delegate.lock();
    if (!d || !d->sceneControllerShouldAllowIdleAnimation(this)) return;
    // Set before the kind of animation is chosen, so it is true even when the idle behavior is 0
    // and nothing moves.
    _isPlaying = true;
    if (_hasEmbeddedAnimation) _sceneView->play();
    else p_addIdleAnimation();
}

// Behavior 0, also used when there is no scene info, adds no motion; 1 turns the camera. Other
// values are reported and add nothing.
void HXWSceneController::p_addIdleAnimation() {
    const int32_t behavior = _sceneInfo ? _sceneInfo->idleAnimationBehavior() : 0;
    switch (behavior) {
    case 0:
        break;
    case 1:
        if (_sceneView) _sceneView->rotateCameraContinuouslyWithEaseIn();
        break;
    default:
        OBAssertionHandler::reportFormat("-[HXWSceneController p_addIdleAnimation]", kSource, 243, "Unrecognized idle animation behavior: %d",
                                         int(behavior));
    }
}

void HXWSceneController::resumeIdleAnimationIfNecessary() {
    if (!onMainThread("-[HXWSceneController resumeIdleAnimationIfNecessary]", 354)) return;
    if (_isLoaded && _sceneView && _sceneView->scene()) {
        // After a pause that was not for rotation, resuming has no effect until a new view setup
        // clears the flag.
        if (!_userInterruptedAnimation) playIdleAnimation();
    } else {
        // Too early to play: the wish is noted, and p_didCreateView acts on it if it is still set
        // then.
        _playSceneWhenLoaded = true;
    }
}

void HXWSceneController::p_pauseIdleAnimationForRotation(bool forRotation) {
    if (!onMainThread("-[HXWSceneController p_pauseIdleAnimationForRotation:]", 302)) return;
    if (_sceneView && _sceneView->scene()) {
        // Camera rotation and embedded animation are both halted, so there is no need to know
        // which one was running.
        _sceneView->removeCameraAnimation();
        _sceneView->pause();
        // A pause for rotation leaves the flag alone, so the next resume starts playback again.
        if (!forRotation) _userInterruptedAnimation = true;
    } else {
        _playSceneWhenLoaded = false;
    }
    // Without this, playIdleAnimation would take the scene as still playing and return early.
    _isPlaying = false;
}

// Unlike the pause above, this leaves the playing and interruption flags as they were.
void HXWSceneController::stopAnimation() {
    if (!_sceneView) return;
    _sceneView->removeCameraAnimation();
    _sceneView->pause();
}

void HXWSceneController::p_setupCameraBehavior() {
    if (!_sceneView) return;
    Ref<HXWOrbixCameraControlEventHandler> handler = HXWOrbixCameraControlEventHandler::makeWithSceneController(this);
    // Installed before the switch because case 2 sets the axis through the view, not on the
    // handler itself.
    _sceneView->setEventHandler(handler);
    const int32_t constraint = _sceneInfo ? _sceneInfo->rotationConstraints() : 0;
    switch (constraint) {
    case 0:
        break;
    case 1:
        handler->setGimbalLockMode(true);
        break;
    case 2:
        _sceneView->setEventHandlerStickyAxis(2);
        break;
    default:
        OBAssertionHandler::reportFormat("-[HXWSceneController p_setupCameraBehavior]", kSource, 688, "Unrecognized rotation constraint: %d",
                                         int(constraint));
    }
    // Inertia and friction apply whatever the constraint, including one that was just reported as
    // unrecognized.
    if (SNCameraControlEventHandler* control = _sceneView->eventHandler()) {
        control->setInertiaEnabled(true);
        control->setFriction(kCameraFriction);
    }
}

void HXWSceneController::p_setupGestureRecognizers() {
    // The tap recognizer doubles as the mark that setup is done, so showing the view again does
    // not add a second one.
    if (!_sceneView || _singleTapGR) return;
    // The action is found by name, so this string has to match the one exposed in obRegister.
    static const OBSel tap = obSel("handleSingleTapInSceneView");
    _singleTapGR = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, tap);
    _sceneView->addGestureRecognizer(_singleTapGR.get());
    SNCameraControlEventHandler* control = _sceneView->eventHandler();
    // The single tap is already in place here and works even without a camera control.
    if (!control) return;
    // The camera turns with one finger only; pinches and long presses belong to the page.
    for (const Ref<UXGestureRecognizer>& r : control->gestureRecognizers()) {
        if (dynamic_cast<UXPinchGestureRecognizer*>(r.get()) || dynamic_cast<UXLongPressGestureRecognizer*>(r.get())) {
            r->setEnabled(false);
        } else if (auto* pan = dynamic_cast<UXPanGestureRecognizer*>(r.get())) {
            // A pan taking one to several touches is cut to one, leaving two-finger drags free. A
            // pan that needs at least two is left alone, since a maximum of 1 could never meet its
            // minimum.
            if (pan->minimumNumberOfTouches() <= 1 && pan->maximumNumberOfTouches() >= 2) pan->setMaximumNumberOfTouches(1);
        } else if (auto* taps = dynamic_cast<UXTapGestureRecognizer*>(r.get()); taps && taps->numberOfTapsRequired() == 2) {
            // The single tap waits until the double tap has failed; otherwise the first tap of a
            // double tap would also reach the delegate.
            _singleTapGR->requireGestureRecognizerToFail(taps);
        }
    }
}

void HXWSceneController::handleSingleTapInSceneView() {
    if (auto d = _delegate.lock()) d->handleSingleTapInSceneForSceneController(this);
}

// The default is read when this runs, so changing it later does not affect a view already set up.
void HXWSceneController::p_configureDiagnosticOverlayLayer() {
    if (_sceneView) _sceneView->setShowsStatistics(OBUserDefaults::standardUserDefaults()->boolForKey(HXWSceneWidgetFPSOverlayDefault));
}

// The empty view is kept, and because it exists setupSceneView will not build another.
void HXWSceneController::p_cleanupFailedLoad() {
    if (_sceneView) _sceneView->pause();
}

// The flag is atomic because a renderer may call this from a thread other than the one that reads
// it.
void HXWSceneController::renderer_didRenderScene_atTime(OBObject*, SNScene*, double) { _hasRendered.store(true); }

// Null until the load has ended and the view exists, even if that view turned out empty.
UXLayer* HXWSceneController::sceneLayer() const { return _isLoaded && _sceneView ? _sceneView->layer() : nullptr; }

bool HXWSceneController::userInteractionEnabled() const { return _sceneView && _sceneView->isUserInteractionEnabled(); }

void HXWSceneController::setUserInteractionEnabled(bool enabled) {
    // Without a view the setting is dropped, not remembered for a view made later.
    if (_sceneView) _sceneView->setUserInteractionEnabled(enabled);
}

void HXWSceneController::obRegister(OBRegistry& r) {
    using C = HXWSceneController;
    // Each delegate method takes the calling controller as its argument, so one delegate can serve
    // several controllers.
    r.protocol(HXWSceneControllerDelegateProtocol)
        .required<OBObject*(OBObject*)>("documentRootForSceneController:")
        .required<Ref<RVUColor>(OBObject*)>("backgroundColorForSceneController:")
        .required<UXLayer*(OBObject*)>("placeholderLayerForSceneController:")
        .required<double(OBObject*)>("screenScaleForSceneController:")
        .required<void(OBObject*)>("handleSingleTapInSceneForSceneController:")
        .required<void(OBObject*)>("sceneDidLoadForSceneController:")
        .required<bool(OBObject*)>("sceneControllerShouldAllowPinchZoom:")
        .required<bool(OBObject*)>("sceneControllerShouldAllowCrossfade:")
        .required<bool(OBObject*)>("sceneControllerShouldAllowIdleAnimation:");
    r.def<C, OBObject>("HXWSceneController")
        .adopts("SNSceneRendererDelegate")
        .exposed("sceneView", &C::sceneView)
        .exposed("view", &C::view)
        .exposed("sceneInfo", &C::sceneInfo)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("loadScene", &C::loadScene)
        .exposed("loadSceneDeferred", &C::loadSceneDeferred)
        .exposed("p_loadSceneFromURL:", &C::p_loadSceneFromURL)
        .exposed("setupSceneView", &C::setupSceneView)
        .exposed("p_didCreateView", &C::p_didCreateView)
        .exposed("didAddSceneView", &C::didAddSceneView)
        .exposed("setFrame:", &C::setFrame)
        .exposed("setFrame:overrideDisabled:", &C::setFrame_overrideDisabled)
        .exposed("frame", &C::frame)
        .exposed("shouldFillSize:withinSize:", &C::shouldFillSize_withinSize)
        .exposed("yFovFixed", &C::yFovFixed)
        .exposed("playIdleAnimation", &C::playIdleAnimation)
        .exposed("resumeIdleAnimationIfNecessary", &C::resumeIdleAnimationIfNecessary)
        .exposed("pauseIdleAnimation", &C::pauseIdleAnimation)
        .exposed("pauseIdleAnimationForRotation", &C::pauseIdleAnimationForRotation)
        .exposed("p_pauseIdleAnimationForRotation:", &C::p_pauseIdleAnimationForRotation)
        .exposed("p_addIdleAnimation", &C::p_addIdleAnimation)
        .exposed("stopAnimation", &C::stopAnimation)
        .exposed("p_setupCameraBehavior", &C::p_setupCameraBehavior)
        .exposed("p_setupGestureRecognizers", &C::p_setupGestureRecognizers)
        .exposed("handleSingleTapInSceneView", &C::handleSingleTapInSceneView)
        .exposed("p_configureDiagnosticOverlayLayer", &C::p_configureDiagnosticOverlayLayer)
        .exposed("p_cleanupFailedLoad", &C::p_cleanupFailedLoad)
        .exposed("renderer:didRenderScene:atTime:", &C::renderer_didRenderScene_atTime)
        .exposed("hasRendered", &C::hasRendered)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("isLoading", &C::isLoading)
        .exposed("isLoaded", &C::isLoaded)
        .exposed("hasEmbeddedAnimation", &C::hasEmbeddedAnimation)
        .exposed("shouldStopLoading", &C::shouldStopLoading)
        .exposed("setShouldStopLoading:", &C::setShouldStopLoading)
        .exposed("userInterruptedAnimation", &C::userInterruptedAnimation)
        .exposed("playSceneWhenLoaded", &C::playSceneWhenLoaded)
        .exposed("disableFrameUpdate", &C::disableFrameUpdate)
        .exposed("setDisableFrameUpdate:", &C::setDisableFrameUpdate)
        .exposed("sceneLayer", &C::sceneLayer)
        .exposed("userInteractionEnabled", &C::userInteractionEnabled)
        .exposed("setUserInteractionEnabled:", &C::setUserInteractionEnabled);
}
