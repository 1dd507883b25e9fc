#pragma once
// A textbook picture on the canvas: the engine's picture rep, pressable (its
// pop-up, its expanded view or its link), hit only where it means something,
// and backed with white when an inverting theme would show through it.
//
// The press handler, the panel tap, the pinch's handler and the expand
// animation (an HXAnimationController) are the widget base's own; the expanded
// view's controller is reached by name and is none while it is not registered. Its layout is an "HXImageLayout", asked by name.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDImageRep.h"

#include <string>

// A gesture target, so the canvas offers it the presses and taps that land on it.
class HXImageRep : public RVDImageRep, public RVDGestureTarget, public HXWExpandableRep {
public:
    enum PressableAction : int64_t { None = 0, ShowPopover = 1, PresentExpanded = 2, FollowHyperlink = 3 };
    static constexpr int64_t kDescriptionPanel = 1;

    // Press and hit testing.
    int64_t pressableAction();                  // "pressableAction"
    OBObject* pressableHandler();               // "pressableHandler": decided once
    void setPressableHandler(OBObject* handler) { _pressableHandler = Ref<OBObject>(handler); }
    bool createdPressableHandler() const noexcept { return _createdPressableHandler; }
    void setCreatedPressableHandler(bool made) { _createdPressableHandler = made; }
    OBObject* freeTransformableHandler() const noexcept { return _freeTransformableHandler.get(); }
    bool wantsPressAction() { return pressableAction() != None; }  // "wantsPressAction", "wantsRecoilAnimation"
    bool wantsPressAnimation() { return !isFreeTransformInProgress() && wantsPressAction(); }
    bool shouldRecognizePressOnRep(OBObject*) { return true; }
    bool pressableMoveToHitTestFront();          // "pressableMoveToHitTestFront"
    bool containsPoint(GFPoint naturalPoint);    // "containsPoint:"
    bool p_shouldHitTest();                      // "p_shouldHitTest"
    bool impl_p_shouldHitTest();
    bool p_isInBodyRep() const;                  // "p_isInBodyRep"
    std::string p_hyperlink() const;             // "p_hyperlink"
    bool p_hasHyperlink() const { return !p_hyperlink().empty(); }
    bool canHandleGesture(RVDGesture* gesture) override;            // "canHandleGesture:"
    bool handleGesture(RVDGesture* gesture) override;               // "handleGesture:"
    void willBeginHandlingGesture(RVDGesture* gesture) override;    // "willBeginHandlingGesture:"
    bool handlingPress() const noexcept { return _handlingPress; }
    void setHandlingPress(bool pressing) { _handlingPress = pressing; }

    // Layers and free transform.
    bool isFreeTransformInProgress();            // "isFreeTransformInProgress"
    void freeTransformWillBegin();               // "freeTransformWillBegin"
    UXLayer* pressableAnimationLayer();          // "pressableAnimationLayer"
    UXLayer* animationLayer();                   // "animationLayer", "transformLayer"
    GFAffineTransform freeTransform();           // "freeTransform"
    UXLayer* targetLayer();                      // "targetLayer"
    GFRect ftcTargetFrame();                     // "ftcTargetFrame"
    GFRect rectForCompletion();                  // "rectForCompletion"

    // Expanded presentation.
    bool isExpanded();                                   // "isExpanded"
    bool meetsStageDimensionRequirementForExpanded();    // "meetsStageDimensionRequirementForExpanded"
    OBObject* expandedContentDrawableToPresent() override;  // "expandedContentDrawableToPresent"
    OBObject* hostICC() const override;                     // "hostICC"
    OBObject* animationController() override;               // "animationController": made on first use
    void animationControllerDidPresent(OBObject*) { _animationController = nullptr; }
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    void expandedWillPresentWithController(OBObject* controller) { _expandedRepController = Weak<OBObject>(controller); }
    void didPresentExpanded();                           // "didPresentExpanded"
    bool expandedHasContentForPanel(int64_t panel);      // "expandedHasContentForPanel:"
    OBObject* expandedChildInfosForPanel(int64_t panel); // "expandedChildInfosForPanel:"
    Ref<OBObject> expandedPanel_primaryTargetForGesture(int64_t panel, OBObject* gesture);
    void p_togglePanelDescriptionExpanded();             // "p_togglePanelDescriptionExpanded"
    bool panelDescriptionExpanded() const noexcept { return _panelDescriptionExpanded; }
    void setPanelDescriptionExpanded(bool expanded) { _panelDescriptionExpanded = expanded; }
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject* textLayout, int64_t panel, int64_t fallback);
    bool expandedAspectFillOnPresentIfClose();           // "expandedAspectFillOnPresentIfClose"
    int64_t expandedAppearance();                        // "expandedAppearance", "expandedAppearanceForPanel:"
    int64_t autoRotationMode() const { return 3; }       // "autoRotationMode"
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to);
    void expandedWillRotateTransitionFromSize_toSize(GFSize from, GFSize to);
    void expandedDidRotateTransitionToSize(GFSize size);
    // Pictures open expanded only in the reflowable presentation.
    static bool expandedAllowsPresentationInExpandedForInfo_isReflowablePresentation(OBObject*, bool reflowable) {
        return reflowable;
    }

    static void obRegister(OBRegistry&);

private:
    HXImageRep() = default;
    // "initWithLayout:canvas:": the engine's, then the free-transform handler.
    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    void makeFreeTransformableHandler();
    void impl_updateFromLayout();
    bool impl_containsPoint_withSlop(GFPoint point, GFFloat slop);
    RVDRep* impl_hitRep(GFPoint point);

    OBObject* canvasController() const;
    OBObject* freeTransformController() const;
    bool layoutAnswers(const char* selector) const;
    bool isFreeTransformable();
    bool isCompact() const;
    OBObject* popUpInfo() const;

    Ref<OBObject> _freeTransformableHandler, _pressableHandler, _animationController;
    Weak<OBObject> _expandedRepController;
    bool _createdPressableHandler = false;
    bool _handlingPress = false;
    bool _panelDescriptionExpanded = false;
};
