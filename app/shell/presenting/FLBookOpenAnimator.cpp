#include "app/shell/presenting/FLBookOpenAnimator.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/presenting/FLMinifiedBarAnimating.h"
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>

OB_REGISTERS(FLBookOpenAnimator);

namespace {

GFPoint centreOf(GFRect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

// The size scaled to fit the bounds, centred in them.
GFRect fitted(GFSize size, GFRect bounds) {
    if (size.width <= 0 || size.height <= 0) return {centreOf(bounds), {0, 0}};
    const double scale = std::min(bounds.size.width / size.width, bounds.size.height / size.height);
    const GFSize s{size.width * scale, size.height * scale};
    return {{bounds.origin.x + (bounds.size.width - s.width) / 2, bounds.origin.y + (bounds.size.height - s.height) / 2}, s};
}

// A view put where another stood, so that it can go back there.
Ref<UXView> placeholderFor(UXView* view) {
    if (!view || !view->superview()) return nullptr;
    Ref<UXView> placeholder = UXView::make({{0, 0}, {0, 0}});
    view->superview()->insertSubview_belowSubview(placeholder.get(), view);
    return placeholder;
}

void putBack(UXView* view, Ref<UXView>& placeholder) {
    if (view && placeholder && placeholder->superview()) placeholder->superview()->insertSubview_belowSubview(view, placeholder.get());
    if (placeholder) placeholder->removeFromSuperview();
    placeholder = nullptr;
}

// The first controller of the tree adopting the book's transition protocol (the reader, or the large cover).
UXViewController* firstBookController(UXViewController* root) {
    if (!root) return nullptr;
    if (obConformsToProtocol(root, "FLBookOpenTransitioning") || obRespondsToSelector(root, obSel("transitionContentView"))) return root;
    for (const Ref<UXViewController>& child : root->childViewControllers())
        if (UXViewController* found = firstBookController(child.get())) return found;
    return nullptr;
}

}  // namespace

FLBookOpenAnimator::~FLBookOpenAnimator() = default;

double FLBookOpenAnimator::transitionDuration(UXViewControllerContextTransitioning* context) {
    loadState(context);
    return duration();
}

void FLBookOpenAnimator::loadState(UXViewControllerContextTransitioning* context) {
    _context = context;
    _contextObject = Ref<OBObject>(dynamic_cast<OBObject*>(context));
    if (!context) return;
    _from = context->viewControllerForKey(UXTransitionContextFromViewControllerKey);
    _to = context->viewControllerForKey(UXTransitionContextToViewControllerKey);
    _containerView = context->containerView();
    _interactive = context->isInteractive();
}

void FLBookOpenAnimator::animateTransition(UXViewControllerContextTransitioning* context) {
    loadState(context);
    if (!_containerView || !_from || !_to) {
        // Nothing to animate in: the transition ends at once rather than leave the stack waiting on it.
        if (auto cleanup = std::exchange(_cleanupBlock, nullptr)) cleanup(true);
        Ref<OBObject> keep = std::exchange(_contextObject, nullptr);
        if (UXViewControllerContextTransitioning* c = std::exchange(_context, nullptr)) c->completeTransition(true);
        return;
    }
    setUpViews();
    if (_interactive) animateInteractive();
    else animateNonInteractive();
}

UXViewController* FLBookOpenAnimator::bookViewController() const {
    UXViewController* side = _opening ? _to.get() : _from.get();
    UXViewController* book = firstBookController(side);
    if (!book && side)
        OBAssertionHandler::reportFormat("-[FLBookOpenAnimator bookViewController]", "FLBookOpenAnimator", __LINE__,
                                         "Go implement <FLBookOpenTransitioning> for %s!", obClassNameOf(side).c_str());
    return book;
}

double FLBookOpenAnimator::coverAspectRatio() const {
    const GFSize size = _coverImage ? _coverImage->size() : GFSize{0, 0};
    if (size.width > 0 && size.height > 0) return size.width / size.height;
    OBAssertionHandler::reportFormat("-[FLBookOpenAnimator coverAspectRatio]", "FLBookOpenAnimator", __LINE__, "Invalid cover image size: {%g, %g}",
                                     size.width, size.height);
    return 1.0;
}

GFRect FLBookOpenAnimator::zoomedCoverFrame() const {
    const GFSize size = _coverImage ? _coverImage->size() : GFSize{0, 0};
    return _containerView ? fitted(size, _containerView->bounds()) : GFRect{};
}

UXView* FLBookOpenAnimator::coverContainerView() const { return _coverContainerView.get(); }
UXView* FLBookOpenAnimator::bookshelfTintView() const { return _bookshelfTintView.get(); }
UXView* FLBookOpenAnimator::bookContainerView() const { return _bookContainerView.get(); }

void FLBookOpenAnimator::setUpViews() {
    if (!_containerView || !_from || !_to) return;
    UXView* toView = _to->view();
    if (toView->superview() != _containerView.get()) _containerView->addSubview(toView);
    toView->setFrame(_containerView->bounds());
    _from->view()->layoutIfNeeded();
    toView->layoutIfNeeded();
    if (auto pre = std::exchange(_preTransitionBlock, nullptr)) pre();
    const GFRect bounds = _containerView->bounds();

    // The shelf and the book leave placeholders where they stood.
    _bookshelfView = Ref<UXView>(bookshelfViewController()->view());
    UXViewController* book = bookViewController();
    _bookView = book ? Ref<UXView>(book->view()) : nullptr;
    _bookshelfPlaceholderView = placeholderFor(_bookshelfView.get());
    _bookPlaceholderView = placeholderFor(_bookView.get());
    liftTabBarAndMinibar();
    _bookshelfView->setFrame(bounds);
    _containerView->addSubview(_bookshelfView.get());

    const GFRect onShelf = _closedCoverFrameBlock ? _closedCoverFrameBlock() : GFRect{};
    _closedCoverFrame = _bookshelfView->convertRect_toView(onShelf, _containerView.get());
    if (onShelf.size.width <= 0 || onShelf.size.height <= 0) {
        // No place on the shelf: the cover fades in from a small cover in the middle instead of flying.
        _fadeInCover = true;
        _closedCoverFrame = fitted(_coverImage ? _coverImage->size() : GFSize{10, 10}, {{centreOf(bounds).x - 5, centreOf(bounds).y - 5}, {10, 10}});
    }

    _bookshelfTintView = UXView::make(bounds);
    _bookshelfTintView->setBackgroundColor(UXColor::blackColor());
    _bookshelfTintView->setAlpha(0);
    _containerView->addSubview(_bookshelfTintView.get());

    _bookContainerView = UXView::make(bounds);
    if (_bookView) {
        _bookView->setFrame(bounds);
        _bookContainerView->addSubview(_bookView.get());
    }
    _bookContainerView->setAlpha(_opening ? 0 : 1);
    _containerView->addSubview(_bookContainerView.get());

    const GFSize imageSize = _coverImage ? _coverImage->size() : GFSize{0, 0};
    _coverContainerView = UXView::make({{0, 0}, imageSize});
    _coverContainerView->setAlpha(_opening && _fadeInCover ? 0 : 1);
    _coverImageView = UXImageView::makeWithImage(_coverImage);
    _coverImageView->setFrame({{0, 0}, imageSize});
    _coverImageView->setContentMode(UXViewContentModeScaleAspectFill);
    _coverImageView->setClipsToBounds(true);
    _coverImageView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _coverContainerView->addSubview(_coverImageView.get());
    if (_opening) {
        _containerView->addSubview(_coverContainerView.get());
        moveCoverToFrame(_closedCoverFrame);
    }

    // A snapshot stands in for the shelf, which hides under it.
    if (Ref<UXView> snapshot = _bookshelfView->snapshotViewAfterScreenUpdates(false)) {
        snapshot->setCenter(_bookshelfView->center());
        _containerView->insertSubview_belowSubview(snapshot.get(), _bookshelfView.get());
        _bookshelfView->setAlpha(0);
        _bookshelfSnapshots.push_back(snapshot);
    }
    // The mini bar fades out with the shelf as the book opens.
    if (_opening && _minibarContainerView) _bookshelfLiveViews.push_back(_minibarContainerView);
}

UXTabBarController* FLBookOpenAnimator::tabBarController() const {
    UXTabBarController* tabs = _to ? _to->tabBarController() : nullptr;
    return tabs ? tabs : (_from ? _from->tabBarController() : nullptr);
}

FLMinifiedBarAnimating* FLBookOpenAnimator::minifiedBarAnimator() const {
    for (UXViewController* side : {_to.get(), bookshelfViewController()})
        if (OBObject* flow = vxAncestorFlowControllerConformingToProtocol(side, FLMinifiedBarAnimatingProtocolName))
            if (FLMinifiedBarAnimating* animator = FLMinifiedBarAnimating::of(flow)) return animator;
    return nullptr;
}

// The tab bar travels with the shelf, inside its view; it is hidden for the transition only when neither side
// shows it. The mini bar rises above everything in the transition's container.
void FLBookOpenAnimator::liftTabBarAndMinibar() {
    auto visibleFor = [](UXViewController* c) { return !c || vx_tabBarVisible(vx_effectiveViewControllerForTabBarVisibility(c)); };
    _tabBarVisibleForFrom = visibleFor(_from.get());
    _tabBarVisibleForTo = visibleFor(_to.get());
    UXTabBarController* tabs = tabBarController();
    if (UXTabBar* bar = tabs ? tabs->tabBar() : nullptr) {
        if (!_tabBarVisibleForFrom && !_tabBarVisibleForTo) bar->setHidden(true);
        _tabBarView = Ref<UXView>(bar);
        _tabBarPlaceholderView = placeholderFor(bar);
        if (_tabBarPlaceholderView) bookshelfViewController()->view()->addSubview(bar);
    }
    FLMinifiedBarAnimating* mini = minifiedBarAnimator();
    if (UXView* minibar = mini ? mini->minifiedBarAnimatorContainerView() : nullptr) {
        _minibarContainerView = Ref<UXView>(minibar);
        _minibarContainerPlaceholderView = placeholderFor(minibar);
        minibar->layer()->setZPosition(1);
        _containerView->addSubview(minibar);
    }
}

void FLBookOpenAnimator::restoreTabBarAndMinibar(bool finished) {
    if (_tabBarView && _tabBarPlaceholderView) {
        putBack(_tabBarView.get(), _tabBarPlaceholderView);
        if (UXView* superview = _tabBarView->superview()) {
            const GFSize room = superview->bounds().size;
            const double height = _tabBarView->frame().size.height;
            _tabBarView->setFrame({{0, room.height - height}, {room.width, height}});
        }
    }
    _tabBarView = nullptr;
    if (_minibarContainerView) {
        _minibarContainerView->setAlpha(1);
        _minibarContainerView->layer()->setZPosition(0);
        putBack(_minibarContainerView.get(), _minibarContainerPlaceholderView);
    }
    _minibarContainerView = nullptr;
    UXViewController* shown = finished ? _to.get() : _from.get();
    UXTabBarController* tabs = shown ? shown->tabBarController() : nullptr;
    vx_updateTabBarVisibleWithTransitionCoordinator(tabs ? tabs : tabBarController(), nullptr);
}

namespace {
UXNavigationBar* navigationBarOf(UXViewController* controller) {
    UXNavigationController* nav = controller ? controller->navigationController() : nullptr;
    return nav ? nav->navigationBar() : nullptr;
}
}  // namespace

void FLBookOpenAnimator::animateNavigationBarPrepare() {
    UXNavigationBar* bar = navigationBarOf(_to.get());
    if (!bar) return;
    const GFRect current = bar->frame();
    GFRect hidden = current;
    hidden.origin.y = -current.size.height;
    _navBarTargetFrame = _opening ? hidden : current;
    UXView::performWithoutAnimation([&] { bar->setFrame(_opening ? current : hidden); });
}

void FLBookOpenAnimator::animateNavigationBarWithDuration_delay(double duration, double delay) {
    Ref<UXView> bar(navigationBarOf(_to.get()));
    if (!bar) return;
    const GFRect target = _navBarTargetFrame;
    UXView::animateWithDuration_delay_options_animations_completion(duration, delay, 0, [bar, target] { bar->setFrame(target); }, nullptr);
}

void FLBookOpenAnimator::minibarKeyFrameAnimationWithDuration_hide_show_completion(double total, double hide, double show,
                                                                                   std::function<void(bool)> completion) {
    FLMinifiedBarAnimating* mini = minifiedBarAnimator();
    if (mini) mini->minifiedBarAnimatePrepareTransitionToViewController(_to.get());
    if (_opening || !mini || total <= 0) {
        if (completion) completion(true);
        return;
    }
    // The first phase lasts `show`, the last `hide`, as the system has always had them.
    const double first = show, last = hide;
    Ref<FLBookOpenAnimator> self(this);
    UXView::animateKeyframesWithDuration_delay_options_animations_completion(
        total, 0, 0,
        [self, total, first, last] {
            FLMinifiedBarAnimating* mini = self->minifiedBarAnimator();
            if (!mini) return;
            if (first > 0)
                UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(
                    0, first / total, [self, mini] { mini->minifiedBarAnimatorAnimateHideIfNeededFromViewController(self->_from.get()); });
            if (last > 0) {
                UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(
                    (total - last - 0.01) / total, 0.01 / total, [self, mini] { mini->minifiedBarAnimatorPrepareShowIfNeededToViewController(self->_to.get()); });
                UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(
                    (total - last) / total, last / total,
                    [self, mini] { mini->minifiedBarAnimatorAnimateShowIfNeededToViewController_force(self->_to.get(), false); });
            }
        },
        [completion](bool finished) { if (completion) completion(finished); });
}

void FLBookOpenAnimator::moveCoverToFrame(GFRect frame) {
    if (!_coverContainerView) return;
    const GFSize size = _coverImage ? _coverImage->size() : GFSize{0, 0};
    const double scale = size.width > 0 && size.height > 0 ? std::min(frame.size.width / size.width, frame.size.height / size.height) : 1.0;
    _coverContainerView->setCenter(centreOf(frame));
    _coverContainerView->setTransform(GFAffineTransformMakeScale(scale, scale));
}

void FLBookOpenAnimator::setBookshelfAlpha(double alpha) {
    for (const Ref<UXView>& snapshot : _bookshelfSnapshots) snapshot->setAlpha(alpha);
    for (const Ref<UXView>& live : _bookshelfLiveViews) live->setAlpha(alpha);
}

void FLBookOpenAnimator::animationsDidFinish() {
    if (_bookView) _bookView->setAlpha(1);
    if (_bookshelfView) _bookshelfView->setAlpha(1);
    if (_to && _to->isViewLoaded()) {
        GFRect frame = _to->view()->frame();
        frame.origin = {0, 0};
        _to->view()->setFrame(frame);
    }
    static const OBSel willComplete = obSel("transitionContextWillCompleteTransitionInContainerView:");
    if (_to && obRespondsToSelector(_to.get(), willComplete)) obSendBoxed(_to.get(), willComplete, {OBValue(Ref<OBObject>(_containerView))});
    const bool cancelled = _context && _context->transitionWasCancelled();
    teardownViews(!cancelled);
    if (auto cleanup = std::exchange(_cleanupBlock, nullptr)) cleanup(!cancelled);
    UXViewControllerContextTransitioning* context = std::exchange(_context, nullptr);
    Ref<OBObject> keep = std::exchange(_contextObject, nullptr);
    if (context) context->completeTransition(!cancelled);
}

void FLBookOpenAnimator::teardownViews(bool finished) {
    for (Ref<UXView>* v : {&_bookshelfTintView, &_coverContainerView, &_bookContainerView})
        if (*v) (*v)->removeFromSuperview();
    for (const Ref<UXView>& snapshot : _bookshelfSnapshots) snapshot->removeFromSuperview();
    _bookshelfSnapshots.clear();
    _bookshelfLiveViews.clear();
    restoreTabBarAndMinibar(finished);
    restoreLiftedViews();
    _coverImageView = nullptr;
    _coverContainerView = nullptr;
    _bookshelfTintView = nullptr;
    _bookContainerView = nullptr;
    // The side no longer shown leaves the container.
    UXViewController* gone = finished ? _from.get() : _to.get();
    if (gone && gone->isViewLoaded() && gone->view()->superview() == _containerView.get()) gone->view()->removeFromSuperview();
}

void FLBookOpenAnimator::restoreLiftedViews() {
    putBack(_bookshelfView.get(), _bookshelfPlaceholderView);
    putBack(_bookView.get(), _bookPlaceholderView);
    if (_bookView && _bookView->superview()) _bookView->setFrame(_bookView->superview()->bounds());
    _bookshelfView = nullptr;
    _bookView = nullptr;
}

void FLBookOpenAnimator::obRegister(OBRegistry& r) {
    using C = FLBookOpenAnimator;
    r.def<C, OBObject>("FLBookOpenAnimator")
        .adopts("UXViewControllerAnimatedTransitioning")
        .adopts("DXAssetOpenAnimating")
        .adopts("FLContentOpenAnimating")
        .exposed("bookContentDidLoad", &C::bookContentDidLoad)
        .exposed("isContentRevealed", &C::isContentRevealed)
        .exposed("transitionDuration:", &C::transitionDuration)
        .exposed("animateTransition:", &C::animateTransition);
    r.protocol("FLContentOpenAnimating");
}
