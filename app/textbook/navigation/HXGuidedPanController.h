#pragma once
// The guided pan of a zoomed textbook page in a compact window: a one-finger
// pan keeps to the column in focus, is pulled towards the neighbouring
// columns (or pages) and the whole page, each by a weight for how far the
// picture has moved, and at release the place with the best claim animates
// into view. The document view controller is its delegate (answered by name).

#include "app/textbook/navigation/HXGuidedPanTarget.h"
#include "app/textbook/navigation/HXGuidedPanWell.h"
#include "platform/frameworks/rvreading/canvas/RVDPanGuide.h"

#include <vector>

class HXInteractiveCanvasController;

class HXGuidedPanController : public OBObject, public RVDPanGuide {
public:
    static constexpr double kFocusTolerance = 0.01;
    static constexpr double kDefaultCompletionDuration = 0.2;

    ~HXGuidedPanController() override;
    static Ref<HXGuidedPanController> make() { return adopt(new HXGuidedPanController()); }
    static Ref<HXGuidedPanController> makeWithInteractiveCanvasController(HXInteractiveCanvasController* icc);
    // "initWithInteractiveCanvasController:": anything but the textbook's canvas controller leaves none.
    void initWithInteractiveCanvasController(OBObject* icc);

    HXInteractiveCanvasController* interactiveCanvasController() const noexcept { return _interactiveCanvasController.get(); }
    const std::vector<Ref<HXGuidedPanWell>>& currentWells() const noexcept { return _currentWells; }
    void setCurrentWells(std::vector<Ref<HXGuidedPanWell>> wells) { _currentWells = std::move(wells); }
    HXGuidedPanTarget* target() const noexcept { return _target.get(); }
    // "setTarget:": anything that is not a target clears it.
    void setTarget(OBObject* target);
    void clearTarget() { _target = nullptr; }
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    double pageViewScale() const noexcept { return _pageViewScale; }
    GFPoint unscaledStartPoint() const noexcept { return _unscaledStartPoint; }
    void setUnscaledStartPoint(GFPoint p) { _unscaledStartPoint = p; }
    GFPoint unscaledCenterPoint() const noexcept { return _unscaledCenterPoint; }
    void setUnscaledCenterPoint(GFPoint p) { _unscaledCenterPoint = p; }
    GFPoint consumedMovement() const noexcept { return _consumedMovement; }
    void setConsumedMovement(GFPoint p) { _consumedMovement = p; }
    GFPoint previousMovement() const noexcept { return _previousMovement; }
    void setPreviousMovement(GFPoint p) { _previousMovement = p; }

    // RVDPanGuide.
    void guidedPanWillBeginAtPoint_withCenterPoint(GFPoint point, GFPoint centerPoint) override;
    // None (the canvas stays) for a movement that is not finite.
    Ref<RVDContentLocation> contentLocationForMovement_velocity_placement_currentLocation(GFPoint movement, GFPoint velocity,
                                                                                         int32_t* placement,
                                                                                         RVDContentLocation* current) override;
    void guidedPanDidPanWithContentLocation(RVDContentLocation*) override {}
    // None, and the target kept, for a location, movement or velocity that is not finite.
    Ref<OBObject> completionAnimationFromContentLocation_movement_velocity(RVDContentLocation* location, GFPoint movement,
                                                                          GFPoint velocity) override;
    void guidedPanDidFinishCompletionAnimation() override {}
    bool guidedPanShouldPreserveCompletionAnimationEndLocation() override { return true; }
    void guidedPanDidEnd() override;

    bool wantsToHandlePan() const { return isFocusedOnTarget(); }
    bool isFocusedOnTarget() const;
    bool isFocusedOnColumn() const { return isFocusedOnKind(HXGuidedPanTarget::kColumn); }
    bool isFocusedOnPage() const { return isFocusedOnKind(HXGuidedPanTarget::kPage); }
    // A column fits across; a page fits whole, within the pinch range.
    double viewScaleForUnscaledRect_forPage(GFRect rect, bool page) const;
    int64_t relativePageIndexForLayout(OBObject* layout) const;

    Ref<RVDContentLocation> p_contentLocationUsingWellsForMovement_velocity_currentLocation(GFPoint movement, GFPoint velocity,
                                                                                         RVDContentLocation* current);
    Ref<OBObject> p_completionAnimationUsingWellsForMovement_velocity_currentLocation(GFPoint movement, GFPoint velocity,
                                                                                    RVDContentLocation* current);

    // The delegate's answers (by name): the zoomed-out and fill-screen scales, the page's unscaled size.
    bool delegateZoomedOutViewScale(double& scale) const;
    double fillScreenViewScale() const;
    // The canvas controller's geometry (none without one: the point itself).
    GFPoint convertBoundsToUnscaled(GFPoint p) const;
    GFPoint convertUnscaledToBounds(GFPoint p) const;
    GFPoint clampedCenterPoint(GFPoint p, bool top, double viewScale) const;

    static void obRegister(OBRegistry& r);

private:
    HXGuidedPanController();
    bool isFocusedOnKind(int32_t kind) const;
    Ref<RVDContentLocation> clampedToPage(const RVDContentLocation* location) const;
    void tellDelegate(const char* selector) const;

    Ref<HXInteractiveCanvasController> _interactiveCanvasController;
    std::vector<Ref<HXGuidedPanWell>> _currentWells;
    Ref<HXGuidedPanTarget> _target;
    Weak<OBObject> _delegate;
    double _pageViewScale = 1;
    GFPoint _unscaledStartPoint{};
    GFPoint _unscaledCenterPoint{};
    GFPoint _consumedMovement{};
    GFPoint _previousMovement{};
};
