/*
 * Declares a view controller that fills several roles at once through multiple inheritance, with
 * one object answering the widget host, layout, gesture, animation and free-transform interfaces.
 * The answers that never vary are written inline, and the rest are declared here and defined
 * outside the class body. Progress is kept in one integer state running from made to dismissed,
 * with separate flags beside it for dismissal, teardown and the pinch. The canvas, scroll view and
 * helper controllers are held strongly, while the delegate, the status bar owner and the rep on
 * the page are held weakly.
 */
#pragma once
// The full-screen presentation of one widget: a canvas of its own showing the
// widget's expanded content in a scroll view over a black or white
// background, with the panels and close button of the adornment controller.
// It carries the widget there from its rep on the page (and back) with the
// page rep's animation controller, hands live content between the two reps,
// and answers for the reps of its canvas what the document view answers for
// the page: widget host, free-transform handler, canvas delegate. Zoom by
// pinch and double tap, single-tap panel toggles, size changes and rotation
// are in HXWVynExpandedViewController+Zoom.cpp. The document view makes it
// (or its movie form), presents it and tears it down once it has closed.
// Main thread only.

#include "app/textbook/widgets/HXAnimationControllerObserver.h"
#include "app/textbook/widgets/HXWFreeTransformableRepHandler.h"
#include "app/textbook/widgets/HXWWidgetHost.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/drawables/HXWExpandedRepController.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"

#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXViewController.h"

#include <functional>

class HXWAdornmentController;
class HXWFreeTransformController;
class HXWFreeTransformGestureRecognizer;
class HXWVynExpandedView;
class OBRegistry;
class RVDCanvas;
class RVDInfo;
class RVDInteractiveCanvasController;
class RVDRep;
class RVDVynCanvasViewController;
class RVKScrollView;
class UXLayer;
class UXTraitCollection;

// The interface bases are separate subobjects, so a pointer to one of them can hold a different
// address from a pointer to the controller. Convert between them with real casts, never by
// reinterpreting the pointer.
class HXWVynExpandedViewController : public UXViewController,
                                     public HXWExpandedViewController,
                                     public HXAnimationControllerObserver,
                                     public HXWWidgetHost,
                                     public HXWFreeTransformableRepHandler,
                                     public HXWExpandedRepController,
                                     public HXWWidgetLayoutDelegate,
                                     public RVDGestureTarget {
public:
    // The values are spelled out because they leave the class as plain integers: the field is an
    // int32_t and the accessors return 32-bit and 64-bit forms of it. Renumbering would change
    // what those callers receive.
    enum State : int32_t { kStateMade = 0, kStatePresenting = 1, kStatePresented = 2, kStateDismissing = 3, kStateDismissed = 4 };
    // The literal lies just under 0.01, so a difference of exactly 0.01 in double precision is
    // larger than this tolerance. Rounding it to 0.01 would change the result for such borderline
    // scales.
    static constexpr double kZoomTolerance = 0.009999999776482582;  // 0.01 in single precision
    // These are the range for pinching, from unscaled to twice the size. The setter for pinch zoom
    // takes its own minimum and maximum, so it does not pick these up unless they are passed in.
    static constexpr double kMinimumPinchScale = 1.0, kMaximumPinchScale = 2.0;
    static constexpr double kDefaultPanelHeight = 44.0;
    static constexpr double kRotationScrimGrowth = 0.707;
    static constexpr double kRotationScrimZPosition = -32000.0;

    // "initWihxDocumentRoot:expandableRep:delegate:"
    static Ref<HXWVynExpandedViewController> makeWithDocumentRoot_expandableRep_delegate(OBObject* documentRoot,
                                                                                       OBObject* expandableRep,
                                                                                       OBObject* delegate);
    // Declared here without a body because several Ref members point to types that are merely
    // forward declared above. Their release can then be compiled where the full types are known.
    ~HXWVynExpandedViewController() override;

    // HXWExpandedViewController.
    void teardown() override;
    void presentExpandedAnimatedWithCompletionBlock(std::function<void()> completion) override;
    void dismissExpandedAnimatedWithCompletionBlock(std::function<void()> completion) override;
    // Takes no completion block, unlike the animated form, so a caller that must be told of the
    // end has to use the other one.
    void dismissExpandedImmediate() override;
    void dismiss();  // "dismiss": the close button's
    void handleHyperlinkWithURL(OBURL* url) override;
    void invalidate() override;
    bool isZoomed() override;
    void handleSingleTap() override;
    // The strong reference from lock() is a temporary that ends with the return, so the raw
    // pointer does not keep the delegate alive. Expect null once the delegate is gone, and take a
    // Ref before doing work that could release it.
    OBObject* delegate() const override { return _delegate.lock().get(); }
    // Stores no ownership: whoever sets the delegate must keep it alive by other means.
    void setDelegate(OBObject* delegate) override { _delegate = Weak<OBObject>(delegate); }
    OBObject* documentRoot() const override { return mDocumentRoot.get(); }
    OBObject* expandedInfo() const override;
    // Reads its own flag and not the state, so this and kStateDismissing are two separate facts.
    // Code that changes one has to consider the other.
    bool isDismissing() const override { return _isDismissing; }
    bool wasTornDown() const noexcept { return _wasTornDown; }

    // What it shows.
    OBObject* expandedRep() const;            // "expandedRep": the canvas's rep for the drawable, when an expanded rep
    OBObject* expandableRep() const;          // the rep on the page it was made for
    // Found through the delegate and the drawable, whereas expandableRep() is the rep given at
    // creation, so do not assume that the two are the same object.
    OBObject* expandedRepSourceRep() override;  // the delegate's rep on the page for the drawable
    HXWVynExpandedView* expandedView() const;
    // This getter and the similar ones below lend the object without passing ownership. The
    // pointer is null until the matching Ref field is filled, and is good for no longer than
    // something still holds the object.
    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _icc.get(); }
    RVDVynCanvasViewController* canvasViewController() const noexcept { return _cvc.get(); }
    RVKScrollView* scrollView() const noexcept { return _scrollView.get(); }
    HXWAdornmentController* adornmentController() const noexcept { return _adornmentController.get(); }
    HXWFreeTransformController* freeTransformController() override { return _ftc.get(); }
    HXWFreeTransformGestureRecognizer* transformGestureRecognizer() const noexcept { return _transformGR.get(); }
    OBObject* statusBarOwner() const { return _statusBarOwner.lock().get(); }
    void setStatusBarOwner(OBObject* owner) { _statusBarOwner = Weak<OBObject>(owner); }
    bool wantsStatusBarVisible() const noexcept { return _wantsStatusBarVisible; }
    void p_setWantsStatusBarVisible(bool visible);
    int32_t expandedRepControllerState32() const noexcept { return _expandedRepControllerState; }
    double originalViewScale() const noexcept { return _originalViewScale; }
    bool allowZoom() const noexcept { return _allowZoom; }
    bool freeTransformInFlight() const noexcept { return _freeTransformInFlight; }
    bool freeTransformWasCancelled() const noexcept { return _freeTransformWasCancelled; }
    UXLayer* rotationScrim() const;
    OBObject* expandedRotationAnimationController() const noexcept { return _expandedRotationAnimationController.get(); }
    bool p_startsVisible() const;
    bool p_alwaysVisible() const;

    // View.
    void impl_loadView();
    // The impl_ methods are not marked override, so the compiler does not check their signatures
    // against the base class. Keep them in step with their callers by hand.
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_didReceiveMemoryWarning();

    // Status bar.
    int64_t preferredStatusBarUpdateAnimation() const { return 1; }
    // Asks the reverse of what _wantsStatusBarVisible records, so mind the inversion when relating
    // the two.
    bool impl_prefersStatusBarHidden();
    UXStatusBarStyle impl_preferredStatusBarStyle();

    // Background.
    Ref<UXColor> p_targetViewBackgroundColor() const;
    void p_updateBackgroundColor();

    // HXAnimationControllerObserver.
    bool animationControllerSetsDestination(OBObject*) override { return true; }
    void animationControllerWillPresent(OBObject* controller) override;
    void animationControllerSetupTarget(OBObject* controller) override;
    void animationControllerTeardownTarget(OBObject* controller) override;
    void animationControllerDidPresent(OBObject* controller) override;
    void animationControllerDidPresentPostCommit(OBObject* controller) override;
    void animationController_updateWhitePointAdaptivtyStyleWithDuration(OBObject* controller, double duration) override;
    // Each rep the expanded canvas lays out while presenting ("interactiveCanvasController:willLayoutRep:").
    void interactiveCanvasController_willLayoutRep(OBObject* icc, OBObject* rep);

    // HXWWidgetHost.
    void presentRepExpanded(OBObject* rep) override;
    // Answers false even for the rep this controller is showing expanded. Use expandedRep() to
    // find that one.
    bool repIsPresentedExpanded(OBObject*) override { return false; }
    void presentPopoverForPopUpInfo_withFrame_inLayer(OBObject* popUpInfo, GFRect frame, OBObject* layer) override;
    // Hands back this object as an OBObject, although the handler interface is a different base.
    // The receiver needs a checked conversion to reach that interface.
    OBObject* freeTransformRepHandler() override { return this; }
    bool inFlowMode() override;
    GFSize widgetHostExpandedSize() override;
    // The rep is ignored here and in the next two answers: whichever rep asks, interaction is on,
    // autoplay is off and natural horizontal scrolling is allowed.
    bool widgetHostingAllowInteractionOnPageForRep(OBObject*) override { return true; }
    bool widgetHostingAllowAutoplayForRep(OBObject*) override { return false; }
    bool widgetHostingShouldAllowNaturalHorizontalScrollForRep(OBObject*) override { return true; }
    int64_t widgetInteractionModeForRep(OBObject*) const { return 1; }

    // HXWWidgetLayoutDelegate: every widget in this canvas is expanded.
    int64_t widgetLayoutMode(OBObject*) override { return HXWWidgetLayoutModeExpanded; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return false; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return false; }
    GFRect widgetLayoutBounds() override;
    double expandedHeightForPanel_allowDefault(int64_t panel, bool allowDefault);  // "expandedHeightForPanel:allowDefault:"

    // HXWExpandedRepController.
    void expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto(int64_t panel, bool wpAuto) override;
    void expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t panel, bool crossFade,
                                                                                          bool backgroundLayout,
                                                                                          double duration) override;
    void expandedRepControllerUpdatePanelVisibility() override;
    // Widens the same field that expandedRepControllerState32() returns, so the two accessors
    // cannot disagree.
    int64_t expandedRepControllerState() override { return _expandedRepControllerState; }
    bool expandedRepControllerHasRoomForPanels() override;

    // The adornment controller's delegate.
    void handleCloseForAdornmentController(OBObject*) { dismiss(); }
    // Panel 0 alone may move the window: index 0 gives true, while 1 or any other index gives
    // false.
    bool adornmentController_allowWindowMoveForPanel(OBObject*, int64_t panel) const { return panel == 0; }
    void hideAdornments();
    void showAdornments();

    // Canvas delegate answers.
    bool isCanvasInteractive() const { return true; }
    void interactiveCanvasController_layoutRegistered(OBObject* icc, OBObject* layout);
    // Hit testing and tiling are asked about separately, each taking bounds by value and returning
    // a rectangle. Enlarging the touch area therefore need not enlarge the area that is tiled.
    GFRect interactiveCanvasController_expandBoundsForHitTesting(OBObject* icc, GFRect bounds);
    GFRect interactiveCanvasController_expandVisibleBoundsForTiling(OBObject* icc, GFRect bounds);
    std::vector<Ref<OBObject>> additionalGestureTargetsForInteractiveCanvasController_gesture(OBObject* icc, RVDGesture* gesture);
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject* icc, std::string protocol, OBObject* rep);
    bool allowTouchOutsideCanvasView_forGesture(OBObject* view, RVDGesture* gesture);
    // Exactly one touch enables the swipe; two touches give false, which leaves them to other
    // gestures.
    bool canvasViewController_enableSwipeGestureWithNumberOfTouches(OBObject*, uint64_t touches) const { return touches == 1; }
    void canvasDidLayout(RVDCanvas* canvas);
    OBObject* actionForHyperlink_inRep_gesture(OBObject* hyperlink, OBObject* rep, OBObject* gesture);
    void exitAVPresentation(OBObject* transportController);

    // White-point adaptivity: the rep's style while shown and still; -1 otherwise.
    int64_t whitePointAdaptivityStylingPrimitiveStyle();
    int whitePointReevaluations() const noexcept { return _whitePointReevaluations; }

    // The pinch to close (HXWFreeTransformableRepHandler).
    UXLayer* hostCanvasLayer() override;
    // Returns the same object as freeTransformController(), under a shorter name and callable on a
    // const controller.
    HXWFreeTransformController* ftc() const noexcept { return _ftc.get(); }
    // The curtain takes the view's target background color, so a change to how that color is
    // chosen changes the curtain too.
    Ref<UXColor> curtainColorForFreeTransform() override { return p_targetViewBackgroundColor(); }
    GFRect rectForCompletionAnimationWithRep(OBObject* rep) override;
    void freeTransformDidBeginWithRep_expandableRep(OBObject* rep, OBObject* expandableRep) override;
    void freeTransformWillFadeOutCurtain_expandableRep(OBObject* rep, OBObject* expandableRep) override;
    // Ending takes a completion block and cancelling does not, so work that has to wait for the
    // end of a finished pinch can be passed in here.
    void freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject* rep, OBObject* expandableRep,
                                                                  std::function<void()> completion) override;
    // Comes before the pinch has settled back. The background returns in the post-animation call
    // that follows, so anything that relies on the restored look belongs there.
    void freeTransformDidCancelWithRep_expandableRep(OBObject* rep, OBObject* expandableRep) override;
    // The pinch has settled back: the background it cleared comes back too.
    void freeTransformPostAnimationDidCancelWithRep_expandableRep(OBObject*, OBObject*) override;

    // --- Zoom, gestures, size changes and rotation (HXWVynExpandedViewController+Zoom.cpp) ---------------
    void p_setUpScrollViewAndCanvas();
    void p_viewSizeDidChange();
    void p_updateCanvasToSize(GFSize size);
    void p_updateScrollViewLayout();
    void setAllowPinchZoom_withMinimumScale_maximumScale(bool allow, double minimum, double maximum);
    // The result does not include the zoom: at a view scale of 2, a frame 100 wide here covers 200
    // on screen. Scale it before comparing it with view coordinates.
    GFRect pFrameInUnscaledCanvasSizeForExpandedRep(OBObject* rep);
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void gestureSequenceDidEnd();
    void p_handleDoubleTap(RVDGesture* gesture);
    void p_toggleCanvasZoomAnimated(bool animated);
    // The scale is passed in because the limits depend on it and it may not be the current one.
    // Content 500 wide in a view 500 wide has no room to scroll at scale 1, but 500 of travel at
    // scale 2.
    GFPoint interactiveCanvasController_clampContentOffset_forViewScale(OBObject* icc, GFPoint offset, double scale);
    // True in the presented state alone, so rotation is refused while presenting or dismissing, as
    // well as before and after.
    bool impl_shouldAutorotate() { return _expandedRepControllerState == kStatePresented; }
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void bookViewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);
    // The rotation calls form a sequence: will rotate, will animate, did animate, did rotate. The
    // first receives the coordinator and the later ones a context.
    void bookViewWillRotateTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);
    // The returned transform has to be carried by the caller to the did-animate call, which takes
    // one as its last argument. The class has no field that keeps it between the two.
    GFAffineTransform bookViewWillAnimateRotationToSize_withContext(GFSize size, OBObject* context);
    void bookViewDidAnimateRotationToSize_withContext_transform(GFSize size, OBObject* context, GFAffineTransform transform);
    void bookViewDidRotateTransitionToSize_withContext(GFSize size, OBObject* context);
    void bookViewDidTransitionToSize_withContext(GFSize size, OBObject* context);

    static void obRegister(OBRegistry&);

protected:
    // Lets the base class reach the protected constructor and the private members, which outside
    // code cannot use.
    friend class UXViewController;
    // Applies just the field defaults below, so the document root is still null and the state is
    // kStateMade. The object is not ready until the private init method has run, which is why
    // outside code goes through the static maker.
    HXWVynExpandedViewController() = default;

private:
    void initWithDocumentRoot_expandableRep_delegate(OBObject* documentRoot, OBObject* expandableRep, OBObject* delegate);
    // Carries a flag that the public dismiss methods lack, telling a dismissal that follows a
    // completed free transform from an ordinary one.
    void p_dismissExpandedAnimatedWithCompletionBlock_freeTransformDidEnd(std::function<void()> completion, bool didEnd);
    void p_cleanup();
    void p_endRunningAnimation();
    void p_setOnCanvasRepShadowLayerHidden(bool hidden);
    void p_setAdornmentsVisible(bool visible, bool forced);
    void p_reevaluateWhitePoint();
    void p_leaveParent();
    void _dismissWillReplaceContentWithFlush(bool flush);
    void _dismissReplaceContent();
    void p_checkContentsRep();
    RVDInteractiveCanvasController* sourceICC() const;
    RVDInteractiveCanvasController* targetICC() const;
    RVDInteractiveCanvasController* pageICC() const;
    RVDRep* repInCanvas(RVDInteractiveCanvasController* icc, OBObject* info, bool make) const;
    UXView* rootSuperview() const;
    bool isHeightCompact() const;
    void p_resetNonContiguousZoom();
    void p_setClipping(bool clips);
    void p_setPanelFrameAnimationDisabled(bool disabled);
    void p_restoreScrimAndTransform();

    Ref<OBObject> mContentsRep;
    bool mControlsVisibleBeforeTransform = false;
    bool mSingleTapPossible = false;
    bool _allowZoom = false;
    bool _disablePanelAnimation = false;
    bool _isDismissing = false;
    bool _wantsStatusBarVisible = false;
    bool _wasTornDown = false;
    // Separate from the in-flight flag below: one records an outcome, the other whether a
    // transform is running. With both false, no transform is under way and none is marked as
    // cancelled.
    bool _freeTransformWasCancelled = false;
    bool _freeTransformInFlight = false;
    int32_t _expandedRepControllerState = kStateMade;
    // Weak so that a delegate which owns this controller does not form a retain cycle with it.
    Weak<OBObject> _delegate;
    // Strong, so the document root lives at least as long as this controller holds it.
    Ref<OBObject> mDocumentRoot;
    Weak<OBObject> _statusBarOwner;
    Ref<RVDInteractiveCanvasController> _icc;
    Ref<RVDVynCanvasViewController> _cvc;
    Ref<HXWAdornmentController> _adornmentController;
    Ref<RVKScrollView> _scrollView;
    Ref<OBObject> _drawableToPresent;
    double _originalViewScale = 1.0;
    // Does not keep the layer alive by itself; the strong field below does. Once that is cleared
    // and the layer has left its tree, this can become null.
    Weak<UXLayer> _rotationScrim;
    Ref<UXLayer> _heldRotationScrim;  // the scrim is in the root view's layer; held here until it is taken out
    Ref<HXWFreeTransformGestureRecognizer> _transformGR;
    Ref<HXWFreeTransformController> _ftc;
    Ref<OBObject> _expandedRotationAnimationController;
    // Stays the zero rectangle until a rotation stores a frame, so do not take zero for a real
    // view frame.
    GFRect _preRotateViewFrame = GFRectZero;

    // Weak because the page can drop its rep while the expanded view is still up. Lock it and test
    // for null at each use.
    Weak<OBObject> _expandableRep;       // the rep on the page
    // The strong reference keeps the animation controller alive for its run. Clear it when the run
    // ends, since this class is also an animation observer and the two could otherwise keep each
    // other alive.
    Ref<OBObject> _runningAnimation;     // the animation controller of a run under way
    // Holds one block, so assigning a second replaces the first without calling it. Test it before
    // calling, because invoking an empty std::function throws, and move it out first, as the block
    // may release this controller.
    std::function<void()> _dismissCompletion;
    int _whitePointReevaluations = 0;
};
