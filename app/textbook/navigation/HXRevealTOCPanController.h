#pragma once
// The pull of a zoomed-out page down into the table of contents: a pan guide
// for a mostly downward drag, under which the page follows the finger and
// shrinks towards its thumbnail in the chapter browser; at release it either
// completes the shrink and shows the contents or springs back. The document
// view controller makes it (not for EPUB-style books) with the book view as its
// delegate and offers it for such drags at the zoomed-out scale. Main thread only.

#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/navigation/HXRevealTOCDelegate.h"
#include "platform/frameworks/rvreading/canvas/RVDPanGuide.h"

class HXInteractiveCanvasController;
class OBRegistry;

class HXRevealTOCPanController : public OBObject, public RVDPanGuide {
public:
    static constexpr double kDownwardDirection = 0.6;
    static constexpr double kCompletionDuration = 0.25;
    static constexpr double kFlingVelocity = 100;  // bounds points per second
    static constexpr float kShrinkThreshold = 0.3f;

    static Ref<HXRevealTOCPanController> make() { return adopt(new HXRevealTOCPanController()); }
    static Ref<HXRevealTOCPanController> makeWithDelegate_interactiveCanvasController(OBObject* delegate,
                                                                                   HXInteractiveCanvasController* icc);
    // "initWithDelegate:interactiveCanvasController:": neither is held; a canvas of another kind is none.
    void initWithDelegate_interactiveCanvasController(OBObject* delegate, OBObject* icc);
    ~HXRevealTOCPanController() override;

    bool animatingToTOC() const noexcept { return _animatingToTOC; }
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    HXInteractiveCanvasController* icc() const;
    HXPageLayout* pageLayout() const noexcept { return _pageLayout.get(); }
    RVDContentLocation* startContentLocation() const noexcept { return _startContentLocation.get(); }
    RVDContentLocation* targetContentLocation() const noexcept { return _targetContentLocation.get(); }
    GFPoint startCenterPoint() const noexcept { return _startCenterPoint; }
    void setStartCenterPoint(GFPoint p) { _startCenterPoint = p; }

    bool wantsToHandlePanInDirection(GFPoint direction) const;

    // RVDPanGuide.
    void guidedPanWillBeginAtPoint_withCenterPoint(GFPoint point, GFPoint centerPoint) override;
    // None (the canvas stays) for a movement that is not finite.
    Ref<RVDContentLocation> contentLocationForMovement_velocity_placement_currentLocation(GFPoint movement, GFPoint velocity,
                                                                                         int32_t* placement,
                                                                                         RVDContentLocation* current) override;
    void guidedPanDidPanWithContentLocation(RVDContentLocation*) override {}
    // None for a location, movement or velocity that is not finite: the page goes back at once and the
    // contents stay hidden.
    Ref<OBObject> completionAnimationFromContentLocation_movement_velocity(RVDContentLocation* location, GFPoint movement,
                                                                          GFPoint velocity) override;
    void guidedPanDidFinishCompletionAnimation() override;
    bool guidedPanShouldPreserveCompletionAnimationEndLocation() override { return false; }
    void guidedPanDidEnd() override;

    Ref<RVDContentLocation> p_contentLocationForMovement(GFPoint movement) const;
    double p_shrinkAmountForMovement(GFPoint movement) const;
    // Whether a release goes on into the contents.
    static bool completesRevealForShrink_velocity(double shrink, double verticalVelocity);

    static void obRegister(OBRegistry&);

private:
    HXRevealTOCPanController() = default;
    template <class F>
    void p_tellDelegate(F&& f) const;
    Ref<RVDContentLocation> p_targetLocationForPage(HXPageLayout* page) const;

    bool _animatingToTOC = false;
    Weak<OBObject> _delegate;  // answers HXRevealTOCDelegate
    Weak<HXInteractiveCanvasController> _icc;
    Ref<HXPageLayout> _pageLayout;
    Ref<RVDContentLocation> _startContentLocation;
    Ref<RVDContentLocation> _targetContentLocation;
    GFPoint _startCenterPoint{};
};
