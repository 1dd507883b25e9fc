#pragma once
// An audiobook between its mini bar and its full screen: opening, a window that starts as the mini bar's
// area grows up over the screen, the bar leaving off the top above the content and the tab bar off the
// bottom; closing, the screen shrinks back into the bar as the tab bar returns. The bar, its container and
// the tab bar come from the mini bar's flow ("FLMinifiedBarAnimating") up the tree of the controller the
// transition goes to.

#include "app/shell/presenting/FLTransitionParticipants.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/VXViewState.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

class FLMinifiedBarAnimating;
class UXView;
class UXViewController;

class FLMinibarRevealAnimator : public OBObject, public UXViewControllerAnimatedTransitioning {
public:
    // "initWithOpening:"
    static Ref<FLMinibarRevealAnimator> initWithOpening(bool opening);
    ~FLMinibarRevealAnimator() override;

    bool opening() const noexcept { return _opening; }
    bool interactive() const noexcept { return _t.interactive; }
    // 0.7 s when the gesture drives it, else 0.5 s.
    double duration() const { return _t.interactive ? 0.7 : 0.5; }
    UXView* contentView() const noexcept { return _contentView.get(); }
    UXView* minibarView() const noexcept { return _minibarView.get(); }
    UXView* tabBarView() const noexcept { return _tabBarView.get(); }
    UXView* clipView() const noexcept { return _clipView.get(); }
    UXView* blackBottomView() const noexcept { return _blackBottomView.get(); }
    FLMinifiedBarAnimating* minifiedBarAnimator() const;
    static constexpr double kBlackStripHeight = 20;

    double transitionDuration(UXViewControllerContextTransitioning* context) override;
    void animateTransition(UXViewControllerContextTransitioning* context) override;
    void animationEnded(bool completed) override;

    static void obRegister(OBRegistry&);

private:
    explicit FLMinibarRevealAnimator(bool opening) : _opening(opening) {}
    bool setupViews();
    void animationDidFinish();
    void teardownViews(bool completed);

    const bool _opening;
    FLTransitionParticipants _t;
    Ref<UXView> _contentView, _minibarView, _tabBarView, _barContainerView, _clipView, _blackBottomView;
    Ref<VXViewState> _contentViewState, _minibarViewState, _tabBarViewState;
};
