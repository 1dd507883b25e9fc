#pragma once
// The rep of a drawables widget. A tap sinks the stage and then expands the
// widget (or shows its pop-up); a pinch hands it to the free transform, which
// may carry it into the expanded view. In the expanded view it is the expanded
// rep: its panels show the adornment, its caption opens to full length on a
// tap, and it rotates about its centre.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

class HXWDrawablesWidgetInfo;
class HXWDrawablesWidgetLayout;
class HXWPressableRepGestureTargetHandler;

class HXWDrawablesWidgetRep : public HXContainerRep,
                              public HXWPressableRep,
                              public HXWExpandableRep,
                              public HXWExpandedRep,
                              public RVDGestureTarget {
public:
    static constexpr GFFloat kMaxStageWidth = 960, kMaxStageHeight = 660;
    static constexpr int64_t kDescriptionPanel = 1;
    static constexpr double kPanelAnimationDuration = 0.25;

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWDrawablesWidgetRep() override;

    HXWDrawablesWidgetInfo* widgetInfo() const;
    HXWDrawablesWidgetLayout* widgetLayout() const;
    RVDRep* stageRep() const;  // the canvas's rep for the actual stage drawable
    OBObject* canvasController() const;

    // Hit testing and gestures.
    bool shouldHitTestChildImageRep(OBObject*) const { return true; }
    bool canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* childRep);  // "canHandleGesture:forChildRep:"
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture);  // "willBeginHandlingGesture:"

    // HXWPressableRep.
    UXLayer* pressableAnimationLayer() override;
    UXLayer* pressableAnimationShadowLayer() override;
    int64_t pressableAction();  // "pressableAction": the engine rep's default
    bool wantsPressAnimation() override;
    bool wantsPressAction() override;
    bool shouldRecognizePressOnRep(OBObject* rep) override;
    // "pressableNaturalBounds": the stage frame; the whole widget when its background takes presses.
    GFRect pressableNaturalBounds();
    bool p_backgroundIsPressable();
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    HXWPressableRepGestureTargetHandler* pressableHandler() const { return _pressableHandler.get(); }
    OBObject* freeTransformableHandler() override { return _freeTransformableHandler.get(); }

    // HXWExpandableRep.
    OBObject* hostICC() const override { return canvasController(); }
    bool canExpand();                                // "canExpand": the stage rep's
    bool meetsStageDimensionRequirementForExpanded();  // "meetsStageDimensionRequirementForExpanded"
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* animationController() override;  // made on first use; dropped once it has presented
    void animationControllerDidPresent(OBObject*) { _animationController = nullptr; }

    // HXWExpandedRep.
    void expandedWillPresentWithController(OBObject* controller);  // "expandedWillPresentWithController:"
    void didPresentExpanded();                                     // "didPresentExpanded"
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) override;
    bool expandedHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override;
    bool yes() const { return true; }  // pinch and double-tap zoom, click-drag to pan when zoomed
    int64_t expandedAppearanceForPanel(int64_t) const { return 1; }
    GFRect expandedFrameInUnscaledCanvasSize();  // "expandedFrameInUnscaledCanvasSize"
    Ref<OBObject> expandedPanel_primaryTargetForGesture(int64_t panel, OBObject* gesture);
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback);
    OBObject* expandedRotationAnimationController() { return this; }
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    bool panelDescriptionExpanded() const noexcept { return _panelDescriptionExpanded; }
    void p_togglePanelDescriptionExpanded();  // "p_togglePanelDescriptionExpanded"
    bool p_shouldSuppressRenderingDuringExpansion();

    // Animation source and destination.
    UXLayer* animationLayer();
    UXLayer* shadowAnimationLayer();
    UXLayer* sourceShadowLayer();  // also the target's; nil with container animation
    UXLayer* sourceReflectionLayer();
    bool shouldAnimateTargetLayer(OBObject* destination) { return shouldFadeOutAnimationLayer(destination); }
    bool shouldFadeOutAnimationLayer(OBObject* destination);
    GFAffineTransform freeTransform();
    bool shouldFadeInTargetLayer(OBObject*) { return !p_shouldSuppressRenderingDuringExpansion(); }
    UXLayer* targetLayer();
    GFRect ftcTargetFrame();

    // Free-transformable rep.
    bool isExpanded() const;
    bool isFreeTransformInProgress() const;
    OBObject* freeTransformController() const;  // the handler's controller
    void freeTransformWillBegin();
    void freeTransformDidEnd() {}
    bool freeTransformMayBeginOverRep(OBObject* rep) { return isExpanded() || shouldRecognizePressOnRep(rep); }
    RVDRep* styledRep() const;
    OBObject* styledRepObject() const;  // what "styledRep" answers through the runtime
    bool freeTransformWantsShadow() const { return !_useContainerForAnimation || !_containerProvidesShadow; }
    GFRect rectForCompletion() const;

    // Rotation.
    int32_t autoRotationMode() const { return 3; }
    // "scaleForCenteredAutoRotateFromSize:toSize:": the layout's, with the canvas view scale.
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to);
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) const { return {0, 0}; }
    void expandedWillTransitionFromSize_toSize(GFSize, GFSize);  // the canvas back to scale 1
    void expandedDidTransitionToSize(GFSize);                    // frame and children again, unless a free transform runs
    void ignoreSizes(GFSize, GFSize) {}
    void ignoreSize(GFSize) {}
    void ignoreAnimation(GFSize, GFSize, double) {}

    bool shouldUseContainerForAnimation() const noexcept { return _useContainerForAnimation; }
    bool animationContainerProvidesShadowForAnimation() const noexcept { return _containerProvidesShadow; }

    static void obRegister(OBRegistry&);

private:
    HXWDrawablesWidgetRep() = default;
    void setUpHandlers();
    uint32_t impl_hitTestOptions() { return RVDHitTestChildren; }  // children only
    bool expandedStageWantsFreeTransform() const;
    RVDRep* childRepForInfo(const RVDRep* parent, const OBObject* info) const;
    UXLayer* stageLayerOf(const char* selector);
    bool isCompact(const char* layoutSelector, const char* canvasSelector) const;

    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    Ref<OBObject> _freeTransformableHandler;
    Ref<OBObject> _animationController;
    Weak<OBObject> _expandedRepController;
    bool _handlingPress = false;
    bool _useContainerForAnimation = false;
    bool _containerProvidesShadow = false;
    bool _panelDescriptionExpanded = false;
};
