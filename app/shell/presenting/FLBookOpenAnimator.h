#pragma once
// The base of the transitions that carry a book from the shelf to the reader and back: it reads the
// transition, lifts the shelf's and the book's views into the transition's container (leaving
// placeholders where they were), makes the cover views and the tint over the shelf, stands snapshots in for
// the shelf, hands over to its subclass for the animation, and at the end puts every view back and
// completes the transition. In the runtime it adopts "DXAssetOpenAnimating" (the reader reports its
// content through `bookContentDidLoad`) and "FLContentOpenAnimating".

#include "app/reader/registry/DXAssetOpenAnimating.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/vxcommoncore/VXViewState.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

#include <functional>
#include <vector>

class FLMinifiedBarAnimating;
class UXTabBarController;
class UXViewControllerContextTransitioning;

class FLBookOpenAnimator : public OBObject, public UXViewControllerAnimatedTransitioning, public DXAssetOpenAnimating {
public:
    using FrameBlock = std::function<GFRect()>;
    ~FLBookOpenAnimator() override;

    bool isOpening() const noexcept { return _opening; }
    bool isInteractive() const noexcept { return _interactive; }
    // The cover's frame on the shelf, in the shelf view's coordinates.
    void setClosedCoverFrameBlock(FrameBlock block) { _closedCoverFrameBlock = std::move(block); }
    Ref<UXImage> coverImage() const { return _coverImage; }
    void setCoverImage(Ref<UXImage> image) { _coverImage = std::move(image); }
    // Called once at the end with whether the transition completed.
    void setCleanupBlock(std::function<void(bool)> block) { _cleanupBlock = std::move(block); }
    // Called once before the views are set up.
    void setPreTransitionBlock(std::function<void()> block) { _preTransitionBlock = std::move(block); }
    bool skipZoomPhase() const noexcept { return _skipZoomPhase; }
    void setSkipZoomPhase(bool skip) { _skipZoomPhase = skip; }
    // Objects held for the life of the animator.
    void setAssertions(std::vector<Ref<OBObject>> assertions) { _assertions = std::move(assertions); }
    // A backdrop laid under everything for the transition.
    void setBackgroundTransitionView(Ref<UXView> view) { _backgroundTransitionView = std::move(view); }
    // A controller shown over the shelf: its view travels inside the tab bar controller's view for the
    // transition, and the shelf is that view's snapshot.
    UXViewController* overlayViewController() const { return _overlayViewController.lock().get(); }
    void setOverlayViewController(UXViewController* controller) { _overlayViewController = Weak<UXViewController>(controller); }
    // The application whose status bar and background the transition follows: the shared one unless set.
    UXApplication* application() const;
    void setApplication(UXApplication* application);
    virtual bool isContentRevealed() { return true; }

    double transitionDuration(UXViewControllerContextTransitioning* context) override;
    void animateTransition(UXViewControllerContextTransitioning* context) override;
    void bookContentDidLoad() override {}

    // --- Derived values ----------------------------------------------------------------------------------
    UXViewController* fromViewController() const noexcept { return _from.get(); }
    UXViewController* toViewController() const noexcept { return _to.get(); }
    UXView* containerView() const noexcept { return _containerView.get(); }
    UXViewController* bookshelfViewController() const { return _opening ? _from.get() : _to.get(); }
    // The reader inside the book's side of the transition: the first controller adopting "FLBookOpenTransitioning".
    UXViewController* bookViewController() const;
    GFRect closedCoverFrame() const noexcept { return _closedCoverFrame; }
    bool fadeInCover() const noexcept { return _fadeInCover; }
    virtual GFRect zoomedCoverFrame() const;
    double coverAspectRatio() const;
    UXView* coverContainerView() const;
    UXView* coverShadowView() const noexcept { return _coverShadowView.get(); }
    UXImageView* coverImageView() const noexcept { return _coverImageView.get(); }
    UXView* bookshelfTintView() const;
    UXView* bookContainerView() const;
    // The tab bar controller of the side the transition goes to, else of the other side, else a side that is
    // one; the cover and the book fly in its view's superview.
    UXTabBarController* tabBarController() const;
    UXView* effectiveContainerView() const;
    // What stands for the shelf: the tab bar controller's view under an overlay, else the views the shelf
    // names ("transitionContentViews"), else the shelf's view.
    std::vector<Ref<UXView>> bookshelfContentViews() const;
    // The status bar is the double-height one (a call, a recording), showing, on a phone.
    bool hasDoubleHeightStatusBar() const;
    // The mini bar's flow up the tree of the controller the transition goes to (or of the shelf).
    FLMinifiedBarAnimating* minifiedBarAnimator() const;
    // Whether the tab bar shows for the side the transition comes from and the one it goes to.
    bool tabBarVisibleForFrom() const noexcept { return _tabBarVisibleForFrom; }
    bool tabBarVisibleForTo() const noexcept { return _tabBarVisibleForTo; }
    // "FLContentOpenStatusBarStyling": the side that ends up shown decides the status bar (the one the
    // transition came from when it was cancelled).
    UXViewController* viewControllerForStatusBarStyle() const;
    UXViewController* viewControllerForStatusBarHidden() const { return viewControllerForStatusBarStyle(); }
    // "FLContentOpenWhitePointAdaptivityStyling": the white point of the side the transition goes to.
    int64_t whitePointAdaptivityStyling() const;
    // "configureWithFromViewController:toViewController:": the two sides before any transition context, so
    // the status bar can follow them from the moment the animator is chosen.
    void configureWithFromViewController_toViewController(UXViewController* from, UXViewController* to);

    static void obRegister(OBRegistry&);

protected:
    explicit FLBookOpenAnimator(bool opening) : _opening(opening) {}
    virtual double duration() = 0;
    virtual void animateNonInteractive() = 0;
    virtual void animateInteractive() { animateNonInteractive(); }
    virtual void teardownViews(bool finished);
    // Whether the cover's frame itself changes as it flies (else it is scaled), and whether it casts a shadow.
    virtual bool animatesCoverBounds() const { return false; }
    virtual bool wantsCoverShadow() const { return true; }
    // The common end: the subclass calls it when its animations are done.
    void animationsDidFinish();
    void moveCoverToFrame(GFRect frame);
    void setBookshelfAlpha(double alpha);
    // "minibarKeyFrameAnimationWithDuration:hide:show:completion:": closing, the bar hides over the first
    // `show` seconds and comes back over the last `hide` seconds of `total` (the system's order); opening it
    // only sets the bar's visibility for the book. A phase of -1 or 0 is left out.
    // The navigation bar of the side the transition goes to leaves upwards as a book opens and comes down
    // again as it closes: the prepare step places it, the animation moves it.
    void animateNavigationBarPrepare();
    void animateNavigationBarWithDuration_delay(double duration, double delay);
    void minibarKeyFrameAnimationWithDuration_hide_show_completion(double total, double hide, double show,
                                                                   std::function<void(bool)> completion);
    UXViewControllerContextTransitioning* transitionContext() const noexcept { return _context; }

private:
    void loadState(UXViewControllerContextTransitioning* context);
    void setUpViews();
    void restoreLiftedViews();
    void liftTabBarAndMinibar();
    void restoreTabBarAndMinibar(bool finished);
    void liftOverlay();
    void restoreOverlay();
    void setUpBookshelfAnimationViews();
    void restoreBackgroundStyle(bool finished);
    void fitNavigationBarToTabs();

    const bool _opening;
    bool _interactive = false;
    UXViewControllerContextTransitioning* _context = nullptr;
    Ref<OBObject> _contextObject;  // keeps the context alive while the transition runs
    Ref<UXViewController> _from, _to;
    Ref<UXView> _containerView;
    Ref<UXView> _bookContainerView, _bookshelfTintView, _coverContainerView;
    Ref<UXImageView> _coverImageView;
    Ref<UXView> _coverShadowView;
    Ref<UXView> _bookshelfPlaceholderView, _bookPlaceholderView;
    Ref<UXView> _bookshelfView, _bookView;
    std::vector<Ref<UXView>> _bookshelfSnapshots;
    std::vector<Ref<UXView>> _bookshelfLiveViews;
    Ref<UXView> _tabBarView, _tabBarPlaceholderView, _minibarContainerView, _minibarContainerPlaceholderView;
    bool _tabBarVisibleForFrom = true, _tabBarVisibleForTo = true;
    GFRect _navBarTargetFrame{};
    GFRect _navPaletteTargetFrame{};
    GFRect _closedCoverFrame{};
    bool _fadeInCover = false;
    FrameBlock _closedCoverFrameBlock;
    Ref<UXImage> _coverImage;
    std::function<void(bool)> _cleanupBlock;
    std::function<void()> _preTransitionBlock;
    bool _skipZoomPhase = false;
    std::vector<Ref<OBObject>> _assertions;
    Ref<UXView> _backgroundTransitionView;
    Weak<UXViewController> _overlayViewController;
    Ref<UXView> _overlayView;
    Ref<VXViewState> _overlayViewState;
    std::vector<Ref<UXView>> _bookshelfContentViews;
    Weak<UXApplication> _application;
};
