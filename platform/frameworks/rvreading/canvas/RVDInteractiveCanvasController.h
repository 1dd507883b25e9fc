#pragma once
// Runs a canvas on screen: the canvas view inside a scroll view, the view scale
// and scrolling, layout on demand (and blocks run after the next layout), the
// gesture dispatcher, and the questions the canvas asks its delegate. Main
// thread only. Layout and render "on the engine's thread" may be allowed, and
// disabled in nesting; here it is always done at once on the main thread.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDContinuousContentPathAnimation.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDPanGuide.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"

#include <functional>
#include <map>
#include <vector>

#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXScrollView.h"

class RVDInteractiveCanvasController : public OBObject, public RVDGestureTarget {
public:
    // How long a delayed tap's second part waits for another gesture.
    static constexpr double kDelayedTapInterval = 0.35;

    static Ref<RVDInteractiveCanvasController> make();
    ~RVDInteractiveCanvasController() override;

    RVDCanvas* canvas() const;                               // "canvas"
    RVDCanvasView* canvasView() const noexcept { return _canvasView.get(); }  // "canvasView"
    UXScrollView* scrollView() const noexcept { return _scrollView.get(); }   // "scrollView"
    OBObject* delegate() const { return _delegate.lock().get(); }            // "delegate"
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    OBObject* layerHost() const { return _layerHost.lock().get(); }          // "layerHost": the canvas view controller
    void setLayerHost(OBObject* host) { _layerHost = Weak<OBObject>(host); }
    RVDGestureDispatcher* gestureDispatcher() const noexcept { return _dispatcher.get(); }

    // Layout.
    const std::vector<Ref<RVDInfo>>& infosToDisplay() const;  // "infosToDisplay"
    void setInfosToDisplay(std::vector<Ref<RVDInfo>> infos);  // "setInfosToDisplay:"
    void layoutIfNeeded();                                    // "layoutIfNeeded"
    void layoutInvalidated();                                 // "layoutInvalidated": a layout soon, on the main queue
    void performBlockAfterNextLayout(std::function<void()> block);  // "performBlockAfterNextLayout:"
    RVDLayout* layoutForInfo(const RVDInfo* info) const;      // "layoutForInfo:"
    RVDLayout* validatedLayoutForInfo(const RVDInfo* info);   // "validatedLayoutForInfo:"
    RVDRep* repForInfo(const RVDInfo* info) const;            // "repForInfo:"
    RVDRep* repForLayout(const RVDLayout* layout) const;      // "repForLayout:"
    std::vector<RVDRep*> repsForInfo(const RVDInfo* info) const;  // "repsForInfo:"
    std::vector<Ref<RVDRep>> topLevelRepsForHitTesting() const;   // "topLevelRepsForHitTesting"
    RVDRep* hitRep(GFPoint unscaledPoint) const;              // "hitRep:"
    // Dispatched: the hook after each layout; tells the delegate "canvasDidLayout:" when it answers.
    void canvasDidLayout(RVDCanvas* canvas);                  // "canvasDidLayout:"
    std::vector<Ref<UXLayer>> additionalLayersUnderRepLayers();  // dispatched, none
    std::vector<Ref<UXLayer>> additionalLayersOverRepLayers();   // dispatched, none

    // Threaded layout and render.
    bool allowLayoutAndRenderOnThread() const { return _allowThreaded && _threadedDisabled == 0; }
    void setAllowLayoutAndRenderOnThread(bool allow) { _allowThreaded = allow; }
    void disableThreadedLayoutAndRender() { ++_threadedDisabled; }
    void enableThreadedLayoutAndRender();                     // an unmatched one is reported
    bool currentlyWaitingOnThreadedLayoutAndRender() const noexcept { return false; }  // never: layout is done at once

    // Geometry: bounds points are the canvas view's, unscaled points the layouts'.
    GFFloat viewScale() const;                                // "viewScale"
    void setViewScale(GFFloat scale);                         // keeps the visible centre in place
    GFFloat fitWidthViewScale() const;                        // "fitWidthViewScale": the content's width fills the view
    GFPoint contentOffset() const;
    void setContentOffset(GFPoint offset);                    // kept inside the content
    GFRect visibleBoundsRect() const;                         // "visibleBoundsRect"
    GFRect visibleUnscaledRect() const;                       // "visibleUnscaledRect"
    GFPoint convertBoundsToUnscaledPoint(GFPoint p) const;    // "convertBoundsToUnscaledPoint:"
    GFPoint convertUnscaledToBoundsPoint(GFPoint p) const;    // "convertUnscaledToBoundsPoint:"
    GFRect convertBoundsToUnscaledRect(GFRect r) const;       // "convertBoundsToUnscaledRect:"
    GFRect convertUnscaledToBoundsRect(GFRect r) const;       // "convertUnscaledToBoundsRect:"
    bool currentlyScrolling() const;                          // "currentlyScrolling"
    bool animatingScroll() const noexcept { return _animatingScroll; }   // "animatingScroll"
    bool dynamicallyZooming() const noexcept { return _zooming; }        // "dynamicallyZooming"

    // Editing: text reps begin and end editing; there is no text input editor here.
    OBObject* editorController() const { return nullptr; }   // "editorController"
    OBObject* textInputEditor() const { return nullptr; }    // "textInputEditor"
    OBObject* canvasEditor() const { return nullptr; }       // "canvasEditor"
    OBObject* annotationController() const { return nullptr; }  // "annotationController"
    void beginEditingRep(RVDRep* rep);                        // "beginEditingRep:"
    void endEditing();                                        // "endEditing"
    RVDRep* editingRep() const { return _editingRep.lock().get(); }

    // The delegate question: the nearest rep from the rep outwards conforming to the protocol,
    // else the delegate's "interactiveCanvasController:delegateConformingToProtocol:forRep:".
    OBObject* ancestorRepOfRep_orDelegateConformingToProtocol(RVDRep* rep, const std::string& protocol);

    // Gestures: taps go to the rep under them ("handleSingleTapAtPoint:", "handleDoubleTapAtPoint:").
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    // A two-part tap: the start now, the finish after kDelayedTapInterval unless a gesture begins first.
    void startDelayedTapAction(RVWPTwoPartAction* action);   // "startDelayedTapAction:"
    void cancelDelayedTapAction();

    // Guided pans. The location shown is the visible area's centre at its view scale.
    Ref<RVDContentLocation> currentContentLocation() const;
    void showContentLocation(const RVDContentLocation* location);
    void setPanGuide(OBObject* guide) { _panGuide = Weak<OBObject>(guide); }  // conforming to RVDPanGuide; not held
    void beginGuidedPanAtBoundsPoint(GFPoint point);
    void moveGuidedPanBy_velocity(GFPoint movement, GFPoint velocity);
    void endGuidedPanWithMovement_velocity(GFPoint movement, GFPoint velocity);
    bool isRunningPanCompletion() const { return _panAnimation && _panAnimation->isRunning(); }

    void teardown();                                          // "teardown": gestures off, infos and delegate dropped

    static void obRegister(OBRegistry&);

protected:
    RVDInteractiveCanvasController() = default;
    void setUp();

private:
    void impl_canvasDidLayout(RVDCanvas* canvas);
    std::vector<Ref<UXLayer>> impl_noLayers() { return {}; }
    void updateViewGeometry();
    bool impl_canHandleGesture(RVDGesture* g) { return canHandleGesture(g); }
    bool impl_handleGesture(RVDGesture* g) { return handleGesture(g); }

    Ref<UXScrollView> _scrollView;
    Ref<RVDCanvasView> _canvasView;
    Ref<RVDGestureDispatcher> _dispatcher;
    Weak<OBObject> _delegate, _layerHost;
    Weak<RVDRep> _editingRep;
    std::vector<std::function<void()>> _afterLayout;
    RVDPanGuide* panGuide() const { return dynamic_cast<RVDPanGuide*>(_panGuide.lock().get()); }
    void finishGuidedPan(Ref<RVDContentLocation> last);
    Weak<OBObject> _panGuide;
    Ref<RVDContinuousContentPathAnimation> _panAnimation;
    Ref<RVWPTwoPartAction> _delayedTap;
    Ref<OBTimer> _delayedTapTimer;
    bool _allowThreaded = false;
    int _threadedDisabled = 0;
    bool _layoutScheduled = false;
    bool _animatingScroll = false, _zooming = false;
    bool _tornDown = false;
};
