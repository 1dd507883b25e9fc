#pragma once
// The swap of an open book for a freshly made reader of the same book: the new reader goes in under the old
// one, and once it reports its content the old view fades away. Past 0.4 s of waiting a spinner shows in
// the middle of the screen; a reader that never reports is given up on after 5 s. The new reader reports
// through "DXAssetOpenAnimating" (`bookContentDidLoad`), as it would to an open animator.

#include "app/reader/registry/DXAssetOpenAnimating.h"
#include "app/shell/presenting/FLTransitionParticipants.h"
#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

#include <cstdint>
#include <functional>

class UXView;
class UXViewController;

class FLBookReloadAnimator : public OBObject, public UXViewControllerAnimatedTransitioning, public DXAssetOpenAnimating {
public:
    static Ref<FLBookReloadAnimator> make();
    ~FLBookReloadAnimator() override;

    bool contentLoaded() const noexcept { return _contentLoaded; }
    bool waitingForContentLoaded() const noexcept { return _waitingForContentLoaded; }
    UXViewController* fromViewController() const noexcept { return _t.from.get(); }
    UXViewController* toViewController() const noexcept { return _t.to.get(); }
    UXView* containerView() const noexcept { return _t.containerView.get(); }
    UXView* spinnerView() const noexcept { return _spinnerView.get(); }
    // Container width / height, 1 (and a report) for an empty container.
    double aspectRatio() const;

    static constexpr double kDuration = 0.85;
    static constexpr double kSpinnerDelay = 0.4;
    static constexpr double kContentWaitLimit = 5;
    static constexpr double kSpinnerFade = 0.3;

    double transitionDuration(UXViewControllerContextTransitioning* context) override;
    void animateTransition(UXViewControllerContextTransitioning* context) override;
    void bookContentDidLoad() override;

    static void obRegister(OBRegistry&);

private:
    FLBookReloadAnimator() = default;
    void setupSpinner();
    void startSpinner();
    void showSpinner(bool show, std::function<void()> completion);
    void performCrossFade();

    bool _contentLoaded = false, _waitingForContentLoaded = false;
    // Raised to cancel the delayed spinner and limit.
    uint64_t _delayedGeneration = 0;
    FLTransitionParticipants _t;
    Ref<UXView> _spinnerView;
};
