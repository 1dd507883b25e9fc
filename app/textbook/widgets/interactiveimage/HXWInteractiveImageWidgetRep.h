#pragma once
// Shows and runs one interactive image: the stage is an overlayable zoomable
// canvas of the layout's stage frame, the picture on its content canvas and
// the placards and sidebar on its overlay canvas. It moves the stage from
// viewport to viewport in one animated change of zoom and offset, keeps the
// placards, sidebar and transport strip in step, works out the insets that let
// the reader pan a zoomed viewport, fills and borders the stage and takes taps
// (one on the stage on the page goes back to viewport 0). Expanded, it answers
// the expanded view and hands its viewport over to the page rep and back
// (HXWInteractiveImageWidgetRepExpanded.cpp). Main thread only.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetController.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

class GFPath;
class HXWImageCropAnimationController;
class HXWInteractiveImageCalloutInfo;
class HXWInteractiveImageCalloutRep;
class HXWInteractiveImageSidebarRep;
class HXWInteractiveImageWidgetInfo;
class HXWInteractiveImageWidgetLayout;
class HXWOverlayableZoomableCanvasController;
class HXWPressableRepGestureTargetHandler;
class RVDLayoutGeometry;
class RVDRep;
class UXView;
class UXViewController;

class HXWInteractiveImageWidgetRep : public HXContainerRep,
                                     public RVDGestureTarget,
                                     public HXWPressableRep,
                                     public HXWExpandableRep,
                                     public HXWExpandedRep,
                                     public HXWInteractiveImageWidgetControllerDelegate {
public:
    static constexpr double kZoomDuration = 0.5;
    static constexpr double kCalloutMargin = 30;

    ~HXWInteractiveImageWidgetRep() override;

    HXWInteractiveImageWidgetLayout* widgetLayout() const;
    HXWInteractiveImageWidgetInfo* widgetInfo() const;
    HXWOverlayableZoomableCanvasController* stageCanvasController() const noexcept { return _stageCanvasController.get(); }
    HXWInteractiveImageWidgetController* controller() const noexcept { return _controller.get(); }
    UXLayer* stageBackgroundLayer() const noexcept { return _stageBackgroundLayer.get(); }
    Ref<GFColor> borderColor() const { return _borderColor; }

    uint64_t viewportIndex() const;                           // "viewportIndex"
    uint64_t selectedCalloutIndex() const;                    // "selectedCalloutIndex"
    HXWInteractiveImageCalloutInfo* calloutInfoForDisplay() const;  // "calloutInfoForDisplay"
    bool animatingCallouts() const noexcept { return _animatingCallouts; }
    double zoomDuration() const;                              // "zoomDuration"
    double rotationDuration() const noexcept { return _rotationDuration; }
    void setRotationDuration(double duration) { _rotationDuration = std::isfinite(duration) && duration > 0 ? duration : 0; }
    double baseViewScale() const;                             // "baseViewScale"
    GFPoint contentOffset() const;                            // "contentOffset": client-scaled
    void setViewScale_contentOffset_animated_completion(double scale, GFPoint offset, bool animated, std::function<void(bool)> completion);
    void updateDiagramAnimated(bool animated);                // "updateDiagramAnimated:"
    void applyScrollingPolicy();                              // "applyScrollingPolicy"
    void setCalloutsVisible_animated(bool visible, bool animated);  // "setCalloutsVisible:animated:"
    void widgetInteractionModeChanged() { setUserInteractionEnabled(true); }  // "widgetInteractionModeChanged"
    // The placards' questions (their rep asks by name).
    GFPoint interactiveImageCallout_convertContentPointToUnscaledOverlayPoint(OBObject*, GFPoint p) const {
        return convertContentPointToUnscaledOverlayPoint(p);
    }
    bool interactiveImageCalloutIsAnimating(OBObject*) const { return _animatingCallouts; }
    double interactiveImageCalloutZoomAnimationDuration(OBObject*) const { return zoomDuration(); }
    bool interactiveImageCalloutIsScrollViewDragging(OBObject*) const;
    HXWInteractiveImageSidebarRep* sidebarRep() const;       // on the overlay canvas, once it has shown
    // "calloutReps": the placards' reps the overlay canvas has made, in the layout's reading order.
    std::vector<HXWInteractiveImageCalloutRep*> calloutReps() const;
    // The sidebar rep's questions: expanded, the zoom's duration, and the duration of the move being set up.
    bool interactiveImageSidebarIsExpanded(OBObject*) const { return isExpanded(); }
    double interactiveImageSidebarAnimationDuration(OBObject*) const { return zoomDuration(); }
    double interactiveImageSidebarCurrentAnimationDuration(OBObject*) const { return _animatingCallouts ? zoomDuration() : 0; }
    GFPoint convertContentPointToUnscaledOverlayPoint(GFPoint p) const;  // "convertContentPointToUnscaledOverlayPoint:"
    // "interactiveImageCalloutPressed:": a placard's rep opens its callout, or the whole picture when it is shown.
    void interactiveImageCalloutPressed(OBObject* calloutRep);
    // "p_widgetInteractionDisabledOnPage": the page's press handler says the reader may not use the widget where
    // it stands (no handler: the reader may).
    bool p_widgetInteractionDisabledOnPage() const;

    // Press-to-expand, while the page's widgets are not interactive: the handler exists only on a canvas whose
    // controller gives a press handler, and the press expands the widget (action 2).
    HXWPressableRepGestureTargetHandler* pressableHandler() const noexcept { return _pressableHandler.get(); }
    bool shouldRecognizePressOnRep(OBObject*) override { return !isExpanded(); }
    UXLayer* pressableAnimationLayer() override;
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override { return p_widgetInteractionDisabledOnPage(); }
    bool wantsPressAction() override;
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    int64_t pressableAction() const { return 2; }
    GFRect pressableNaturalBounds() const;
    void handleNavigateNextCommand();                         // "handleNavigateNextCommand"
    void handleNavigatePreviousCommand();                     // "handleNavigatePreviousCommand"
    void handleNavigateCommandWithNumber(uint64_t number);    // "handleNavigateCommandWithNumber:"
    // "p_insetsWithViewScale:viewportBounds:": how far the stage may pan past the picture at the scale.
    GFEdgeInsets p_insetsWithViewScale_viewportBounds(double scale, GFRect viewport) const;

    // HXWInteractiveImageWidgetControllerDelegate.
    bool userInteractionEnabled() override { return _userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) override;
    void selectedCalloutIndexUpdatedAnimated(bool animated) override;  // the caption panel follows
    void changeToViewport_previousCalloutIndex_contentOffset_animated(uint64_t viewport, uint64_t previous, GFPoint offset,
                                                                    bool animated) override;

    // Gestures.
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    // The stage's questions.
    OBObject* documentRootForOverlayableZoomableCanvasController(OBObject* stage);
    GFSize sizeOfContentCanvasForOverlayableZoomableCanvasController(OBObject* stage);
    std::vector<Ref<OBObject>> overlayableZoomableCanvasController_infosToDisplayForContentViewport(OBObject* stage, GFRect viewport);
    std::vector<Ref<OBObject>> infosToDisplayForContainerInOverlayableZoomableCanvasController(OBObject* stage);
    OBObject* overlayableZoomableCanvasController_geometryProviderForLayout(OBObject* stage, OBObject* layout);
    GFRect overlayableZoomableCanvasController_expandBoundsForHitTesting(OBObject*, GFRect bounds) { return bounds; }
    GFEdgeInsets overlayableZoomableCanvasController_contentInsetsForViewScale_viewportBounds(OBObject* stage, double scale, GFRect viewport);
    Ref<OBObject> overlayableZoomableCanvasController_primaryTargetForGesture(OBObject* stage, OBObject* gesture);
    bool onPage(OBObject*) { return !isExpanded(); }
    bool onPageForScrollView(OBObject*, OBObject*) { return !isExpanded(); }
    bool no(OBObject*, OBObject*) { return false; }
    bool overlayableZoomableCanvasControllerDeferViewCreation(OBObject* stage);
    // "additionalGestureTargetsForZoomableCanvasController:gesture:": the page's own extra targets, from its canvas's
    // delegate when it gives any.
    std::vector<Ref<OBObject>> additionalGestureTargetsForZoomableCanvasController_gesture(OBObject* stage, OBObject* gesture);
    double overlayableZoomableCanvasControllerContentsScale(OBObject* stage);
    void overlayableZoomableCanvasController_interactiveCanvasControllerDidScroll(OBObject* stage, OBObject* icc);
    void overlayableZoomableCanvasController_didEndZoomingAtScale(OBObject* controller, double scale);

    // The transport strip's rep reports to its host.
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);

    // Child views.
    void addChildViewsToArray(std::vector<Ref<UXView>>* views);                      // "addChildViewsToArray:"
    void addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers);  // "addAlternateLayersForChildViewsToArray:"
    UXViewController* viewControllerForView(UXView* view) const;                     // "viewControllerForView:"
    int64_t positionForChildView(UXView*) const { return 1; }                        // "positionForChildView:"
    void willRemoveChildView(UXView* view);                                          // "willRemoveChildView:"
    void viewScrollWillChange();                                                     // "viewScrollWillChange"
    void viewScrollingEnded();                                                       // "viewScrollingEnded"
    void screenScaleDidChange();                                                     // "screenScaleDidChange"

    // The expanded presentation (HXWInteractiveImageWidgetRepExpanded.cpp): the page rep is the source of the
    // expand animation, a second rep of the same info in expanded mode its destination.
    static constexpr double kExpandedMaxStageWidth = 960;
    static constexpr double kExpandedMaxStageHeight = 660;
    static constexpr double kDescriptionToggleDuration = 0.25;
    static constexpr double kTransportControlsPanelHeight = 31;
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* hostICC() const override;
    OBObject* animationController() override;  // made on first use
    OBObject* freeTransformableHandler() override { return _freeTransformableHandler.get(); }
    bool expandableShouldPreloadExpanded() override { return true; }
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    HXWImageCropAnimationController* imageCropAnimationController() const noexcept { return _imageCropAnimationController.get(); }
    bool calloutsHidden() const noexcept { return _calloutsHidden; }
    bool wantsCachedImage() const noexcept { return _wantsCachedImage; }
    bool useStoredViewportIndex() const noexcept { return _useStoredViewportIndex; }
    uint64_t storedViewportIndex() const noexcept { return _storedViewportIndex; }
    bool panelDescriptionExpanded() const noexcept { return _panelDescriptionExpanded; }
    OBObject* stageBackgroundImage() const noexcept { return _stageBackgroundImage.get(); }
    bool meetsStageDimensionRequirementForExpanded() const;
    static bool stageSizeMeetsExpandedRequirement(GFSize size);
    // Expanded-rep answers.
    bool expandedHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedAdditionalChildLayoutsForPanel(int64_t panel);
    OBObject* expandedLayoutGeometryProvider() const;
    std::vector<std::string> expandedSupportedGestureKinds() const;
    void expandedContentHandleDoubleTapZoomDirectlyAtPoint(GFPoint point);
    bool expandedWantsSingleTapBehavior() const;
    bool expandedPanel_isVisibleWithDefault(int64_t panel, bool fallback) const;
    bool expandedPanelAllowVisible() const;
    double expandedMinHeightForPanel_withDefault(int64_t panel, double fallback) const;
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject* layout, int64_t panel, int64_t fallback) const;
    GFEdgeInsets expandedStackedControlContainerInsetsForPanel_withDefault(int64_t panel, GFEdgeInsets fallback) const;
    Ref<RVDLayoutGeometry> expandedLayoutGeometryForLayout_inPanel_withWidth_insets(OBObject* layout, int64_t panel, double width,
                                                                                    GFEdgeInsets insets) const;
    Ref<OBObject> expandedPanel_primaryTargetForGesture(int64_t panel, OBObject* gesture);  // panel 1 toggles the description
    OBObject* expandedRotationAnimationController();  // a new one for the rotation under way
    void rotationDidEnd(OBObject* rotation);           // its last notice: it is let go
    bool yes() const { return true; }
    bool never(OBObject*) const { return false; }
    int64_t zero() const { return 0; }
    int64_t zeroForPanel(int64_t) const { return 0; }
    void expandedPanel_willAnimateToVisible_duration(int64_t panel, bool visible, double duration);
    void expandedPanel_willChangeToVisible(int64_t panel, bool visible);
    void toggleDescription();
    void calloutHoveringDidChange();  // a placard's hovering changes whether the panels may show
    // Presentation notices.
    void expandedWillPresentWithController(OBObject* controller);
    void animatableDestinationSetupTarget(OBObject* controller);
    void didPresentExpanded();
    void didExitExpanded();
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect from, GFRect to) override;
    // The expanded stage at the layout's new frame: the three canvases laid out, the stage's natural frame, the
    // current viewport's zoom (animated: over the rotation's duration).
    void layOutExpandedStage(bool animated);
    void invalidatePanelChildren(int64_t panel, bool wpAuto);
    void updatePanelVisibility();
    // The expand animation, observed by the page rep.
    void animationControllerSetupTarget(OBObject* controller);
    void animationControllerDidAddContentAnimations_uniformTargetScale(OBObject* controller, double scale);
    void animationControllerDidPresent(OBObject* controller);
    void animationControllerDidPresentPostCommit(OBObject*) { _animationController = nullptr; }
    void animationControllerTeardownTarget(OBObject* controller);
    // Free transform and the animation's source and destination answers.
    bool isFreeTransformInProgress() const;
    GFAffineTransform freeTransform() const;
    UXLayer* animationLayer() const;
    UXLayer* shadowAnimationLayer() const;
    UXLayer* targetLayer() const;
    GFRect ftcTargetFrame() const;
    OBObject* shadowPath() const;
    bool freeTransformUseTracedShadowPath() const;
    GFRect rectForCompletion() const;
    OBObject* styledRep() const;
    void freeTransformWillBegin();
    void freeTransformDidEnd();
    // The shadow's transform during the expand animation, for target scale s: identity without a shadow layer or a
    // crop window. The arithmetic on plain numbers: R0 carried onto R1 about the centre of the bounds, then the
    // free transform's own shadow transform.
    GFAffineTransform shadowAnimationLayerDestinationTransform_uniformTargetScale(OBObject* destination, double scale) const;
    static GFAffineTransform shadowTransformFromRect_toRect_inBounds(GFRect from, GFRect to, GFSize bounds, GFAffineTransform original);
    // Hand-over between the page rep and the expanded rep.
    void willReplaceContentsFromRep(RVDRep* rep);
    void replaceContentsFromRep(RVDRep* rep);
    void overlayableZoomableCanvasController_willLayoutRep(OBObject* stage, OBObject* rep);

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    static void obRegister(OBRegistry&);

private:
    void impl_overlayableZoomableCanvasController_didEndZoomingAtScale(OBObject* controller, double scale);
    HXWInteractiveImageWidgetRep() = default;
    void setUp();
    bool isExpanded() const;
    bool isStage(const OBObject* stage) const;
    GFRect stageFrameInRoot() const;
    double hostViewScale() const;
    void p_setupInitialZoom();
    void p_setupMinimumViewScale();
    void p_setupBorderAndBackground();
    void p_setupPressableHandler();
    bool pressableHandlerTakes(RVDGesture* gesture) const;
    bool freeTransformHandlerTakes(RVDGesture* gesture) const;
    void p_adjustScrollViewContentInsets();
    void p_updateDiagram(double zoom, GFPoint offset, bool animated, std::function<void(bool)> completion);
    void p_updateStageBackground();
    void p_updateStageBackgroundBounds();
    void p_connectTransportControls();
    void impl_updateFromLayout();
    // The expanded half.
    bool stageBackgroundIsTransparent() const;
    RVDRep* backgroundImageRep() const;
    UXLayer* backgroundImageContentsLayer() const;
    GFRect p_backgroundImageContentsRect() const;
    OBObject* freeTransformController() const;
    HXWInteractiveImageWidgetRep* expandedSourceRep() const;  // the page's interactive image rep, while expanded
    int64_t expandedState() const;
    void setRenderingSuppressed(bool suppressed);
    void layOutCanvases();
    void setStageBackgroundLayerHidden(bool hidden);
    GFRect stageBackgroundFrameInImage() const;
    void p_setupImageCropAnimationControllerWithDestinationRep(HXWInteractiveImageWidgetRep* destination);
    void p_teardownImageCropAnimationControllerWithDestinationRep(HXWInteractiveImageWidgetRep* destination);
    void selectViewportAtOnce(uint64_t viewport);
    bool controlPanelHoldsTransportControls() const;
    static void registerExpanded(OBRegistry& r);
    void impl_willBeRemoved();
    void impl_viewScaleDidChange();
    GFRect impl_naturalBoundsForHitTesting();

    Ref<HXWOverlayableZoomableCanvasController> _stageCanvasController;
    Ref<HXWInteractiveImageWidgetController> _controller;
    bool _animatingCallouts = false;
    bool _calloutsHidden = false;
    bool _userInteractionEnabled = true;
    double _rotationDuration = 0;
    Ref<GFColor> _borderColor = GFColor::clear();
    Ref<UXLayer> _stageBackgroundLayer;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    bool _handlingPress = false;
    Weak<OBObject> _expandedRepController;  // the expanded view, valid while it shows this rep
    Ref<OBObject> _animationController;
    Ref<HXWImageCropAnimationController> _imageCropAnimationController;
    mutable Ref<GFPath> _shadowPath;  // the last one asked for, alive while the asker reads it
    Ref<OBObject> _freeTransformableHandler;
    Ref<OBObject> _rotationController;
    Ref<OBObject> _cachedImage;
    Ref<OBObject> _stageBackgroundImage;
    bool _wantsCachedImage = false;
    bool _useStoredViewportIndex = false;
    uint64_t _storedViewportIndex = 0;
    bool _panelDescriptionExpanded = false;
};
