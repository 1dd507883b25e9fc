#pragma once
// The rep of a drag-and-drop review question. A press on a placard lifts it
// into a floating view over the book (the host view) and it follows the
// finger: the target under it grows, the drawer dims when it comes back over
// it. Let go within 120 points of a target (outside the drawer) the placard
// lands there, the nearest target winning and the earlier of two as near;
// elsewhere it goes home to the drawer. The answer is stored by the review
// widget's rep (the question host), which checks it and calls back. A drag
// that is cancelled, whose page scrolls away, or whose rep leaves the canvas
// puts the placard back where the stored answer has it and takes the floating
// view away; nothing of the drag outlives the rep. Main thread only.

#include "platform/core/OBRange.h"
#include "app/textbook/widgets/HXWLayerDraggingDelegate.h"
#include "app/textbook/widgets/review/HXWReviewDragHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <functional>
#include <vector>

class HXWLayerDraggingController;
class HXWReviewDragTargetRep;
class HXWReviewDraggablePlacardRep;
class HXWReviewImageWithTargetsLayout;
class RVDGesture;
class UXGestureRecognizer;
class UXLayer;
class UXView;

class HXWReviewImageWithTargetsRep : public RVDContainerRep, public HXWReviewDragHosting, public HXWLayerDraggingDelegate {
public:
    static constexpr double kDropDistanceSquared = 120.0 * 120.0;
    static constexpr double kMoveDuration = 0.3, kScaleDuration = 0.15;
    static constexpr float kDimmedOpacity = 0.5f, kLiftedOpacity = 0.8f;
    static constexpr double kLiftedScale = 1.1, kLiftPeakScale = 1.2, kLiftHeight = -14;

    ~HXWReviewImageWithTargetsRep() override;

    HXWReviewImageWithTargetsLayout* questionLayout() const;
    bool wasInDrawer() const noexcept { return _wasInDrawer; }
    void setWasInDrawer(bool in) { _wasInDrawer = in; }
    int32_t questionState() const noexcept { return _questionState; }
    void setQuestionState(int32_t state);
    HXWLayerDraggingController* layerDraggingController() const noexcept { return _layerDraggingController.get(); }
    RVDRep* draggingRep() const noexcept { return _draggingRep.get(); }
    uint64_t pressedTargetIndex() const noexcept { return _pressedTargetIndex; }
    void setPressedTargetIndex(uint64_t index) { _pressedTargetIndex = index; }
    GFPoint anchorPoint() const noexcept { return _anchorPoint; }
    void setAnchorPoint(GFPoint p) { _anchorPoint = p; }
    uint64_t draggingPlacardIndex() const;

    HXWReviewDraggablePlacardRep* placardRepAtIndex(uint64_t index) const;
    HXWReviewDragTargetRep* targetRepAtIndex(uint64_t index) const;
    // The target a drop at the natural point would land on: none over the drawer or farther than 120 points.
    uint64_t targetNearPoint(GFPoint point) const;

    // As the question rep.
    int32_t reviewQuestionStateForChoiceIndex(uint64_t) const { return 0; }
    void reviewQuestionUpdateChoiceIndex_withState(uint64_t index, int32_t state);
    void reviewQuestionAnswerUpdated();
    bool reviewQuestionIsAnswerCheckable() const;
    // A drag in progress is given up: the placard goes back where the stored answer has it.
    void reviewQuestionEndDragging();
    bool allowTrackingInControlContainer(OBObject*) const { return true; }

    // As the drag host.
    bool reviewDragAllowDraggingForRep(OBObject* rep) override;
    void reviewDragWillBeginForRep_withGesture(OBObject* rep, OBObject* gesture) override;
    void reviewDragHandleForRep_withGesture(OBObject* rep, OBObject* gesture) override;

    // As the dragging controller's delegate.
    void layerDraggingDidBegin_withPosition(OBObject* controller, GFPoint position) override;
    void layerDraggingDidMove_withPosition(OBObject* controller, GFPoint position) override;
    void layerDraggingDidEnd_withPosition(OBObject* controller, GFPoint position) override;
    GFPoint layerDragging_naturalPositionWithGesture(OBObject* controller, OBObject* gesture) override;
    GFPoint layerDragging_convertNaturalPointToBounds(OBObject* controller, GFPoint point) override;

    static void obRegister(OBRegistry&);

private:
    HXWReviewImageWithTargetsRep() = default;
    OBObject* host() const;
    UXView* canvasView() const;
    GFPoint unscaledToHost(GFPoint unscaled) const;
    void updateTargetsAndPlacards(bool updateLayouts, bool animated);
    void glidePlacards(const std::vector<GFPoint>& before);
    std::vector<GFPoint> placardPositions() const;
    void setScrollingEnabled(bool enabled);
    void updateHover(GFPoint point);
    void updateDrawerDimming(GFPoint point);
    void setDrawerOpacity(float opacity);
    void animatePlacardChange(HXWReviewDraggablePlacardRep* placard, double duration);
    void runPickUpAnimation();
    void flyHome(std::function<void()> completion);
    void runDropAnimation(std::function<void()> completion);
    void finishDrop();
    void abandonDrag();
    void impl_updateFromLayout();
    void impl_willBeRemoved();
    bool impl_directlyManagesLayerContent() { return true; }

    bool _wasInDrawer = false;
    int32_t _questionState = 0;
    Ref<HXWLayerDraggingController> _layerDraggingController;
    Ref<RVDRep> _draggingRep;
    uint64_t _pressedTargetIndex = OBNotFound;
    GFPoint _anchorPoint{0, 0};
    int64_t _lastGestureState = 0;
    std::vector<Weak<UXGestureRecognizer>> _pausedPans;  // the scroll views' pans this drag turned off
    uint64_t _dragGeneration = 0;  // an animation's completion finishes only its own drag
};
