#pragma once
// The rep of a review widget. It shows the stage and button bar its layout
// lays out, drives the paged stage and each page's scrolling canvas, and hosts
// the question reps: every answer the reader gives reaches it, goes into the
// question's stored response, marks the choices after a check, keeps the
// previous, next and check buttons in step with the current question and
// stores the page shown so that the widget reopens on it. It also answers the
// expanded (full-screen) view, presses, gestures and rotation.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"
#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBRange.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <map>
#include <string>
#include <vector>

class HXDocumentRoot;
class HXWPagedCanvasController;
class HXWPressableRepGestureTargetHandler;
class HXWReviewInfo;
class HXWReviewLayout;
class HXWReviewQuestion;
class HXWScrollableCanvasController;
class OBIndexSet;
class RVDInfo;
class RVDLayoutGeometry;
class RVUImage;
class UXLayer;
class GFPath;
class UXShapeLayer;
class UXView;

class HXWReviewRep : public HXContainerRep,
                     public HXWPressableRep,
                     public HXWExpandableRep,
                     public HXWExpandedRep,
                     public RVDGestureTarget {
public:
    // The check button's states, as the bar labels them.
    enum CheckButtonState : int64_t { kCheckAnswer = 0, kTryAgain = 1, kClearAnswer = 2, kStartOver = 3 };
    enum ButtonTag : int64_t { kPreviousButton = 0, kNextButton = 1, kCheckButton = 2 };
    // "HXWReviewRadioState"
    enum RadioState : int32_t { kRadioOff = 0, kRadioPressed = 1, kRadioSelected = 2 };
    static constexpr double kPanelCrossFade = 0.15;
    // A start over from this page or later jumps without scrolling past every page.
    static constexpr uint64_t kAnimatedStartOverLimit = 3;

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWReviewRep() override;

    HXWReviewLayout* reviewLayout() const;
    HXWReviewInfo* reviewInfo() const;
    // The response and data controller: the canvas's document root when it is a textbook's.
    HXDocumentRoot* documentRoot() const;
    HXWPagedCanvasController* stageCanvasController() const noexcept { return _stageCanvasController.get(); }
    HXWScrollableCanvasController* scrollableCanvasControllerForPage(uint64_t page) const;
    OBObject* controlsRep() const { return _controlsRep.lock().get(); }
    UXLayer* stageFillLayer() const noexcept { return _stageFillLayer.get(); }
    UXShapeLayer* stageStrokeLayer() const noexcept { return _stageStrokeLayer.get(); }
    uint64_t stagePageIndex() const;  // the stage's page, else the layout's, 0 for none
    OBObject* p_repForQuestion(HXWReviewQuestion* question);  // "p_repForQuestion:"

    // Hosted controls.
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);
    bool control_isInteractionEnabledForRep(OBObject* control, OBObject* rep);
    bool controlContainer_allowTrackingContainedRep(OBObject* container, OBObject* rep);

    // Stage.
    uint64_t pageCountForPagedCanvasController(OBObject* controller);
    std::vector<Ref<OBObject>> pagedCanvasController_infosToDisplayForPageRange(OBObject* controller, OBRange range);
    OBObject* pagedCanvasController_geometryProviderForLayout(OBObject*, OBObject*);
    void pagedCanvasController_didScrollToPageIndex(OBObject* controller, uint64_t page);
    void pagedCanvasController_mostVisiblePageChangedToPageIndex(OBObject* controller, uint64_t page);
    Ref<OBObject> primaryTargetForGesture(OBObject* controller, OBObject* gesture);
    void pagedCanvasController_customizeLayerHost(OBObject* controller, OBObject* layerHost);
    bool bookCanvasScrolling(OBObject*) const;
    double contentsScale(OBObject*) const;
    GFFloat pagedCanvasControllerContentsScale(OBObject* controller) const { return GFFloat(contentsScale(controller)); }
    // The widget's press, unless a rep of the page under the gesture takes it itself (a placard to drag).
    OBObject* scrollableCanvasController_primaryTargetForGesture(OBObject* controller, OBObject* gesture);
    UXLayer* noLayerFor(OBObject*) const { return nullptr; }
    bool never(OBObject*, OBObject*) const { return false; }
    bool always(OBObject*) const { return true; }
    bool always2(OBObject*, OBObject*) const { return true; }
    bool neverFor(OBObject*) const { return false; }
    OBObject* noneFor(OBObject*) const { return nullptr; }
    bool pagedCanvasController_shouldDisableScrollingWhenCursorIsHiddenForScrollView(OBObject*, OBObject*) const;
    double pagedCanvasController_adjustScale_andFrame(OBObject* controller, double scale, GFRect* frame);

    // Page canvases.
    GFSize sizeOfCanvasForScrollableCanvasController(OBObject* controller);
    std::vector<Ref<RVDInfo>> scrollableCanvasController_infosToDisplayForViewport(OBObject* controller, GFRect viewport);
    GFEdgeInsets contentInsetsForScrollableCanvasController(OBObject*) const { return {0, 0, 0, 0}; }
    GFRect scrollableCanvasController_expandBoundsForHitTesting(OBObject*, GFRect bounds) const { return bounds; }
    OBObject* scrollableCanvasHost() const;
    void scrollableCanvasController_customizeLayerHost(OBObject* controller, OBObject* layerHost);
    // Links on a page act as the book's text does: the book canvas controller's delegate decides.
    Ref<OBObject> scrollableCanvasController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* hyperlink, OBObject* rep,
                                                                             OBObject* gesture);
    OBObject* bookNavigatorForScrollableCanvasController(OBObject*) const;
    OBObject* documentNavigatorForScrollableCanvasController(OBObject*) const;

    // Question hosting.
    Ref<RVUImage> reviewQuestion_cachedImageNamed(OBObject* questionRep, const std::string& name);
    OBObject* reviewQuestionResponseController(OBObject*) const;
    int32_t reviewQuestionInitialState(OBObject* questionRep);
    void reviewQuestionDidUpdateState(OBObject*) { p_updateButtonStates(); }
    void reviewQuestion_selectChoice(OBObject* questionRep, uint64_t choice);
    int32_t reviewQuestion_radioStateForChoice_pressed(OBObject* questionRep, uint64_t choice, bool pressed);
    void reviewQuestionInvalidateLayers(OBObject*);
    bool reviewQuestionIsCurrentlyInView(OBObject* questionRep);
    void reviewQuestion_associatePlacard_withTarget(OBObject* questionRep, uint64_t placard, uint64_t target);
    void reviewQuestion_unassociateTargets(OBObject* questionRep, OBIndexSet* targets);
    uint64_t reviewQuestion_placardForTarget(OBObject* questionRep, uint64_t target);
    uint64_t reviewQuestion_targetForPlacard(OBObject* questionRep, uint64_t placard);
    OBObject* reviewQuestionDraggingHostView(OBObject*) const;

    // The bar and the flows.
    void reviewControls_buttonPressed(OBObject* controls, int32_t tag);
    int64_t p_computeCheckButtonStateDisabled(bool* disabled);
    void p_updateButtonStates();
    void p_updateQuestionIndex_animate(uint64_t page, bool animate);
    void p_updatePersitentQuestionIndex(uint64_t page);
    void p_endDragsAwayFromPage(uint64_t page);
    void p_checkQuestionAnswer(HXWReviewQuestion* question);  // "p_checkQuestionAnswer:"
    void p_clearQuestionAnswer(HXWReviewQuestion* question);
    void p_resetQuestions();
    void p_checkAllAnswers();
    bool p_questionCanBeChecked(HXWReviewQuestion* question);
    void p_answersUpdated();
    void p_refreshQuestions();
    void willReplaceContentsFromRep(RVDRep* rep);  // "willReplaceContentsFromRep:", as the engine sends it

    // Press.
    HXWPressableRepGestureTargetHandler* pressableHandler() const noexcept { return _pressableHandler.get(); }
    bool shouldRecognizePressOnRep(OBObject*) override;
    UXLayer* pressableAnimationLayer() override;
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override;
    bool wantsPressAction() override { return pressableAction() != 0; }
    int64_t pressableAction() const { return 2; }  // expand
    GFRect pressableNaturalBounds() const;
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }

    // Gestures.
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    void willBeginHandlingGesture(RVDGesture* gesture) override;
    bool isStageDoubleTap(RVDGesture* gesture);
    bool freeTransformHandlerTakes(RVDGesture* gesture) const;

    // Expandable and expanded.
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* hostICC() const override;
    OBObject* animationController() override;
    OBObject* freeTransformableHandler() override { return _freeTransformableHandler.get(); }
    void animationControllerDidPresent(OBObject*) { _animationController = nullptr; }
    OBObject* expandedRepController() const { return _expandedRepController.lock().get(); }
    void expandedWillPresentWithController(OBObject* controller);
    bool yes() const { return true; }
    int64_t expandedAppearance() const { return 1; }
    int64_t expandedAppearanceForPanel(int64_t) const { return 1; }
    OBObject* expandedLayoutGeometryProvider() const;
    GFSize expandedMinimumContentSize() const;
    bool expandedIsRelatedCanvasScrolling() const;
    bool expandedHasContentForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override;
    std::vector<Ref<OBObject>> expandedAdditionalChildLayoutsForPanel(int64_t panel);
    Ref<RVDLayoutGeometry> expandedLayoutGeometryForLayout_inPanel_withWidth_insets(OBObject* layout, int64_t panel, double width,
                                                                                    GFEdgeInsets insets) const;
    int64_t expandedAlignmentForLayout_inPanel(OBObject* layout, int64_t panel) const;
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject* layout, int64_t panel, int64_t lines) const;
    bool expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode(OBObject* controller, bool flowMode) const;
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) override { p_invalidateLayouts(); }
    void didPresentExpandedPostCommit() { p_invalidateLayouts(); }
    Ref<OBObject> expandedRotationAnimationController();
    void p_invalidateLayouts();

    // Expand and collapse animation: the current page's view is what moves; while a pinch is under way the
    // shared free transform's layers stand in for it.
    UXView* animationView() const;
    UXLayer* pageLayer() const;
    UXLayer* animationLayer() const;
    UXLayer* shadowAnimationLayer() const;
    bool shouldFadeOutAnimationLayer(OBObject*) const;
    bool shouldAnimateTargetLayer(OBObject*) const { return false; }
    UXLayer* targetLayer() const;
    bool shouldFadeInTargetLayer(OBObject*) const { return true; }
    void reparentAnimationLayerIfBackedByView(OBObject*);
    GFRect ftcTargetFrame() const;
    GFAffineTransform freeTransform() const;
    void freeTransformWillBegin();
    void freeTransformDidEnd();
    OBObject* freeTransformController() const;
    bool isFreeTransformInProgress() const;
    UXLayer* transformLayer() const { return pageLayer(); }
    bool isExpanded() const;
    // Answered as a plain object, as the free-transform handler asks by name; kept until the next ask.
    OBObject* shadowPath() const;
    bool freeTransformUseTracedShadowPath() const { return false; }
    GFRect rectForCompletion() const;

    // Stage layers and canvas events.
    void viewScaleDidChange();
    void performanceModeChanged();  // "performanceModeChanged": lifted a frame after the mode ends
    void viewScrollWillChange();
    void viewScrollingEnded();

    static void obRegister(OBRegistry&);

private:
    void impl_p_checkQuestionAnswer(HXWReviewQuestion* question);
    void impl_control_repWillBeRemoved(OBObject* control, OBObject* rep);
    void impl_control_repWasAdded(OBObject* control, OBObject* rep);
    HXWReviewRep() = default;
    void setUp();
    bool isStage(const OBObject* controller) const { return controller && controller == (OBObject*)_stageCanvasController.get(); }
    bool p_isPerformanceMode() const;
    void updateStageInteraction();
    void p_setQuestionRepState(OBObject* questionRep, int32_t state);
    OBObject* questionRepOrNone(OBObject* questionRep) const;
    HXWReviewQuestion* questionOfRep(OBObject* questionRep) const;
    HXWReviewQuestion* currentQuestion() const;
    int32_t p_evaluateAnswerToQuestion_updateScore(HXWReviewQuestion* question, bool updateScore);
    // Stores a new matching state of the map and notifies, as every placard change does.
    void storeMatchingMap(OBObject* questionRep, HXWReviewQuestion* question, const std::vector<uint64_t>& map);
    std::vector<uint64_t> storedMatchingMap(HXWReviewQuestion* question) const;
    void afterPlacardChange(OBObject* questionRep);
    void updateStageLayers();

    void impl_updateFromLayout();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    void impl_willReplaceContentsFromRep(RVDRep* rep);

    Ref<HXWPagedCanvasController> _stageCanvasController;
    std::map<uint64_t, Ref<HXWScrollableCanvasController>> _scrollableCanvasControllers;
    Weak<OBObject> _controlsRep;
    std::map<std::string, Ref<RVUImage>> _cachedImages;
    Ref<UXLayer> _stageFillLayer;
    Ref<UXShapeLayer> _stageStrokeLayer;
    Weak<OBObject> _expandedRepController;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    Ref<OBObject> _freeTransformableHandler;
    Ref<OBObject> _animationController;
    mutable Ref<GFPath> _shadowPath;  // the last one asked for, alive while the asker reads it
    bool _handlingPress = false;
};
