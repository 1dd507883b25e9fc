#pragma once
// Runs a canvas on screen: the canvas view inside a scroll view, the view scale
// and scrolling, layout on demand (and blocks run after the next layout), the
// gesture dispatcher, and the questions the canvas asks its delegate. Main
// thread only, but for threaded layout: when allowed (and not disabled, in
// nesting), a pass validates the layouts on a worker while the main thread goes
// on, and its end (reps brought up to date, drawn, the delegate told) comes back
// on the main queue. The main thread waits for a running pass only where it must
// read the layouts: an explicit layout, disabling, hit tests, a zoom, teardown.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDEditorController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDContinuousContentPathAnimation.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDPanGuide.h"
#include "platform/frameworks/rvreading/canvas/RVDRepChildViews.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXScrollView.h"

// Posted by the controller (the object) as its canvas starts to scroll, before an animated scroll, and as it scrolls.
inline constexpr std::string_view RVDCanvasWillScrollNotification = "RVDCanvasWillScrollNotification";
inline constexpr std::string_view RVDCanvasWillAnimateScrollNotification = "RVDCanvasWillAnimateScrollNotification";
inline constexpr std::string_view RVDCanvasDidScrollNotification = "RVDCanvasDidScrollNotification";

class RVWPRep;

class RVDInteractiveCanvasController : public OBObject,
                                      public RVDGestureTarget,
                                      public RVKScrollViewDelegate,
                                      public UXGestureRecognizerDelegate {
public:
    // How long a delayed tap's second part waits for another gesture.
    static constexpr double kDelayedTapInterval = 0.35;

    static Ref<RVDInteractiveCanvasController> make();
    ~RVDInteractiveCanvasController() override;

    RVDCanvas* canvas() const;                               // "canvas"
    RVDCanvasView* canvasView() const noexcept { return _canvasView.get(); }  // "canvasView"
    RVDScrollView* scrollView() const noexcept { return _scrollView.get(); }  // "scrollView"
    OBObject* delegate() const { return _delegate.lock().get(); }            // "delegate"
    void setDelegate(OBObject* delegate);
    OBObject* layerHost() const { return _layerHost.lock().get(); }          // "layerHost": the canvas view controller
    void setLayerHost(OBObject* host) { _layerHost = Weak<OBObject>(host); }
    // "i_layerHostHasBeenTornDown": the host told the controller it is gone; nothing is asked of it again.
    void i_layerHostHasBeenTornDown() { _layerHost = nullptr; }
    RVDGestureDispatcher* gestureDispatcher() const noexcept { return _dispatcher.get(); }

    // Layout.
    const std::vector<Ref<RVDInfo>>& infosToDisplay() const;  // "infosToDisplay"
    void setInfosToDisplay(std::vector<Ref<RVDInfo>> infos);  // "setInfosToDisplay:"
    void layoutIfNeeded();                                    // "layoutIfNeeded"
    void layoutInvalidated();                                 // "layoutInvalidated": a layout soon, on the main queue
    void performBlockAfterNextLayout(std::function<void()> block);  // "performBlockAfterNextLayout:"
    // "performBlockNextFrame:": on the main queue one display frame (1/60 s) from now, while this lives.
    void performBlockNextFrame(std::function<void()> block);
    RVDLayout* layoutForInfo(const RVDInfo* info) const;      // "layoutForInfo:"
    RVDLayout* validatedLayoutForInfo(const RVDInfo* info);   // "validatedLayoutForInfo:"
    RVDRep* repForInfo(const RVDInfo* info) const;            // "repForInfo:"
    RVDRep* repForLayout(const RVDLayout* layout) const;      // "repForLayout:"
    std::vector<RVDRep*> repsForInfo(const RVDInfo* info) const;  // "repsForInfo:"
    std::vector<Ref<RVDRep>> topLevelRepsForHitTesting() const;   // "topLevelRepsForHitTesting"
    RVDRep* hitRep(GFPoint unscaledPoint) const;              // "hitRep:"
    // The nearest showing knob within its hit radius of the unscaled point, and its rep.
    OBObject* hitKnobAtPoint_returningRep(GFPoint unscaledPoint, RVDRep** rep);  // "hitKnobAtPoint:returningRep:"
    // The rep whose layer it is, as of the last layout.
    RVDRep* repForLayer(const UXLayer* layer) const;
    // Dispatched: the hook after each layout; tells the delegate "canvasDidLayout:" when it answers.
    void canvasDidLayout(RVDCanvas* canvas);                  // "canvasDidLayout:"
    std::vector<Ref<UXLayer>> additionalLayersUnderRepLayers();  // dispatched, none
    std::vector<Ref<UXLayer>> additionalLayersOverRepLayers();   // dispatched, none

    // Threaded layout and render.
    bool allowLayoutAndRenderOnThread() const { return _allowThreaded && _threadedDisabled == 0; }
    void setAllowLayoutAndRenderOnThread(bool allow);          // "setAllowLayoutAndRenderOnThread:": off waits for a pass
    bool staticLayoutAndRenderOnThread() const noexcept { return _staticThreaded; }  // "staticLayoutAndRenderOnThread"
    void setStaticLayoutAndRenderOnThread(bool on) { _staticThreaded = on; }
    // Nested: each disable waits for a running pass; the last enable lets layouts go to a worker again.
    void disableThreadedLayoutAndRender();                    // "pushThreadedLayoutAndRenderDisabled"
    void enableThreadedLayoutAndRender();                     // "popThreadedLayoutAndRenderDisabled"; an unmatched one is reported
    // A pass is running on a worker and its end has not yet come back to the main thread.
    bool currentlyWaitingOnThreadedLayoutAndRender() const noexcept { return _pass != nullptr; }
    // Blocks until a running pass is over and its end has been done.
    void waitForThreadedLayoutAndRender();
    // Starts a pass on a worker now when threaded layout is allowed, else lays out at once.
    void forceBackgroundLayout();                             // "forceBackgroundLayout"
    void recreateAllLayoutsAndReps();                         // "recreateAllLayoutsAndReps"
    // Dispatched: the hook after a pass on a worker; tells the delegate
    // "interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:" when it answers.
    void didLayoutAndRenderOnThread();                        // "didLayoutAndRenderOnThread"

    // Geometry: bounds points are the canvas view's, unscaled points the layouts'.
    GFFloat viewScale() const;                                // "viewScale"
    void setViewScale(GFFloat scale);                         // keeps the visible centre in place
    // The scroll view takes the frame, then the scale; with maintainPosition the visible centre stays,
    // else the visible rect's top left does.
    void setViewScale_andScrollViewFrame_maintainPosition_animated(GFFloat scale, GFRect frame, bool maintainPosition,
                                                                   bool animated);
    // Pinch zoom: while allowed and the range is not empty, the scroll view's pinch scales the canvas about
    // the fingers, within the range. The delegate hears "interactiveCanvasControllerWillZoom:" as it begins,
    // "interactiveCanvasControllerIsZooming:viewScale:" at each step and "interactiveCanvasControllerDidZoom:"
    // when the fingers lift; its "interactiveCanvasController:adjustViewScale:" then names the scale to settle
    // on, reached by an animated zoom.
    bool allowsPinchZoom() const noexcept { return _allowsPinchZoom; }                    // "allowsPinchZoom"
    void setAllowsPinchZoom(bool allow) { _allowsPinchZoom = allow; }                     // "setAllowsPinchZoom:"
    // "minimumPinchViewScale": one set above the maximum reads as the maximum (whichever was set first).
    GFFloat minimumPinchViewScale() const noexcept { return std::min(_minimumPinchViewScale, _maximumPinchViewScale); }
    void setMinimumPinchViewScale(GFFloat scale);                                         // not finite or not above 0: ignored
    GFFloat maximumPinchViewScale() const noexcept { return _maximumPinchViewScale; }     // "maximumPinchViewScale"
    void setMaximumPinchViewScale(GFFloat scale);
    bool isPinchZooming() const noexcept { return _pinching; }
    void handleCanvasPinch(UXPinchGestureRecognizer* pinch);                              // "handleCanvasPinch:"
    // "setViewScale:contentOffset:clampOffset:animated:": the offset (bounds points at the new scale), first
    // through the delegate's "interactiveCanvasController:clampContentOffset:forViewScale:" when clamping.
    // Animated, the delegate hears "interactiveCanvasController:willAnimateToViewScale:withDuration:unscaledContentOffset:"
    // before and "interactiveCanvasControllerDidAnimateViewScale:" at the end; at once, it hears nothing.
    static constexpr double kZoomAnimationDuration = 0.2;
    void setViewScale_contentOffset_clampOffset_animated(GFFloat scale, GFPoint offset, bool clamp, bool animated);
    // "setViewScale:contentOffset:clampOffset:animationDuration:forceAnimation:completion:": as above over the
    // duration (animated only when forced and the duration is above 0); the completion hears whether the zoom
    // reached its end: at once when not animated, false when a later zoom or a teardown replaced it.
    void setViewScale_contentOffset_clampOffset_animationDuration_forceAnimation_completion(
        GFFloat scale, GFPoint offset, bool clamp, double duration, bool forceAnimation, std::function<void(bool)> completion);
    bool isAnimatingViewScale() const { return _zoomAnimation && _zoomAnimation->isRunning(); }
    // A double tap that no rep takes steps the zoom, while pinch zoom is allowed: in, one detent at a time, up
    // to the maximum, then out again down to the minimum. The delegate's
    // "nextCanvasViewScaleDetentForProposedViewScale:greater:" names each detent (else the range's end); the
    // canvas zooms there animated, the tapped point staying under the finger. Answers whether it zoomed.
    bool zoomToNextDetentAtUnscaledPoint(GFPoint unscaledPoint);  // "zoomToNextDetentAtUnscaledPoint:"

    // A text selection on a storage: the storage's text reps show it, every other text rep shows none.
    // The flags go with it, for subclasses' own uses. A selection that is not a text one, or none, clears.
    // Dispatched, so a subclass's own rule applies to every caller. Then the delegate hears "selectionDidChange"
    // when it answers it (it may pick the editing up again).
    void setSelection_onModel_withFlags(OBObject* selection, OBObject* model, uint64_t flags);  // "setSelection:onModel:withFlags:"
    OBObject* selection() const { return _selection.get(); }                 // "selection"
    OBObject* selectionModel() const { return _selectionModel.lock().get(); }
    uint64_t selectionFlags() const noexcept { return _selectionFlags; }
    // While an editor takes text input: the rep being edited edits again and the text-input responder is first
    // responder, so typing goes on where it was.
    void resumeEditing();                                     // "resumeEditing"
    // Scrolls the least that shows the primary selection (the editing text rep's, else the first rep
    // showing the selection; its caret when empty).
    void scrollToPrimarySelection();                          // "scrollToPrimarySelection"
    GFFloat fitWidthViewScale() const;                        // "fitWidthViewScale": the content's width fills the view
    GFPoint contentOffset() const;
    void setContentOffset(GFPoint offset);                    // kept inside the content
    void setContentOffset_animated(GFPoint offset, bool animated);  // "setContentOffset:animated:"
    // "visibleBoundsRect"; a canvas shown whole (the chapter browser's page) answers its canvas view's bounds.
    virtual GFRect visibleBoundsRect() const;
    GFRect visibleUnscaledRect() const;                       // "visibleUnscaledRect"
    GFPoint convertBoundsToUnscaledPoint(GFPoint p) const;    // "convertBoundsToUnscaledPoint:"
    GFPoint convertUnscaledToBoundsPoint(GFPoint p) const;    // "convertUnscaledToBoundsPoint:"
    GFRect convertBoundsToUnscaledRect(GFRect r) const;       // "convertBoundsToUnscaledRect:"
    GFRect convertUnscaledToBoundsRect(GFRect r) const;       // "convertUnscaledToBoundsRect:"
    bool currentlyScrolling() const;                          // "currentlyScrolling"
    bool animatingScroll() const noexcept { return _animatingScroll; }   // "animatingScroll"
    bool dynamicallyZooming() const noexcept { return _zooming || _pinching; }  // "dynamicallyZooming"

    // Editing: text reps begin and end editing; editors (the app's text editing controllers) go on
    // the editor controller's stack, and ending editing empties it.
    RVDEditorController* editorController() const noexcept { return _editorController.get(); }  // "editorController"
    OBObject* textInputEditor() const;                        // "textInputEditor": the editor controller's
    // Dispatched, so a subclass can make its own on first use: the editor of the canvas's
    // selection, and the responder the keyboard types into while text is edited (none until set).
    OBObject* canvasEditor();                                 // "canvasEditor"
    void setCanvasEditor(OBObject* editor);                   // "setCanvasEditor:"
    UXResponder* textInputResponder();                        // "textInputResponder"
    void setTextInputResponder(UXResponder* responder);       // "setTextInputResponder:"
    OBObject* annotationController() const { return nullptr; }  // "annotationController"
    // Dispatched, so a subclass can give its own kind: the two-finger recognizer the gesture dispatcher
    // installs for the free-transform kind (the engine's pinch by default).
    Ref<UXGestureRecognizer> freeTransformGestureRecognizerForGestureDispatcher(RVDGestureDispatcher* dispatcher);
    // "beginEditingRep:": the rep is the one being edited; the text canvas controller also gives a text rep its editor.
    virtual void beginEditingRep(RVDRep* rep);
    // "endEditing": the editors leave the stack, each told "willResignTextInputEditor" when it answers.
    void endEditing();
    RVDRep* editingRep() const { return _editingRep.lock().get(); }

    // The delegate question: the nearest rep from the rep outwards conforming to the protocol,
    // else the delegate's "interactiveCanvasController:delegateConformingToProtocol:forRep:".
    OBObject* ancestorRepOfRep_orDelegateConformingToProtocol(RVDRep* rep, const std::string& protocol);
    // The same question asked of the controller of the rep's canvas; none off a canvas.
    static OBObject* hostOfRep_conformingToProtocol(RVDRep* rep, const std::string& protocol);

    // Gestures: taps go to the rep under them ("handleSingleTapAtPoint:", "handleDoubleTapAtPoint:").
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    // A two-part tap: the start now, the finish after kDelayedTapInterval unless a gesture begins first.
    void startDelayedTapAction(RVWPTwoPartAction* action);   // "startDelayedTapAction:"
    void cancelDelayedTapAction();

    // Guided pans. The location shown is the visible area's centre at its view scale.
    Ref<RVDContentLocation> currentContentLocation() const;
    void showContentLocation(const RVDContentLocation* location);
    // "clampedCenterPointForPoint:withPlacement:viewScale:": the unscaled centre of the visible area that shows
    // the point at the placement at that scale, kept where the content can scroll to (a point that is not finite,
    // or a scale not above 0, gives the point itself).
    GFPoint clampedCenterPointForPoint_withPlacement_viewScale(GFPoint point, int32_t placement, GFFloat viewScale) const;
    int32_t screenTopContentPlacement() const { return kRVDContentPlacementScreenTop; }        // "screenTopContentPlacement"
    int32_t screenBottomContentPlacement() const { return kRVDContentPlacementScreenBottom; }  // "screenBottomContentPlacement"
    // Conforming to RVDPanGuide; not held. While there is one, a drag on the canvas view drives it
    // (the scroll view's own pan waits for that to fail). Without one, a delegate answering
    // "panGuideForInteractiveCanvasController:withMovementDirection:" is asked as each drag begins, with the
    // drag's unit direction; the guide it names steers that drag, and none leaves the drag to the scroll view.
    void setPanGuide(OBObject* guide);
    UXPanGestureRecognizer* guidedPanGestureRecognizer() const noexcept { return _guidedPan.get(); }
    void handleGuidedPanGesture(UXPanGestureRecognizer* recognizer);  // "handleGuidedPanGesture:"
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    void beginGuidedPanAtBoundsPoint(GFPoint point);
    void moveGuidedPanBy_velocity(GFPoint movement, GFPoint velocity);
    void endGuidedPanWithMovement_velocity(GFPoint movement, GFPoint velocity);
    bool isRunningPanCompletion() const { return _panAnimation && _panAnimation->isRunning(); }

    // The scroll view's delegate: the notifications above, and the delegate's
    // "interactiveCanvasControllerWillScroll:", "…DidScroll:", "…DidStopScrolling:" and
    // "…DidEndScrollingAnimation:stillAnimating:" when it answers them; the canvas's reps hear the view start
    // and stop moving.
    void scrollViewWillBeginDragging(UXScrollView* scrollView) override;
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(UXScrollView* scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(UXScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) override;
    void scrollView_willAnimateToContentOffset(UXScrollView* scrollView, GFPoint offset) override;

    void teardown();                                          // "teardown": gestures off, infos and delegate dropped

    static void obRegister(OBRegistry&);

protected:
    RVDInteractiveCanvasController() = default;
    void setUp();
    // The scroll view setUp puts the canvas in; a subclass may give one of its own kind.
    virtual Ref<RVDScrollView> makeScrollView();
    // The engine's own selection step, for a subclass's override to go on with.
    void impl_setSelection_onModel_withFlags(OBObject* selection, OBObject* model, uint64_t flags);
    // Inside the content grown by the scroll view's insets, as a drag may reach.
    GFPoint offsetInsideContent(GFPoint offset) const;
    // An animated scroll of ours was cut short: the scroll view tells no end of it, so the canvas stops counting it.
    void scrollAnimationWasCutShort() noexcept { _animatingScroll = false; }

private:
    struct ThreadedPass;
    void p_scheduledLayout();
    void p_startThreadedPass();
    void p_finishThreadedPass(const ThreadedPass* pass);
    void p_didLayout(bool onThread);
    void waitForLayouts() const { const_cast<RVDInteractiveCanvasController*>(this)->waitForThreadedLayoutAndRender(); }
    void impl_didLayoutAndRenderOnThread();
    void impl_canvasDidLayout(RVDCanvas* canvas);
    std::vector<Ref<UXLayer>> impl_noLayers() { return {}; }
    void updateViewGeometry();
    bool impl_canHandleGesture(RVDGesture* g) { return canHandleGesture(g); }
    OBObject* impl_canvasEditor() { return _canvasEditor.get(); }
    UXResponder* impl_textInputResponder() { return _textInputResponder.get(); }
    bool impl_handleGesture(RVDGesture* g) { return handleGesture(g); }
    Ref<OBObject> impl_freeTransformGestureRecognizer(RVDGestureDispatcher* dispatcher);

    Ref<RVDScrollView> _scrollView;
    void tellDelegate(std::string_view selector);
    // The delegate hears the stop, and the canvas's reps once nothing moves the view any more.
    void scrollingStopped();
    Ref<RVDCanvasView> _canvasView;
    Ref<RVDGestureDispatcher> _dispatcher;
    Weak<OBObject> _delegate, _layerHost;
    Weak<RVDRep> _editingRep;
    std::vector<std::function<void()>> _afterLayout;
    RVDPanGuide* panGuide() const;
    void p_updateGuidedPanEnabled();
    void finishGuidedPan(Ref<RVDContentLocation> last);
    Weak<OBObject> _panGuide;
    Weak<OBObject> _dragPanGuide;  // the one the delegate named for the drag under way
    Ref<UXPanGestureRecognizer> _guidedPan;
    Ref<OBObject> _findObserver;
    Ref<OBObject> _selection;
    Weak<OBObject> _selectionModel;
    uint64_t _selectionFlags = 0;
    RVWPRep* primarySelectionRep() const;
    Ref<RVDEditorController> _editorController = RVDEditorController::make();
    Ref<OBObject> _canvasEditor;
    Ref<UXResponder> _textInputResponder;
    void findUIStateChanged(const OBDictionary& userInfo);
    Ref<RVDContinuousContentPathAnimation> _panAnimation;
    Ref<RVWPTwoPartAction> _delayedTap;
    Ref<OBTimer> _delayedTapTimer;
    bool _allowThreaded = false, _staticThreaded = false;
    int _threadedDisabled = 0;
    std::shared_ptr<ThreadedPass> _pass;
    // Every rep, ordered by the address of its layer, for finding a layer's rep; held by the canvas.
    std::vector<RVDRep*> mRepsByRepLayer;
    void p_collectRepsByLayer();
    // The views reps host over the canvas view, once the host shows a view.
    RVDRepChildViews _repChildViews;
    void updateRepChildViews();
    bool _passAgain = false;  // invalidated while the pass ran
    GFRect _contentBounds = GFRectNull;  // as of the last layout
    bool _layoutScheduled = false;
    bool _restrictingOffset = false;  // while a held scroll offset is applied
    bool _animatingScroll = false, _zooming = false;
    // Pinch zoom: the range, and the pinch under way (the unscaled point under the fingers and where it stands
    // in the scroll view's frame).
    bool _allowsPinchZoom = false, _pinching = false, _detentsZoomIn = true;
    GFFloat _minimumPinchViewScale = 1, _maximumPinchViewScale = 1, _pinchStartScale = 1;
    GFPoint _pinchAnchorUnscaled{}, _pinchAnchorInFrame{};
    Ref<RVDContinuousContentPathAnimation> _zoomAnimation;
    std::function<void(bool)> _zoomCompletion;  // the running animated zoom's
    void applyViewScaleAndOffset(GFFloat scale, GFPoint offset);
    GFPoint pinchOffsetForScale(GFFloat scale) const;
    void finishPinch();
    bool _tornDown = false;
};
