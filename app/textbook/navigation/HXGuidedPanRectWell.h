/*
 * Holds the state of a rect well between the start of a pan and its release. The rect to show and
 * the rect used for measuring distance are kept apart: the first sets the scale and the range of
 * centres, the second the focal point and the distance given to the weight block. Creation fills
 * in the rects, the target and the focal point; the flag, blocks and identifier are set
 * afterwards, and the start of a pan completes the scale and range.
 */
#pragma once
// A well for a rect: the column in focus (the picture may slide along it) or a
// neighbouring column or page (it lands at one point). Its pull and its claim
// at release come from two blocks its target sets.

#include "app/textbook/navigation/HXGuidedPanWell.h"

#include <functional>
#include <string>

class HXGuidedPanRectWell : public HXGuidedPanWell {
public:
    using WeightBlock = std::function<double(GFPoint distance, GFPoint movement)>;
    using RatingBlock = std::function<int32_t(GFPoint movement, GFPoint velocity)>;
    // The page well uses this duration too, so changing it also changes the zoom out to a page.
    static constexpr float kAnimationDuration = 0.3f;
    // A fraction above 1 passes the goal before settling; exactly 1 would remove the overshoot.
    static constexpr float kOvershoot = 1.05f;

    // The constructor is private, so a new well is handed straight to a Ref. A well made this way
    // has empty rects and no target until it is initialised.
    static Ref<HXGuidedPanRectWell> make() { return adopt(new HXGuidedPanRectWell()); }
    static Ref<HXGuidedPanRectWell> makeWithUnscaledRect_wellRect_target(GFRect unscaledRect, GFRect wellRect,
                                                                         HXGuidedPanTarget* target);
    // "initWithUnscaledRect:wellRect:target:": the focal point is the well rect's centre.
    void initWithUnscaledRect_wellRect_target(GFRect unscaledRect, GFRect wellRect, OBObject* target);

    bool allowVerticalMovementInWell() const noexcept { return _allowVerticalMovementInWell; }
    // This flag selects between following the finger and landing at the focal point, and with it
    // the release animation and how much movement is left over. It starts out false, so a well for
    // the column in focus has to turn it on.
    void setAllowVerticalMovementInWell(bool allow) { _allowVerticalMovementInWell = allow; }
    HXGuidedPanTarget* target() const noexcept { return _target.get(); }
    const WeightBlock& weightBlock() const noexcept { return _weightBlock; }
    // An empty block is allowed and gives a weight of 0.
    void setWeightBlock(WeightBlock block) { _weightBlock = std::move(block); }
    const RatingBlock& ratingBlock() const noexcept { return _ratingBlock; }
    // An empty block is allowed and gives the no-claim rating.
    void setRatingBlock(RatingBlock block) { _ratingBlock = std::move(block); }
    const std::string& identifier() const noexcept { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }
    double wellViewScale() const noexcept { return _wellViewScale; }
    // The start of the next pan computes the scale again and replaces a value set here.
    void setWellViewScale(double scale) { _wellViewScale = scale; }
    GFPoint focalPoint() const noexcept { return _focalPoint; }
    // Initialising replaces this point with the well rect's centre, so a custom point must be set
    // afterwards. The start of a pan leaves it alone.
    void setFocalPoint(GFPoint p) { _focalPoint = p; }
    GFPoint minCenterPoint() const noexcept { return _minCenterPoint; }
    // Both ends of the range are recomputed when a pan begins, so values set by hand last only
    // until then.
    void setMinCenterPoint(GFPoint p) { _minCenterPoint = p; }
    GFPoint maxCenterPoint() const noexcept { return _maxCenterPoint; }
    void setMaxCenterPoint(GFPoint p) { _maxCenterPoint = p; }
    GFRect unscaledRect() const noexcept { return _unscaledRect; }
    GFRect wellRect() const noexcept { return _wellRect; }

    double weightWithMovement_proposedLocation_controller(GFPoint movement, RVDContentLocation* proposed,
                                                          HXGuidedPanController* controller) override;
    Ref<RVDContentLocation> contentLocationWithMovement_controller(GFPoint movement, HXGuidedPanController* controller) override;
    Ref<OBObject> contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(RVDContentLocation* location,
                                                                                          GFPoint movement, GFPoint velocity,
                                                                                          HXGuidedPanController* controller) override;
    // The point is not used; the controller is, and must not be null.
    void guidedPanWillBeginAtPoint_controller(GFPoint point, HXGuidedPanController* controller) override;
    int32_t guidedPanWellRatingWithMovement_velocity_controller(GFPoint movement, GFPoint velocity,
                                                                HXGuidedPanController* controller) override;
    Ref<HXGuidedPanTarget> guidedPanTargetWithController_location(HXGuidedPanController*, RVDContentLocation*) override {
        // The location plays no part: the well leads to the target it was made with, which may be
        // null.
        return _target;
    }
    GFPoint unconsumedMovementWithMovement_controller(GFPoint movement, HXGuidedPanController* controller) override;

    // The location for a movement: along the column (clamped when snapping; past its ends, a further half of
    // the overflow and the overscroll flag), or the focal point for a neighbour.
    Ref<RVDContentLocation> p_contentLocationWithMovement_snapToBounds_overscrolled_controller(GFPoint movement, bool snap,
                                                                                                bool* overscrolled,
                                                                                                HXGuidedPanController* controller);
    // Measures against the well rect, not the rect that is shown.
    GFPoint p_distanceFromWellRect(GFPoint point) const;
    std::string description() const override;

    static void obRegister(OBRegistry& r);

private:
    HXGuidedPanRectWell() = default;
    // The picture's centre for a movement along the column, before any clamping.
    double centerYForMovement(GFPoint movement, HXGuidedPanController* controller) const;
    // Can return null when the picture is already in place, unlike the neighbour's animation,
    // which builds a path whenever it is called.
    Ref<OBObject> columnAnimation(RVDContentLocation* from, GFPoint movement, GFPoint velocity, HXGuidedPanController* controller);
    Ref<OBObject> neighbourAnimation(RVDContentLocation* from, GFPoint movement, GFPoint velocity, HXGuidedPanController* controller);

    bool _allowVerticalMovementInWell = false;
    // A Ref, so the well shares ownership and the target stays alive as long as the well does.
    Ref<HXGuidedPanTarget> _target;
    WeightBlock _weightBlock;
    RatingBlock _ratingBlock;
    std::string _identifier;
    double _wellViewScale = 1;
    GFPoint _focalPoint{};
    // Both points start at zero, so before a pan begins a snapped or neighbour location is clamped
    // to y = 0.
    GFPoint _minCenterPoint{};
    GFPoint _maxCenterPoint{};
    GFRect _unscaledRect{};
    GFRect _wellRect{};
};
