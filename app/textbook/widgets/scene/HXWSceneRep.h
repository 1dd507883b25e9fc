#pragma once
// The rep of a 3-D scene widget. It owns the scene controller: on the page it
// loads in the background (at once in flow mode), shows the poster meanwhile,
// builds and places the live view on the next rebuild of the reps while it is
// on screen and the page is still, and pauses the idle animation while the
// page scrolls, transforms or hands the screen to the glossary or the notes.
// Expanded, the same controller (view, camera and loaded scene) moves to the
// expanded rep and back, so nothing is loaded twice
// (HXWSceneRepExpanded.cpp: the expanded view's questions, the expand and
// collapse animation, the crop window and rotations). Main thread only.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"
#include "app/textbook/widgets/scene/HXWSceneControllerDelegate.h"

#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureHitTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

#include <vector>

class GFPath;
class HXWImageCropAnimationController;
class HXWPressableRepGestureTargetHandler;
class HXWSceneController;
class HXWSceneInfo;
class HXWSceneLayout;
class OBNotification;
class OBRegistry;
class RVDInteractiveCanvasController;
class UXView;

class HXWSceneRep : public RVDRep,
                    public RVDGestureTarget,
                    public HXWPressableRep,
                    public HXWExpandableRep,
                    public HXWExpandedRep,
                    public HXWSceneControllerDelegate {
public:
    static constexpr GFFloat kExpandMaxWidth = 960;
    static constexpr GFFloat kExpandMaxHeight = 660;
    static constexpr double kShadowFadeOutDurationScale = 1;
    static constexpr double kShadowTransformDurationScale = 0.5;
    static constexpr double kCropDurationScale = 0.5;

    // The geometry, on plain numbers.
    // A stage narrower than 960 or lower than 660 may open expanded.
    static bool stageSizeMeetsExpandedRequirement(GFSize size);
    // The part (unit coordinates) of a layer of the size that a picture of the given size shows when fitted
    // into it; the whole when filling.
    static GFRect contentsRectForSize_inLayerSize_shouldFill(GFSize size, GFSize layerSize, bool fill);
    // The shadow's transform carrying the source contents rectangle onto the target one, both scaled to the bounds.
    static GFAffineTransform shadowTransformFromContentsRect_toContentsRect_inBounds(GFRect from, GFRect to, GFSize bounds);
    // "scaleForCenteredAutoRotateFromSize:toSize:" for a camera whose vertical field of view is fixed or not.
    static double autoRotateScale(GFSize from, GFSize to, bool yFovFixed);
    // The controller's frame widened (fixed vertical field) or heightened (else) for the new size, about its centre.
    static GFRect rotationFrame(GFRect frame, GFSize from, GFSize to, bool yFovFixed);

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWSceneRep() override;

    HXWSceneLayout* sceneLayout() const;
    HXWSceneInfo* sceneInfo() const;
    RVDInteractiveCanvasController* interactiveCanvasController() const;
    OBObject* widgetHost() const;
    HXWSceneController* sceneController() const noexcept { return _sceneController.get(); }
    bool loanedSceneController() const noexcept { return _loanedSceneController; }
    bool sceneTransferHappened() const noexcept { return _sceneTransferHappened; }
    bool isCurrentlyScrolling() const noexcept { return _isCurrentlyScrolling; }
    bool animating() const noexcept { return _animating; }
    bool isExpanded() const;
    bool widgetInteractionDisabledOnPage() const;
    // "p_setupSceneControllerIfNecessary:", dispatched: the accessibility layer follows it.
    void p_setupSceneControllerIfNecessary(bool inFlowMode);
    GFRect p_scaledViewFrameOnCanvas() const;
    void p_updateInteractiveMode();

    // Scene controller delegate.
    OBObject* documentRootForSceneController(OBObject* controller) override;
    Ref<RVUColor> backgroundColorForSceneController(OBObject* controller) override;
    UXLayer* placeholderLayerForSceneController(OBObject* controller) override;
    double screenScaleForSceneController(OBObject* controller) override;
    void handleSingleTapInSceneForSceneController(OBObject* controller) override;
    void sceneDidLoadForSceneController(OBObject* controller) override;
    bool sceneControllerShouldAllowPinchZoom(OBObject*) override { return false; }
    bool sceneControllerShouldAllowCrossfade(OBObject*) override { return !_sceneTransferHappened; }
    bool sceneControllerShouldAllowIdleAnimation(OBObject*) override { return !widgetInteractionDisabledOnPage(); }

    // Container of the poster's rep.
    OBObject* containerInfo() const { return nullptr; }
    bool canSelectChildRep(OBObject*) const { return false; }
    void selectChildRep(OBObject*) {}
    bool containerManagesChildView() const { return true; }
    void willAddChildView_toView(UXView* child, UXView* view);

    // Views and canvas events.
    void addChildViewsToArray(std::vector<Ref<UXView>>* views);  // "addChildViewsToArray:"
    void didAddChildView(UXView* view);                          // "didAddChildView:"
    void willRemoveChildView(UXView* view);                      // "willRemoveChildView:"
    void viewScrollWillChange();
    void viewScrollingEnded();
    void canvasDidBeginFreeTransform();
    void canvasDidEndFreeTransform();
    void handleNotificationVantageWillChange(OBNotification*) {}
    void handleNotificationVantageDidChange(OBNotification* note);

    // Press and gestures.
    UXLayer* p_sceneContentLayer();
    UXLayer* pressableAnimationLayer() override { return p_sceneContentLayer(); }
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override { return pressableAction() != 0; }
    bool wantsPressAction() override;
    bool shouldRecognizePressOnRep(OBObject* rep) override { return rep == static_cast<OBObject*>(this); }
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    int64_t pressableAction();
    bool widgetInteractionAllowOnPageForCompact() const { return true; }
    HXWPressableRepGestureTargetHandler* pressableHandler() const noexcept { return _pressableHandler.get(); }
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    // Expanded presentation (HXWSceneRepExpanded.cpp).
    bool meetsStageDimensionRequirementForExpanded() const;
    OBObject* hostICC() const override;
    OBObject* expandedContentDrawableToPresent() override;
    bool expandedHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override;
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect from, GFRect to) override;
    double expandedContentMinimumZoomScale() const;
    double expandedContentMaximumZoomScale() const { return expandedContentMinimumZoomScale(); }
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    void expandedWillPresentWithController(OBObject* controller);
    void expandedDidAppearPreAnimation();
    void didPresentExpanded();
    void expandableExpandedPresentationDidEnd() override { p_updateInteractiveMode(); }
    OBObject* animationController() override;
    OBObject* freeTransformableHandler() override { return _freeTransformableHandler.get(); }
    void animationControllerWillPresent(OBObject*) { _animating = true; }
    void animationControllerDidPresent(OBObject*);
    void animationControllerSetupTarget(OBObject* controller);
    void animationControllerTeardownTarget(OBObject* controller);
    void animationControllerDidAddContentAnimations_uniformTargetScale(OBObject* controller, double scale);
    UXLayer* animationLayer() const;
    UXLayer* shadowAnimationLayer() const;
    GFAffineTransform shadowAnimationLayerDestinationTransform_uniformTargetScale(OBObject* destination, double scale) const;
    GFAffineTransform freeTransform() const;
    UXLayer* targetLayer();
    GFRect ftcTargetFrame() const;
    GFRect targetFrameForSource(OBObject* source);
    void reparentAnimationLayerIfBackedByView(OBObject*);
    void reparentTargetLayerIfBackedByView(OBObject* controller);
    OBObject* shadowPath() const;
    bool isFreeTransformInProgress() const;
    GFRect rectForCompletion() const;
    void freeTransformWillBegin();
    void freeTransformDidEnd();
    // "replaceContentsFromRep:", dispatched: the controller moves from the other scene rep to this one.
    void replaceContentsFromRep(RVDRep* rep);
    void impl_replaceContentsFromRep(RVDRep* rep);
    OBObject* expandedRotationAnimationController() { return this; }
    int64_t autoRotationMode() const { return 3; }
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) const;
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) const { return {0, 0}; }
    void expandedWillRotateTransitionFromSize_toSize(GFSize from, GFSize to);
    void expandedDidRotateTransitionToSize(GFSize size);
    GFSize p_targetExpandedSize() const;
    HXWImageCropAnimationController* imageCropAnimationController() const noexcept { return _imageCropAnimationController.get(); }
    void p_reparentSceneView();
    void p_setupImageCropAnimationControllerWithDestinationRep(HXWSceneRep* destination);
    GFRect p_contentsRectForDestination_shouldFill(GFSize size, bool fill);

    static void obRegister(OBRegistry&);

private:
    HXWSceneRep() = default;
    void setUp();
    void impl_p_setupSceneControllerIfNecessary(bool inFlowMode);
    void impl_willBeRemoved();
    void impl_viewScaleDidChange() { p_updateInteractiveMode(); }
    void impl_updateChildrenFromLayout();
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting() { return childReps(); }
    RVDRep* hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const RVDHitTest& test);
    bool pageScrolling() const;
    void invalidateReps();
    void invalidateLayers();
    OBObject* freeTransformController() const;
    HXWSceneRep* animationDestination() const;
    void tearDownCropController();
    static void registerExpanded(OBRegistry& r);

    bool _handlingPress = false;
    bool _animating = false;
    bool _loanedSceneController = false;
    bool _sceneTransferHappened = false;
    bool _sceneDidReceiveRotationLayoutDuringFreeTransform = false;
    bool _isCurrentlyScrolling = false;
    bool _inFlowMode = false;
    Ref<OBObject> _animationController;
    Ref<OBObject> _freeTransformableHandler;
    Ref<HXWSceneController> _sceneController;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    Ref<HXWImageCropAnimationController> _imageCropAnimationController;
    mutable Ref<GFPath> _shadowPath;  // the last one asked for, alive while the asker reads it
    Weak<OBObject> _expandedRepController;
};
