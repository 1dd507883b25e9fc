#pragma once
// How the buy sheet is shown: over a dimmed background (black at 0.4), at its
// preferred size within the container less 20 points each way, centred.

#include "platform/ui/UXPresentationController.h"

class OBRegistry;

class FLBuyConfirmationPresentationController : public UXPresentationController {
public:
    static Ref<FLBuyConfirmationPresentationController> makeWithPresentedViewController_presentingViewController(UXViewController* presented,
                                                                                                               UXViewController* presenting);
    UXView* dimmingView() const noexcept { return _dimmingView.get(); }
    void _sizeAndPositionPresentedView();

    static void obRegister(OBRegistry&);

private:
    FLBuyConfirmationPresentationController() = default;
    void impl_presentationTransitionWillBegin();
    void impl_presentationTransitionDidEnd(bool completed);
    void impl_dismissalTransitionWillBegin();
    void impl_dismissalTransitionDidEnd(bool completed);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    // Along the presentation's transition when one runs, else at once.
    void alongTransition(std::function<void()> change);

    Ref<UXView> _dimmingView;
};
