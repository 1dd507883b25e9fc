#pragma once
// The rep of a viewport widget: it hosts the scrollable canvas of its layout's
// control (the inner canvas, sized, padded and fed by the info), draws the
// box's border over it and fades its top and bottom edges through a mask. On a
// page whose widgets take no touches a press opens it expanded, where the
// inner canvas is centred, keeps 20 points of side margin and pinches between
// its fit to the width (at most 1) and 2; there a pinch can carry it back.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

class HXWFreeTransformableRepGestureTargetHandler;
class HXWPressableRepGestureTargetHandler;
class HXWScrollableCanvasController;
class HXWViewportInfo;
class HXWViewportLayout;
class OBRegistry;
class RVDInteractiveCanvasController;
class RVUColor;
class UXLayer;

class HXWViewportRep : public RVDContainerRep,
                       public HXWScrollableCanvasControllerDelegate,
                       public HXWPressableRep,
                       public HXWExpandableRep,
                       public HXWExpandedRep,
                       public RVDGestureTarget {
public:
    static constexpr double kExpandedSideMargin = 20;
    static constexpr double kMaxExpandedViewScale = 2;
    static constexpr double kFadePointsPerScale = 4;

    // The arithmetic, on plain numbers.
    // The fade's height at a view scale: 4 points a unit of scale, to the nearest whole point.
    static double fadeSizeForViewScale(double viewScale);
    // The insets of the inner canvas: the padding at the scale, the sides at least 20 expanded.
    static GFEdgeInsets contentInsets(double padding, double viewScale, bool expanded);
    // Expanded, the fit of the canvas's width into the frame's, never above 1; else the proposed scale.
    static double viewScaleForFrameWidth(double frameWidth, double canvasWidth, double proposed, bool expanded);

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWViewportRep() override;

    HXWViewportLayout* viewportLayout() const;
    HXWViewportInfo* viewportInfo() const;
    HXWScrollableCanvasController* scrollableCanvasController() const noexcept { return _scrollableCanvasController.get(); }
    bool isExpanded() const;
    RVDInteractiveCanvasController* pageController() const;
    OBObject* pageDelegate() const;

    // Container.
    OBObject* containerInfo() const { return nullptr; }
    bool canSelectChildRep(OBObject*) const { return false; }
    void selectChildRep(OBObject*) {}
    void addAdditionalChildLayersToArray(OBObject*) {}

    // Control hosting.
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);

    // The page scrolls: the inner canvas draws as one bitmap meanwhile.
    void viewScrollWillChange();
    void viewScrollingEnded();
    void expandedViewControllerWillPresent(OBObject* controller);

    // Pressable rep.
    HXWPressableRepGestureTargetHandler* pressableHandler();  // made on first use, none without a press handler
    UXLayer* pressableAnimationLayer() override;
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override;
    bool wantsPressAction() override { return true; }
    bool shouldRecognizePressOnRep(OBObject*) override { return !isExpanded(); }
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    int64_t pressableAction() const { return 2; }  // open expanded

    // Gesture target.
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;

    // Free transform.
    bool meetsStageDimensionRequirementForExpanded() const { return true; }
    OBObject* shadowPath() const { return nullptr; }
    bool yes() const { return true; }
    bool no() const { return false; }
    bool isFreeTransformInProgress() const;
    void freeTransformWillBegin();
    void freeTransformDidEnd();
    GFRect rectForCompletion() const;

    // Animation source and destination.
    UXLayer* animationLayer();
    UXLayer* targetLayer();
    UXLayer* shadowAnimationLayer();
    GFAffineTransform freeTransform();
    GFRect ftcTargetFrame();
    bool shouldAnimateTargetLayer(OBObject*) const { return false; }
    bool shouldFadeOutAnimationLayer(OBObject*) const { return false; }
    bool shouldFadeInTargetLayer(OBObject*) const { return true; }
    bool shouldAnimateToFit() const { return isExpanded(); }
    OBObject* animationController() override;
    void animationControllerDidPresent(OBObject*);
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* hostICC() const override;

    // Expanded rep.
    bool canExpand() const { return false; }
    bool expandedHasContentForPanel(int64_t) override { return false; }
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t) override { return {}; }
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) override {}
    OBObject* freeTransformableHandler() override;
    int64_t expandedAppearanceForPanel(int64_t) const { return 2; }
    Ref<RVUColor> expandedBackgroundColor() const;
    OBObject* expandedRotationAnimationController() { return this; }
    int64_t autoRotationMode() const { return 0; }
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) const;
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) const { return {0, 0}; }
    void expandedWillTransitionFromSize_toSize(GFSize from, GFSize to);
    void expandedDidTransitionToSize(GFSize size);
    void expandedWillAnimateRotationFromSize_toSize_duration(GFSize from, GFSize to, double duration);
    void ignoreSizes(GFSize, GFSize) {}
    void ignoreSize(GFSize) {}
    bool expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode(OBObject* controller, bool flowMode) const;

    // The scrollable canvas's questions.
    GFSize sizeOfCanvasForScrollableCanvasController(OBObject*) override;
    bool infosChangeForViewportChangeInScrollableCanvasController(OBObject*) override { return false; }
    std::vector<Ref<RVDInfo>> scrollableCanvasController_infosToDisplayForViewport(OBObject*, GFRect) override;
    GFEdgeInsets contentInsetsForScrollableCanvasController(OBObject*) override;
    OBObject* scrollableCanvasController_geometryProviderForLayout(OBObject*, OBObject*) override;
    GFRect scrollableCanvasController_expandBoundsForHitTesting(OBObject*, GFRect bounds) override { return bounds; }
    OBObject* scrollableCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) override;
    OBObject* scrollableCanvasHost() override;
    UXLayer* strokeLayerForScrollableCanvasController(OBObject*) override;
    UXLayer* maskLayerForScrollableCanvasController(OBObject*) override;
    bool scrollableCanvasController_allowsEditMenuForRep(OBObject*, OBObject* rep) override;
    bool scrollableCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject*, OBObject* rep, OBObject* gesture) override;
    bool scrollableCanvasController_allowsHyperlinkWithGesture_forRep(OBObject*, OBObject* gesture, OBObject* rep) override;
    double contentsScaleForScrollableCanvasController(OBObject*) override;
    bool deferViewCreationForScrollableCanvasController(OBObject*) override { return pageScrolling(); }
    bool allowSelectionPopover() override;
    Ref<OBObject> scrollableCanvasController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* field, OBObject* rep,
                                                                              OBObject* gesture) override;
    OBObject* modelViewControllerProviderForScrollableCanvasController(OBObject*);
    void scrollableCanvasController_followModelLink(OBObject*, OBObject* link);
    OBObject* bookNavigatorForScrollableCanvasController(OBObject*);
    OBObject* documentNavigatorForScrollableCanvasController(OBObject*);
    bool isRelatedCanvasScrollingForScrollableCanvasController(OBObject*) { return pageScrolling(); }
    void scrollableCanvasController_customizeLayerHost(OBObject*, OBObject* host);
    bool centeredInScrollViewForScrollableCanvasController(OBObject*) const { return isExpanded(); }
    bool maintainScrollOffsetInFrameChangeForScrollableCanvasController(OBObject*) const { return !isExpanded(); }
    double scrollableCanvasController_allowsPinchZoomForFrameSize(OBObject*, GFSize) const { return isExpanded() ? 1 : 0; }
    bool scrollableCanvasControllerShouldShowScaleFeedback(OBObject*) const { return false; }
    double scrollableCanvasController_viewScaleForFrameSize_withScale(OBObject*, GFSize frame, double scale) const;
    double scrollableCanvasController_minViewScaleForFrameSize(OBObject* c, GFSize frame) const;
    double scrollableCanvasController_maxViewScaleForFrameSize(OBObject*, GFSize) const;

    static void obRegister(OBRegistry&);

private:
    HXWViewportRep() = default;
    void setUp();
    double pageViewScale() const;
    bool pageScrolling() const;
    OBObject* freeTransformController() const;
    OBObject* expandedViewController() const;  // the page delegate when it is the expanded view controller
    template <class R, class... A>
    R askPageDelegate(const char* selector, R fallback, A... args) const;
    Ref<UXLayer> makeStrokeLayer() const;
    Ref<UXLayer> makeMaskLayer() const;

    bool _handlingPress = false;
    Ref<OBObject> _animationController;
    Ref<HXWFreeTransformableRepGestureTargetHandler> _freeTransformableHandler;
    Ref<HXWScrollableCanvasController> _scrollableCanvasController;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    bool _pressableHandlerAsked = false;
    Ref<UXLayer> _strokeLayer;
    Ref<UXLayer> _maskLayer;
};
