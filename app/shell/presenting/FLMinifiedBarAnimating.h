#pragma once
// What the cover-to-book animators ask of the mini bar's flow, so the bar leaves with the shelf and comes
// back with it: its views, and its hiding and showing around the view controller the transition goes to or
// comes from. In the runtime the protocol is "FLMinifiedBarAnimating".

#include "platform/core/OBObject.h"

#include <string_view>

class UXView;
class UXViewController;

inline constexpr std::string_view FLMinifiedBarAnimatingProtocolName = "FLMinifiedBarAnimating";

class FLMinifiedBarAnimating {
public:
    virtual ~FLMinifiedBarAnimating() = default;
    virtual UXView* minifiedBarAnimatorContainerView() = 0;
    virtual UXView* minifiedBarAnimatorMinibarView() = 0;
    virtual UXView* minifiedBarAnimatorTabBarView() = 0;
    // The bar counts as visible exactly when the controller shows no open book.
    virtual void minifiedBarAnimatePrepareTransitionToViewController(UXViewController* controller) = 0;
    virtual void minifiedBarAnimatorAnimateHideIfNeededFromViewController(UXViewController* controller) = 0;
    virtual void minifiedBarAnimatorFinalizeHideIfNeededToViewController(UXViewController* controller) = 0;
    virtual void minifiedBarAnimatorPrepareShowIfNeededToViewController(UXViewController* controller) = 0;
    virtual void minifiedBarAnimatorAnimateShowIfNeededToViewController_force(UXViewController* controller, bool force) = 0;

    static FLMinifiedBarAnimating* of(OBObject* object) { return dynamic_cast<FLMinifiedBarAnimating*>(object); }
};
