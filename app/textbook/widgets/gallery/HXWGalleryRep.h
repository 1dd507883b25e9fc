#pragma once
// The rep of a gallery widget. It wires the layout's controls to live
// sub-canvases (the paged stage and thumbnail strip, the zoomable pages when
// expanded) and controls (page dots, thumbnail buttons), pages the stage on a
// swipe, a thumbnail, a dot or the next and previous commands, keeps stage,
// strip, dots and caption in step, rings the current thumbnail, and on the
// page opens the gallery expanded on a press. Expanded, it answers the
// expanded view: panels, double-tap zoom, resizing and rotation.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <optional>
#include <vector>

class GFColor;
class GFPath;
class HXWGalleryInfo;
class HXWGalleryItem;
class HXWGalleryLayout;
class HXWImageCropAnimationController;
class HXWPagedCanvasController;
class HXWPressableRepGestureTargetHandler;
class HXWZoomableCanvasController;
class RVDLayoutGeometry;
class RVDRep;
class RVKScrollView;
class RVUImage;
class UXLayer;
class UXShapeLayer;

class HXWGalleryRep : public HXContainerRep,
                      public HXWPressableRep,
                      public HXWExpandableRep,
                      public HXWExpandedRep,
                      public RVDGestureTarget {
public:
    static constexpr double kHighlightRingWidth = 4;
    static constexpr double kPageDotDiameter = 7;
    static constexpr double kPageDotSpacing = 9;
    static constexpr double kPhoneDoubleTapScale = 1.0;
    static constexpr double kDoubleTapScale = 1.5;
    static constexpr double kMaxPinchScale = 1.5;

    // Double-tap zoom, on plain numbers: the scale a tap at scale s goes to, for an item whose fit is m.
    static double doubleTapTargetScale(double current, double minimum, bool phone);
    // The content offset that puts the tapped stage point p (at scale s, offset o) in the middle of the view.
    static GFPoint doubleTapContentOffset(GFPoint p, double current, GFPoint offset, GFSize bounds, double target);
    // The item's page crop in unit coordinates of its image.
    static GFRect contentsRectForCrop(GFRect crop, GFSize natural);
    // The shadow's transform (about its centre) that carries the source crop of a layer of the size onto the
    // target crop, both in unit coordinates.
    static GFAffineTransform cropShadowTransform(GFRect source, GFRect target, GFSize bounds);

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWGalleryRep() override;

    HXWGalleryLayout* galleryLayout() const;
    HXWGalleryInfo* galleryInfo() const;
    HXWPagedCanvasController* stageCanvasController() const noexcept { return _stageCanvasController.get(); }
    HXWPagedCanvasController* thumbnailTrackCanvasController() const noexcept { return _thumbnailTrackCanvasController.get(); }
    UXShapeLayer* thumbnailHighlightLayer() const noexcept { return _thumbnailHighlightLayer.get(); }
    HXWGalleryItem* currentItem() const;  // the item at the stage's page
    uint64_t currentPage() const;         // the pending page, else the item dots' page

    // Control hosting.
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);
    bool control_isInteractionEnabledForRep(OBObject* control, OBObject* rep);

    // Paged-canvas delegate.
    uint64_t pageCountForPagedCanvasController(OBObject* controller);
    std::vector<Ref<OBObject>> pagedCanvasController_infosToDisplayForPageRange(OBObject* controller, OBRange range);
    OBObject* pagedCanvasController_geometryProviderForLayout(OBObject* controller, OBObject* layout);
    void pagedCanvasController_didScrollToPageIndex(OBObject* controller, uint64_t page);
    void pagedCanvasController_mostVisiblePageChangedToPageIndex(OBObject* controller, uint64_t page);
    Ref<OBObject> pagedCanvasController_primaryTargetForGesture(OBObject* controller, OBObject* gesture);
    void pagedCanvasController_customizeLayerHost(OBObject* controller, OBObject* layerHost);
    bool hostCanvasScrolling(OBObject*) const;
    double pagedCanvasControllerContentsScale(OBObject*) const;
    std::vector<uint64_t> pagedCanvasController_renderedPageIndexSetFromReps(OBObject* controller,
                                                                             const std::vector<Ref<OBObject>>& reps);
    bool pagedCanvasControllerRestrictVisibleToRenderedContent(OBObject* controller) const;
    double pagedCanvasControllerVerticalOverflow(OBObject* controller) const;
    bool notExpanded(OBObject*, OBObject*) const;
    // The sub-canvas's frame on the host canvas's pixel grid; the scale follows the rounded width.
    double pagedCanvasController_adjustScale_andFrame(OBObject* controller, double scale, GFRect* frame) const;

    // The host page scrolls: a stage with rounded corners is drawn as one picture meanwhile.
    void viewScrollWillChange();
    void viewScrollingEnded();
    // The engine hands this rep the state of another of the same gallery (page and expanded view).
    void willReplaceContentsFromRep(RVDRep* rep);
    void replaceContentsFromRep(RVDRep* rep);
    bool never(OBObject*) const { return false; }

    // Page dots.
    void pageControl_didChangeInteractivelyFromPageIndex_toPageIndex(OBObject* control, uint64_t from, uint64_t to);
    Ref<UXLayer> pageControl_layerForState_pageIndex(OBObject* control, int64_t state, uint64_t page);
    Ref<UXLayer> pageControl_layerForState(OBObject* control, int64_t state) { return pageControl_layerForState_pageIndex(control, state, 0); }
    // The dots' label, when they show as text: in the caption's font and colour.
    Ref<OBObject> pageControlCreateFont(OBObject* control) const;
    Ref<GFColor> pageControlTextColor(OBObject* control) const;

    // Thumbnail buttons.
    void buttonControlWasPressed(OBObject* button);
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted);
    bool buttonControlAdjustImageWhenHighlighted(OBObject*) const { return true; }
    void buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer);
    Ref<RVUImage> thumbnailImageForItemIndex(uint64_t index);  // cached
    void buttonControlInteractionWillStart(OBObject* button);
    void buttonControlInteractionDidEnd(OBObject* button);

    // Paging.
    void p_goToPage(uint64_t page);  // "p_goToPage:"
    void showPageAtOnce(uint64_t page);  // without animation; the pending page until the stage exists
    bool handleNavigateNextCommand();
    bool handleNavigatePreviousCommand();

    // Pressable rep.
    UXLayer* pressableAnimationLayer() override;
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    int64_t pressableAction() const { return 2; }  // open expanded
    bool wantsPressAnimation() override;
    // A press that became a swipe of the stage opens nothing.
    bool wantsPressAction() override { return !stageMovedSincePress(); }
    bool shouldRecognizePressOnRep(OBObject*) override { return true; }
    bool handlingPress() override { return _handlingPress; }
    bool widgetInteractionAllowOnPageForCompact() const { return true; }  // "widgetInteractionAllowOnPageForCompact"
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    HXWPressableRepGestureTargetHandler* pressableHandler() const noexcept { return _pressableHandler.get(); }

    // Gesture target.
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    // Free transform: a pinch lifts the current picture off the page into the expanded view, or back.
    OBObject* freeTransformController() const;  // the handler's, while the pinch is this rep's
    bool isFreeTransformInProgress() const;
    bool isExpandedPresentation() const;  // "isExpanded"
    void freeTransformWillBegin();
    void freeTransformDidEnd();
    bool freeTransformUseTracedShadowPath() const;
    GFRect rectForCompletion() const;
    OBObject* shadowPath() const;
    // Animation source and destination.
    UXLayer* animationLayer() const;
    UXLayer* shadowAnimationLayer() const;
    GFAffineTransform freeTransform() const;
    UXLayer* targetLayer() const;
    GFRect ftcTargetFrame() const;
    GFAffineTransform shadowAnimationLayerDestinationTransform_uniformTargetScale(OBObject* destination, double scale) const;
    bool no(OBObject*) const { return false; }
    // Animation observer: the crop window between the page's crop and the whole picture.
    void animationControllerSetupTarget(OBObject* controller);
    void animationControllerTeardownTarget(OBObject* controller);
    void animationControllerDidAddContentAnimations_uniformTargetScale(OBObject* controller, double scale);
    HXWImageCropAnimationController* imageCropAnimationController() const noexcept { return _imageCropAnimationController.get(); }
    // The image rep of an item: the stage's, else (zoomed) its zoomable page's.
    RVDRep* imageRepForItemIndex(uint64_t item) const;
    RVDRep* currentImageRep() const;
    // "p_updateToPageIndex:usingCachedImagedFromRep:": shows the page at once, reusing the other rep's decoded picture.
    void p_updateToPageIndex_usingCachedImagedFromRep(uint64_t page, OBObject* other);

    // Expandable rep.
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* hostICC() const override;
    OBObject* animationController() override;
    OBObject* freeTransformableHandler() override { return _freeTransformableHandler.get(); }
    bool expandableShouldPreloadExpanded() override { return true; }
    void animationControllerDidPresent(OBObject*) { _animationController = nullptr; }

    // Expanded rep.
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    void expandedWillPresentWithController(OBObject* controller);
    void didPresentExpanded();
    void didPresentExpandedPostCommit() { updateUserInteraction(); }
    int64_t expandedState() const;  // the expanded view's state; 0 without one
    bool isExpanding() const { return expandedState() == 1; }
    OBObject* expandedLayoutGeometryProvider() const;
    bool expandedHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedAdditionalChildLayoutsForPanel(int64_t panel);
    Ref<OBObject> expandedPanel_primaryTargetForGesture(int64_t panel, OBObject* gesture);  // panel 1 toggles the caption
    // A resize of the expanded widget keeps the zoom in proportion: twice the size, twice the zoom, within the limits.
    void expandedWillStartWidgetLayoutFrameResize(GFRect frame);
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect from, GFRect to) override;
    void expandedDidEndWidgetLayoutFrameResize();
    // A rotation controller for the size change under way, kept until the next.
    OBObject* expandedRotationAnimationController();
    static double resizedViewScale(double scale, GFSize from, GFSize to, double minimum);
    bool expandedShouldCombineBottomAndControlPanels() const { return true; }
    int64_t expandedAppearance() const { return 0; }
    int64_t expandedAppearanceForPanel(int64_t) const { return 0; }
    // The panels' measures: the strip and its dots centred and sized by the panel, the caption between the
    // thumbnail row's edges, padding after the caption larger off a phone.
    Ref<RVDLayoutGeometry> expandedLayoutGeometryForLayout_inPanel_withWidth_insets(OBObject* layout, int64_t panel, double width,
                                                                                    GFEdgeInsets insets) const;
    int64_t expandedAlignmentForLayout_inPanel(OBObject* layout, int64_t panel) const;
    GFEdgeInsets expandedStackedControlContainerInsetsForPanel_withDefault(int64_t panel, GFEdgeInsets insets) const;
    double expandedMinHeightForPanel_withDefault(int64_t panel, double height) const;
    double expandedLeftRightInsetForTextLayout_inPanel(OBObject* layout, int64_t panel) const;
    double expandedVerticalPaddingAfterForLayout_inPanel(OBObject* layout, int64_t panel) const;
    bool expandedIsRelatedCanvasScrolling() const;
    OBObject* expandedZoomableInteractiveCanvasController() const;
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject* layout, int64_t panel, int64_t lines) const;
    void toggleCaption();
    bool panelDescriptionExpanded() const noexcept { return _panelDescriptionExpanded; }
    bool expandedContentAllowDoubleTapZoom() const;
    void expandedContentHandleDoubleTapZoomDirectlyAtPoint(GFPoint point);
    bool expandedAllowFreeTransform() const;
    bool meetsStageDimensionRequirementForExpanded() const;
    GFRect contentsRectForItem(const HXWGalleryItem* item) const;  // (0, 0, 1, 1) expanded or for none

    // Zoomable-canvas delegate.
    GFSize sizeOfCanvasForZoomableCanvasController(OBObject* controller) const;
    std::vector<Ref<OBObject>> zoomableCanvasController_infosToDisplayForViewport(OBObject* controller, GFRect viewport) const;
    OBObject* zoomableCanvasController_geometryProviderForLayout(OBObject*, OBObject*) const;
    // Gestures on an item's picture are the rep's; the picture is drawn at the rep's canvas's scale.
    Ref<OBObject> zoomableCanvasController_primaryTargetForGesture(OBObject*, OBObject*) { return Ref<OBObject>(this); }
    double zoomableCanvasControllerContentsScale(OBObject* controller) const { return pagedCanvasControllerContentsScale(controller); }
    void zoomableCanvasControllerCustomizeLayerHost(OBObject* controller);
    HXWZoomableCanvasController* zoomableCanvasControllerForItemIndex(uint64_t item) const;
    // The item's zoom limits; forced, its view scale goes to the minimum too.
    void setZoomLimitsForItemIndex(uint64_t item, bool force);
    void resetZoomOfOtherItems(uint64_t current);
    // While the view turns only the current picture shows, so the others cannot swing into view.
    void setOtherItemsHidden(uint64_t current, bool hidden);
    void relayStrip();  // the strip's pages and buttons laid out again at its new width
    void relayStage();  // expanded, the zoomable pages laid out again at the stage's new size
    void letPinchLiftBeforeZoom(RVKScrollView* scroll);
    void letPinchesLiftBeforeZoom();

    static void obRegister(OBRegistry&);

private:
    void impl_p_goToPage(uint64_t page);
    HXWGalleryRep() = default;
    void setUp();
    bool isStage(const OBObject* controller) const { return controller && controller == (OBObject*)_stageCanvasController.get(); }
    bool isStrip(const OBObject* controller) const {
        return controller && controller == (OBObject*)_thumbnailTrackCanvasController.get();
    }
    uint64_t stagePage() const;
    bool isPhone() const;
    bool isCurrentCaption(const OBObject* layout) const;
    HXWGalleryRep* sourceGalleryRep() const;  // the page's gallery rep while this one is presented expanded
    void relaxMinimizedInfoChangeOnNextFrame();
    GFPoint stageOffset() const;
    // The page canvas's press where the stage has a press of its own: the stage's takes it, beside its pan.
    bool isHostPressOverOwnStagePress(RVDGesture* gesture) const;
    bool isOwnStagePress(RVDGesture* gesture) const;
    bool stageMovedSincePress() const;
    void invalidateBottomPanel();
    void moveStripToItem(uint64_t item);
    void redrawStrip();
    void updateUserInteraction();
    void updateStageCornerRadius();
    double ringWidth() const;
    void placeRing(UXLayer* thumbnail);
    void setUpFreeTransform();
    bool isFreeTransformGesture(RVDGesture* gesture) const;
    void setUpCropAnimationWithDestination(HXWGalleryRep* destination);
    void tearDownCropAnimation();

    Ref<UXShapeLayer> _thumbnailHighlightLayer;
    bool _handlingPress = false;
    bool _panelDescriptionExpanded = false;
    GFPoint _pressStartOffset{0, 0};
    double _resizeOriginalViewScale = 1;
    GFRect _resizeOriginalLayoutFrame = GFRectZero;
    uint64_t _pendingPage = OBNotFound;
    Ref<OBObject> _animationController;
    Ref<OBObject> _freeTransformableHandler;
    Ref<HXWImageCropAnimationController> _imageCropAnimationController;
    mutable Ref<GFPath> _shadowPath;  // the last one asked for, alive while the asker reads it
    Ref<HXWPagedCanvasController> _stageCanvasController;
    Ref<HXWPagedCanvasController> _thumbnailTrackCanvasController;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    Weak<OBObject> _expandedRepController;
    Ref<OBObject> _rotationController;
    std::vector<std::optional<Ref<RVUImage>>> _thumbnailImages;
    std::vector<Weak<HXWZoomableCanvasController>> _zoomableCanvasControllers;
};
