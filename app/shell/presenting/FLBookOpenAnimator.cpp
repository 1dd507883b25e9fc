/*
 * Stages the move between a bookshelf and a book: the cover flies between its place on the shelf
 * and full size while the shelf fades and the book shows. A transition loads its state from the
 * context, lifts the shelf, book, tab bar, mini bar and any overlay out of their places, builds
 * the cover and tint views, and then runs the interactive or the plain animation. It ends in
 * animationsDidFinish, which puts the views back, runs the cleanup block and completes the
 * context, in that order. Placeholders left in the hierarchy remember where lifted views belong,
 * so every lift needs its matching restore. Frames for the flying views are converted to the view
 * they are added to, which may lie above the transition's container.
 */
#include "app/shell/presenting/FLBookOpenAnimator.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/flow/UXView+FLAdditions.h"
#include "app/shell/presenting/FLMinifiedBarAnimating.h"
#include "app/shell/presenting/UXApplication+FLBackgroundStyle.h"
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/vxcommoncore/VXViewState.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationControllerPalette.h"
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
    // An empty size would divide by zero below, so it gives an empty rectangle in the middle of
    // the bounds.
    if (size.width <= 0 || size.height <= 0) return {centreOf(bounds), {0, 0}};
    // The smaller ratio wins, so the whole size stays inside. A size of 200 by 400 in bounds of
    // 400 by 400 at the origin has ratios 2 and 1; it keeps its size and lands at x 100, y 0.
    const double scale = std::min(bounds.size.width / size.width, bounds.size.height / size.height);
    const GFSize s{size.width * scale, size.height * scale};
    return {{bounds.origin.x + (bounds.size.width - s.width) / 2, bounds.origin.y + (bounds.size.height - s.height) / 2}, s};
}

// A view put where another stood, so that it can go back there.
Ref<UXView> placeholderFor(UXView* view) {
    // A view without a superview has no place to go back to. The null returned here makes a later
    // putBack leave the view where it is.
    if (!view || !view->superview()) return nullptr;
    Ref<UXView> placeholder = UXView::make({{0, 0}, {0, 0}});
    // Directly below the view, so the placeholder keeps its position among its siblings as well as
    // its parent.
    view->superview()->insertSubview_belowSubview(placeholder.get(), view);
    return placeholder;
}

// Puts the view in before taking the placeholder out, since the placeholder marks the spot. The
// reference is cleared, so a second call does nothing. If the placeholder's own parent is gone,
// the view is not moved.
void putBack(UXView* view, Ref<UXView>& placeholder) {
    if (view && placeholder && placeholder->superview()) placeholder->superview()->insertSubview_belowSubview(view, placeholder.get());
    if (placeholder) placeholder->removeFromSuperview();
    placeholder = nullptr;
}

// The first controller of the tree adopting the book's transition protocol (the reader, or the large cover).
UXViewController* firstBookController(UXViewController* root) {
    if (!root) return nullptr;
    // The controller itself is tested before its children, and the first branch with a match wins.
    // Answering transitionContentView is enough without adopting the protocol.
    if (obConformsToProtocol(root, "FLBookOpenTransitioning") || obRespondsToSelector(root, obSel("transitionContentView"))) return root;
    for (const Ref<UXViewController>& child : root->childViewControllers())
        if (UXViewController* found = firstBookController(child.get())) return found;
    return nullptr;
}

}  // namespace

FLBookOpenAnimator::~FLBookOpenAnimator() = default;

UXApplication* FLBookOpenAnimator::application() const {
    // Held weakly: when none was set, or the one set has gone, the shared application takes over.
    // The caller gets a pointer it does not own.
    Ref<UXApplication> set = _application.lock();
    return set ? set.get() : UXApplication::sharedApplication();
}

void FLBookOpenAnimator::setApplication(UXApplication* application) { _application = Weak<UXApplication>(application); }

bool FLBookOpenAnimator::hasDoubleHeightStatusBar() const {
    UXApplication* app = application();
    // A hidden bar, a pad or a missing application counts as normal height. Otherwise the present
    // bar is measured against the screen's usual height: 40 against 20 is double, while 20 against
    // 20 is not.
    if (!app || app->isStatusBarHidden() || PSDevice::currentDevice()->model().isPad()) return false;
    const GFFloat normal = UXScreen::mainScreen()->statusBarHeight();
    return normal > 0 && app->statusBarFrame().size.height > normal;
}

double FLBookOpenAnimator::transitionDuration(UXViewControllerContextTransitioning* context) {
    // Loads the context first, so the two sides and the interactive flag are set by the time
    // duration() is asked. A call for the duration therefore changes this object's state.
    loadState(context);
    return duration();
}

void FLBookOpenAnimator::loadState(UXViewControllerContextTransitioning* context) {
    _context = context;
    // The raw context pointer does not own anything; this second reference keeps the object alive
    // while the transition runs. The two are set and cleared together.
    _contextObject = Ref<OBObject>(dynamic_cast<OBObject*>(context));
    // Without a context the sides, container and interactive flag keep their earlier values,
    // including sides given through configureWithFromViewController_toViewController.
    if (!context) return;
    _from = context->viewControllerForKey(UXTransitionContextFromViewControllerKey);
    _to = context->viewControllerForKey(UXTransitionContextToViewControllerKey);
    _containerView = context->containerView();
    _interactive = context->isInteractive();
}

void FLBookOpenAnimator::animateTransition(UXViewControllerContextTransitioning* context) {
    loadState(context);
    // This way out comes before setUpViews, so no view has moved, the background style is
    // unchanged and the pre-transition block has not run. There is nothing to tear down.
    if (!_containerView || !_from || !_to) {
        // Nothing to animate in: the transition ends at once rather than leave the stack waiting on it.
        if (auto cleanup = std::exchange(_cleanupBlock, nullptr)) cleanup(true);
        // Both context fields are emptied before completeTransition, so code it calls back into
        // finds no transition in progress. The local reference keeps the context alive through
        // that call.
        Ref<OBObject> keep = std::exchange(_contextObject, nullptr);
        if (UXViewControllerContextTransitioning* c = std::exchange(_context, nullptr)) c->completeTransition(true);
        return;
    }
    setUpViews();
    if (_interactive) animateInteractive();
    else animateNonInteractive();
}

UXViewController* FLBookOpenAnimator::bookViewController() const {
    // The book is the arriving side when opening and the leaving side when closing. If that side
    // holds no book controller the lack is reported and null returned, and setUpViews then goes on
    // without a book view.
    UXViewController* side = _opening ? _to.get() : _from.get();
    UXViewController* book = firstBookController(side);
    if (!book && side)
        OBAssertionHandler::reportFormat("-[FLBookOpenAnimator bookViewController]", "FLBookOpenAnimator", __LINE__,
                                         "Go implement <FLBookOpenTransitioning> for %s!", obClassNameOf(side).c_str());
    return book;
}

double FLBookOpenAnimator::coverAspectRatio() const {
    const GFSize size = _coverImage ? _coverImage->size() : GFSize{0, 0};
    // Width over height: a cover of 300 by 450 gives about 0.67. With no image, or an empty one,
    // the problem is reported and 1.0 stands in, which callers can divide by.
    if (size.width > 0 && size.height > 0) return size.width / size.height;
    OBAssertionHandler::reportFormat("-[FLBookOpenAnimator coverAspectRatio]", "FLBookOpenAnimator", __LINE__, "Invalid cover image size: {%g, %g}",
                                     size.width, size.height);
    return 1.0;
}

GFRect FLBookOpenAnimator::zoomedCoverFrame() const {
    const GFSize size = _coverImage ? _coverImage->size() : GFSize{0, 0};
    if (!_containerView) return {};
    const GFRect fit = fitted(size, _containerView->bounds());
    // The fit is worked out in the container's coordinates but used as a frame in the cover's
    // parent, so it is converted. Until the cover has a parent, the view it would be added to is
    // used.
    UXView* flight = _coverContainerView && _coverContainerView->superview() ? _coverContainerView->superview() : effectiveContainerView();
    return _containerView->convertRect_toView(fit, flight);
}

UXView* FLBookOpenAnimator::coverContainerView() const { return _coverContainerView.get(); }
UXView* FLBookOpenAnimator::bookshelfTintView() const { return _bookshelfTintView.get(); }
UXView* FLBookOpenAnimator::bookContainerView() const { return _bookContainerView.get(); }

void FLBookOpenAnimator::setUpViews() {
    if (!_containerView || !_from || !_to) return;
    flSetApplicationBackgroundStyle(application(), FLApplicationBackgroundStyleTransition);
    UXView* toView = _to->view();
    // The arriving view must be in the container at its final size before layout, because the
    // cover's place is measured from laid out views further down.
    if (toView->superview() != _containerView.get()) _containerView->addSubview(toView);
    toView->setFrame(_containerView->bounds());
    _from->view()->layoutIfNeeded();
    toView->layoutIfNeeded();
    // Runs once, after both sides are laid out and before any view is lifted, so it still sees the
    // normal hierarchy.
    if (auto pre = std::exchange(_preTransitionBlock, nullptr)) pre();
    const GFRect bounds = _containerView->bounds();
    // Added before the shelf is, so it lies behind the shelf.
    if (_backgroundTransitionView) {
        _backgroundTransitionView->setFrame(bounds);
        _containerView->addSubview(_backgroundTransitionView.get());
    }

    // The shelf and the book leave placeholders where they stood.
    _bookshelfView = Ref<UXView>(bookshelfViewController()->view());
    UXViewController* book = bookViewController();
    _bookView = book ? Ref<UXView>(book->view()) : nullptr;
    // Both placeholders go in before anything is moved. Adding a view to another parent takes it
    // out of its old one, and the position would be lost.
    _bookshelfPlaceholderView = placeholderFor(_bookshelfView.get());
    _bookPlaceholderView = placeholderFor(_bookView.get());
    liftTabBarAndMinibar();
    _bookshelfView->setFrame(bounds);
    _containerView->addSubview(_bookshelfView.get());
    // Has to come before setUpBookshelfAnimationViews, which picks other views to fade when an
    // overlay was lifted.
    liftOverlay();

    UXView* flight = effectiveContainerView();
    // The block answers in the shelf view's coordinates and is asked after the shelf has taken the
    // container's bounds. With no block the rectangle is empty, which leads to the fade below.
    const GFRect onShelf = _closedCoverFrameBlock ? _closedCoverFrameBlock() : GFRect{};
    _closedCoverFrame = _bookshelfView->convertRect_toView(onShelf, flight);
    if (onShelf.size.width <= 0 || onShelf.size.height <= 0) {
        // No place on the shelf: the cover fades in from a small cover in the middle instead of flying.
        _fadeInCover = true;
        // A box of 10 by 10 around the centre. In bounds of 400 by 800 it starts at 195, 395, and
        // a cover of 200 by 400 fitted into it becomes 5 by 10.
        const GFRect middle = _containerView->convertRect_toView({{centreOf(bounds).x - 5, centreOf(bounds).y - 5}, {10, 10}}, flight);
        _closedCoverFrame = fitted(_coverImage ? _coverImage->size() : GFSize{10, 10}, middle);
    }

    _bookshelfTintView = UXView::make(bounds);
    _bookshelfTintView->setBackgroundColor(UXColor::blackColor());
    // Black over the shelf but fully transparent at first, so adding it changes nothing on screen.
    _bookshelfTintView->setAlpha(0);
    _containerView->addSubview(_bookshelfTintView.get());

    if (_bookView) {
        GFRect frame = bounds;
        // Under the double-height bar the book starts below its normal top, where it will show.
        if (hasDoubleHeightStatusBar()) frame.origin.y = 20;
        _bookView->setFrame(frame);
    }
    // The book's container covers the transition's bounds but is added to the flight view, whose
    // origin can differ, hence the conversion.
    _bookContainerView = UXView::make(_containerView->convertRect_toView(bounds, flight));
    if (_bookView) _bookContainerView->addSubview(_bookView.get());
    // Opening starts with the book invisible; closing starts with it fully shown.
    _bookContainerView->setAlpha(_opening ? 0 : 1);
    flight->addSubview(_bookContainerView.get());

    const GFSize imageSize = _coverImage ? _coverImage->size() : GFSize{0, 0};
    // Built at the image's natural size. moveCoverToFrame brings it to the size wanted, by frame
    // or by scale.
    _coverContainerView = UXView::make({{0, 0}, imageSize});
    _coverContainerView->setAlpha(_opening && _fadeInCover ? 0 : 1);
    if (wantsCoverShadow()) {
        _coverShadowView = UXView::make({{0, 0}, imageSize});
        // These are the three shadow values moveCoverToFrame changes when the cover's bounds
        // animate. Colour and opacity stay as set here.
        for (const char* key : {"shadowPath", "shadowRadius", "shadowOffset"}) addAnimatablePropertyWithKey(_coverShadowView.get(), std::string(key));
        _coverShadowView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        UXLayer* shadow = _coverShadowView->layer();
        // The shadow view draws nothing of its own, so the shadow's shape has to come from an
        // explicit path.
        shadow->setShadowPath(GFPath::makeWithRect(_coverShadowView->bounds()));
        shadow->setShadowColor(UXColor::blackColor()->gfColor());
        shadow->setShadowOpacity(0.15f);
        shadow->setShadowOffset({0, 5});
        shadow->setShadowRadius(30);
        _coverContainerView->addSubview(_coverShadowView.get());
    }
    _coverImageView = UXImageView::makeWithImage(_coverImage);
    _coverImageView->setFrame({{0, 0}, imageSize});
    if (_coverImage) _coverImageView->layer()->setContentsScale(_coverImage->scale());
    _coverImageView->setContentMode(UXViewContentModeScaleAspectFill);
    _coverImageView->setClipsToBounds(true);
    _coverImageView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _coverContainerView->addSubview(_coverImageView.get());
    // Closing builds the cover but does not add it to the hierarchy here. While it has no parent,
    // zoomedCoverFrame converts to effectiveContainerView instead.
    if (_opening) {
        flight->addSubview(_coverContainerView.get());
        moveCoverToFrame(_closedCoverFrame);
    }
    setUpBookshelfAnimationViews();
}

// Snapshots stand in for the shelf's views, which hide under them; a view the shelf wants live animates as it is.
void FLBookOpenAnimator::setUpBookshelfAnimationViews() {
    UXViewController* shelf = bookshelfViewController();
    // With an overlay lifted the shelf has no say: the whole tab view is used and gets a snapshot
    // like any other.
    const bool shelfChooses = shelf && !_overlayView && obConformsToProtocol(shelf, "FLBookshelfOpenTransitioning");
    static const OBSel snapshottable = obSel("transitionViewIsSnapshottable:");
    _bookshelfContentViews = bookshelfContentViews();
    for (const Ref<UXView>& view : _bookshelfContentViews) {
        if (shelfChooses && obRespondsToSelector(shelf, snapshottable) &&
            !obSendBoxed(shelf, snapshottable, {OBValue(Ref<OBObject>(view))}).boolValue()) {
            _bookshelfLiveViews.push_back(view);
            continue;
        }
        // Taken from what is on screen now, before the original is made transparent. A view
        // outside the hierarchy, or one that gives no snapshot, is passed over and keeps its
        // alpha.
        Ref<UXView> snapshot = view->superview() ? view->snapshotViewAfterScreenUpdates(false) : nullptr;
        if (!snapshot) continue;
        snapshot->setCenter(view->center());
        view->superview()->insertSubview_belowSubview(snapshot.get(), view.get());
        // Alpha rather than removal, so the original keeps its place and layout.
        // animationsDidFinish sets it back to 1.
        view->setAlpha(0);
        _bookshelfSnapshots.push_back(snapshot);
    }
    // The mini bar fades out with the shelf as the book opens.
    if (_opening && _minibarContainerView) _bookshelfLiveViews.push_back(_minibarContainerView);
}

std::vector<Ref<UXView>> FLBookOpenAnimator::bookshelfContentViews() const {
    // Picks what fades in order of preference: the tabs' whole view under an overlay, the views
    // the shelf names, or else the shelf's own view. A shelf that answers with something other
    // than a list gets an empty result, and none of its views fade.
    if (_overlayView)
        if (UXTabBarController* tabs = tabBarController()) return {Ref<UXView>(tabs->view())};
    UXViewController* shelf = bookshelfViewController();
    static const OBSel named = obSel("transitionContentViews");
    if (shelf && obConformsToProtocol(shelf, "FLBookshelfOpenTransitioning") && obRespondsToSelector(shelf, named)) {
        std::vector<Ref<UXView>> views;
        const OBValue list = obSendBoxed(shelf, named);
        if (list.isArray())
            for (const OBValue& v : list.array())
                if (Ref<UXView> view = v.objectAs<UXView>()) views.push_back(view);
        return views;
    }
    return shelf ? std::vector<Ref<UXView>>{Ref<UXView>(shelf->view())} : std::vector<Ref<UXView>>{};
}

// The overlay over the shelf travels inside the tab bar controller's view; closing, the shelf's navigation
// bar shows at once for the snapshot.
void FLBookOpenAnimator::liftOverlay() {
    Ref<UXViewController> overlay = _overlayViewController.lock();
    UXTabBarController* tabs = tabBarController();
    // Leaves _overlayView null, which the other steps read as "no overlay was lifted".
    if (!overlay || !tabs) return;
    _overlayView = Ref<UXView>(overlay->view());
    // The parent and frame are saved before the move. The frame in the tabs' coordinates is
    // likewise worked out while the overlay still sits in its old parent.
    _overlayViewState = VXViewState::saveStateForView_flags(_overlayView.get(), VXViewStateSuperview | VXViewStateFrame);
    const GFRect frame = _overlayView->convertRect_toView(_overlayView->bounds(), tabs->view());
    tabs->view()->addSubview(_overlayView.get());
    _overlayView->setFrame(frame);
    _overlayView->setHidden(false);
    UXNavigationController* nav = _to->navigationController();
    if (!_opening && nav && !nav->isNavigationBarHidden()) nav->setNavigationBarHidden_animated(false, false);
}

void FLBookOpenAnimator::restoreOverlay() {
    Ref<UXViewController> overlay = _overlayViewController.lock();
    // The overlay goes back only if its controller still exists and still has a parent. Otherwise
    // its view is left alone and the saved state is dropped.
    if (_overlayView && _overlayViewState && overlay && overlay->parentViewController()) {
        _overlayViewState->restore();
        // Replaces the frame just restored, so the overlay fills its parent even if the parent
        // changed size meanwhile.
        if (UXView* superview = _overlayView->superview()) _overlayView->setFrame(superview->bounds());
    }
    _overlayView = nullptr;
    _overlayViewState = nullptr;
}

UXViewController* FLBookOpenAnimator::viewControllerForStatusBarStyle() const {
    // The arriving side decides unless the context reports a cancelled transition, when the screen
    // stays with the side it came from.
    return _context && _context->transitionWasCancelled() ? _from.get() : _to.get();
}

int64_t FLBookOpenAnimator::whitePointAdaptivityStyling() const { return vx_whitePointAdaptivityStyleFromVisibleViewControllers(_to.get()); }

void FLBookOpenAnimator::configureWithFromViewController_toViewController(UXViewController* from, UXViewController* to) {
    // Sets the sides without a context, enough for questions that depend only on them. A later
    // loadState with a context overwrites both.
    _from = Ref<UXViewController>(from);
    _to = Ref<UXViewController>(to);
}

UXTabBarController* FLBookOpenAnimator::tabBarController() const {
    if (UXTabBarController* tabs = _to ? _to->tabBarController() : nullptr) return tabs;
    if (UXTabBarController* tabs = _from ? _from->tabBarController() : nullptr) return tabs;
    // The presenter's stack may hold the tabs themselves, the shelf inside them, and push the book over them.
    for (UXViewController* side : {_to.get(), _from.get()})
        if (auto* tabs = dynamic_cast<UXTabBarController*>(side)) return tabs;
    return nullptr;
}

UXView* FLBookOpenAnimator::effectiveContainerView() const {
    UXTabBarController* tabs = tabBarController();
    // The view holding the tabs' view, so that what is added there lies over the tab bar too.
    // isViewLoaded is asked first because asking for the view would load it. Without such a parent
    // the transition's container is used.
    UXView* above = tabs && tabs->isViewLoaded() ? tabs->view()->superview() : nullptr;
    return above ? above : _containerView.get();
}

FLMinifiedBarAnimating* FLBookOpenAnimator::minifiedBarAnimator() const {
    // Looked up afresh on each call, the arriving side first and then the shelf. Null means there
    // is no mini bar to handle, and the callers carry on without one.
    for (UXViewController* side : {_to.get(), bookshelfViewController()})
        if (OBObject* flow = vxAncestorFlowControllerConformingToProtocol(side, FLMinifiedBarAnimatingProtocolName))
            if (FLMinifiedBarAnimating* animator = FLMinifiedBarAnimating::of(flow)) return animator;
    return nullptr;
}

// The tab bar travels with the shelf, inside its view; it is hidden for the transition only when neither side
// shows it. The mini bar rises above everything in the transition's container.
void FLBookOpenAnimator::liftTabBarAndMinibar() {
    // A missing controller counts as showing the tab bar, so the bar is not hidden on its account.
    auto visibleFor = [](UXViewController* c) { return !c || vx_tabBarVisible(vx_effectiveViewControllerForTabBarVisibility(c)); };
    _tabBarVisibleForFrom = visibleFor(_from.get());
    _tabBarVisibleForTo = visibleFor(_to.get());
    UXTabBarController* tabs = tabBarController();
    if (UXTabBar* bar = tabs ? tabs->tabBar() : nullptr) {
        if (!_tabBarVisibleForFrom && !_tabBarVisibleForTo) bar->setHidden(true);
        _tabBarView = Ref<UXView>(bar);
        _tabBarPlaceholderView = placeholderFor(bar);
        // Moved only when a placeholder could be left; a bar outside the hierarchy stays there,
        // and restoreTabBarAndMinibar checks the same placeholder before moving it back.
        if (_tabBarPlaceholderView) bookshelfViewController()->view()->addSubview(bar);
    }
    FLMinifiedBarAnimating* mini = minifiedBarAnimator();
    if (UXView* minibar = mini ? mini->minifiedBarAnimatorContainerView() : nullptr) {
        _minibarContainerView = Ref<UXView>(minibar);
        _minibarContainerPlaceholderView = placeholderFor(minibar);
        // Raises the mini bar over its siblings whatever the order they are added in; the shelf
        // and tint views join the container after it.
        minibar->layer()->setZPosition(1);
        _containerView->addSubview(minibar);
    }
}

void FLBookOpenAnimator::restoreTabBarAndMinibar(bool finished) {
    if (_tabBarView && _tabBarPlaceholderView) {
        putBack(_tabBarView.get(), _tabBarPlaceholderView);
        if (UXView* superview = _tabBarView->superview()) {
            // Docks the bar at the bottom of its parent at full width, as the size may have
            // changed. In a parent of 400 by 800 a bar 49 high gets the frame 0, 751, 400, 49.
            const GFSize room = superview->bounds().size;
            const double height = _tabBarView->frame().size.height;
            _tabBarView->setFrame({{0, room.height - height}, {room.width, height}});
        }
    }
    _tabBarView = nullptr;
    if (_minibarContainerView) {
        // When opening, the mini bar was faded along with the shelf's live views, so its alpha is
        // reset along with its raised position.
        _minibarContainerView->setAlpha(1);
        _minibarContainerView->layer()->setZPosition(0);
        putBack(_minibarContainerView.get(), _minibarContainerPlaceholderView);
    }
    _minibarContainerView = nullptr;
    UXViewController* shown = finished ? _to.get() : _from.get();
    UXTabBarController* tabs = shown ? shown->tabBarController() : nullptr;
    // Comes last, once the bar is back in its own parent, and follows the side now on screen: the
    // arriving one if finished, the earlier one if cancelled.
    vx_updateTabBarVisibleWithTransitionCoordinator(tabs ? tabs : tabBarController(), nullptr);
}

namespace {
UXNavigationBar* navigationBarOf(UXViewController* controller) {
    UXNavigationController* nav = controller ? controller->navigationController() : nullptr;
    return nav ? nav->navigationBar() : nullptr;
}
// The strip below the bar, which leaves and comes back with it.
UXNavigationControllerPalette* paletteOf(UXViewController* controller) {
    UXNavigationController* nav = controller ? controller->navigationController() : nullptr;
    return nav ? nav->existingPaletteForEdge(UXNavigationControllerPaletteEdgeBottom) : nullptr;
}
}  // namespace

// Puts the bar and its palette at their starting frames and stores their target frames. It must
// run before animateNavigationBarWithDuration_delay, which moves them to those targets.
void FLBookOpenAnimator::animateNavigationBarPrepare() {
    UXNavigationBar* bar = navigationBarOf(_to.get());
    if (!bar || _overlayView) return;
    UXNavigationControllerPalette* palette = paletteOf(_to.get());
    const GFFloat P = palette ? palette->frame().size.height : 0;
    const GFRect current = bar->frame();
    GFRect hidden = current;
    // Far enough up for the bar and the palette together. With a bar at y 20, 44 high, and a
    // palette of 30, the bar hides at -74 and ends at -30, where the hidden palette begins; shown,
    // the palette sits at 64.
    hidden.origin.y = -(current.size.height + P);
    _navBarTargetFrame = _opening ? hidden : current;
    const GFFloat barBottom = current.origin.y + current.size.height;
    GFRect paletteAway{{0, -P}, {palette ? palette->frame().size.width : 0, P}};
    GFRect paletteHome{{0, barBottom}, paletteAway.size};
    _navPaletteTargetFrame = _opening ? paletteAway : paletteHome;
    // The starting frames must take effect at once; inside a running animation they would
    // otherwise animate as well.
    UXView::performWithoutAnimation([&] {
        bar->setFrame(_opening ? current : hidden);
        if (palette) {
            palette->setHidden(false);
            palette->setFrame_isAnimating(_opening ? paletteHome : paletteAway, false);
        }
    });
}

void FLBookOpenAnimator::animateNavigationBarWithDuration_delay(double duration, double delay) {
    Ref<UXView> bar(navigationBarOf(_to.get()));
    if (!bar || _overlayView) return;
    Ref<UXNavigationControllerPalette> palette(paletteOf(_to.get()));
    // Copied into the blocks together with references to the bar and palette, so the animation
    // does not depend on this object's fields once started.
    const GFRect target = _navBarTargetFrame, paletteTarget = _navPaletteTargetFrame;
    const bool opening = _opening;
    UXView::animateWithDuration_delay_options_animations_completion(
        duration, delay, 0,
        [bar, target, palette, paletteTarget] {
            bar->setFrame(target);
            if (palette) palette->setFrame_isAnimating(paletteTarget, true);
        },
        [palette, opening](bool) {
            // Gone with the bar while the book shows; back under it once the shelf does, and placed by its
            // controller again.
            if (!palette) return;
            palette->setHidden(opening);
            palette->setFrame_isAnimating(palette->frame(), false);
        });
}

void FLBookOpenAnimator::minibarKeyFrameAnimationWithDuration_hide_show_completion(double total, double hide, double show,
                                                                                   std::function<void(bool)> completion) {
    FLMinifiedBarAnimating* mini = minifiedBarAnimator();
    if (mini) mini->minifiedBarAnimatePrepareTransitionToViewController(_to.get());
    // The mini bar is told to prepare even when opening, but the keyframes run only on closing. In
    // the other cases the completion is called here, before this method returns.
    if (_opening || !mini || total <= 0) {
        if (completion) completion(true);
        return;
    }
    // The first phase lasts `show`, the last `hide`, as the system has always had them.
    const double first = show, last = hide;
    // Captured by the blocks, so the animator lives as long as they may run.
    Ref<FLBookOpenAnimator> self(this);
    UXView::animateKeyframesWithDuration_delay_options_animations_completion(
        total, 0, 0,
        [self, total, first, last] {
            FLMinifiedBarAnimating* mini = self->minifiedBarAnimator();
            if (!mini) return;
            if (first > 0)
                UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(
                    0, first / total, [self, mini] { mini->minifiedBarAnimatorAnimateHideIfNeededFromViewController(self->_from.get()); });
            // With a total of 1 second, show 0.2 and hide 0.3, the first phase covers 0 to 0.2,
            // the preparation runs from 0.69 to 0.7 and the last phase from 0.7 to 1. A phase of
            // length 0 is left out.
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
    if (animatesCoverBounds()) {
        // The shadow grows with the cover.
        _coverContainerView->setFrame(frame);
        // How large the cover is against its natural width. An image 200 wide in a frame 100 wide
        // gives 0.5, so the shadow's offset becomes 2.5 and its radius 15. An image without width
        // counts as 1.
        const double grow = size.width > 0 ? frame.size.width / size.width : 1.0;
        if (UXLayer* shadow = _coverShadowView ? _coverShadowView->layer() : nullptr) {
            shadow->setShadowPath(GFPath::makeWithRect({{0, 0}, frame.size}));
            shadow->setShadowOffset({0, 5 * grow});
            shadow->setShadowRadius(30 * grow);
        }
        return;
    }
    // Here the bounds keep the image's size and a transform does the scaling, shadow included. The
    // smaller ratio keeps the cover inside the frame: 200 by 400 into 100 by 100 scales by 0.25.
    const double scale = size.width > 0 && size.height > 0 ? std::min(frame.size.width / size.width, frame.size.height / size.height) : 1.0;
    // The centre is set rather than the frame, since a view's frame is not reliable once it has a
    // transform.
    _coverContainerView->setCenter(centreOf(frame));
    _coverContainerView->setTransform(GFAffineTransformMakeScale(scale, scale));
}

void FLBookOpenAnimator::setBookshelfAlpha(double alpha) {
    // Fades the snapshots and live views together. The originals behind the snapshots are not
    // touched and stay transparent until animationsDidFinish.
    for (const Ref<UXView>& snapshot : _bookshelfSnapshots) snapshot->setAlpha(alpha);
    for (const Ref<UXView>& live : _bookshelfLiveViews) live->setAlpha(alpha);
}

void FLBookOpenAnimator::animationsDidFinish() {
    if (_bookView) _bookView->setAlpha(1);
    if (_bookshelfView) _bookshelfView->setAlpha(1);
    // The originals become visible again before teardownViews removes the snapshots over them, so
    // the shelf is not left empty between the two.
    for (const Ref<UXView>& view : _bookshelfContentViews) view->setAlpha(1);
    if (_to && _to->isViewLoaded()) {
        GFRect frame = _to->view()->frame();
        frame.origin = {0, 0};
        _to->view()->setFrame(frame);
    }
    static const OBSel willComplete = obSel("transitionContextWillCompleteTransitionInContainerView:");
    // The arriving controller is told while the transition's views are still in the container, and
    // also when the transition was cancelled.
    if (_to && obRespondsToSelector(_to.get(), willComplete)) obSendBoxed(_to.get(), willComplete, {OBValue(Ref<OBObject>(_containerView))});
    // Read now because the context is given up below, and the teardown, cleanup and completion all
    // need the same answer.
    const bool cancelled = _context && _context->transitionWasCancelled();
    teardownViews(!cancelled);
    if (auto cleanup = std::exchange(_cleanupBlock, nullptr)) cleanup(!cancelled);
    // Emptied before completing, so a call back into this object finds no transition, and one
    // started from there is not overwritten afterwards. The extra reference keeps the context
    // alive until the call returns.
    UXViewControllerContextTransitioning* context = std::exchange(_context, nullptr);
    Ref<OBObject> keep = std::exchange(_contextObject, nullptr);
    if (context) context->completeTransition(!cancelled);
}

void FLBookOpenAnimator::teardownViews(bool finished) {
    restoreBackgroundStyle(finished);
    // The book's view leaves with its container here but is still held by _bookView;
    // restoreLiftedViews then puts it back at its placeholder.
    for (Ref<UXView>* v : {&_bookshelfTintView, &_coverContainerView, &_bookContainerView, &_backgroundTransitionView})
        if (*v) (*v)->removeFromSuperview();
    _backgroundTransitionView = nullptr;
    for (const Ref<UXView>& snapshot : _bookshelfSnapshots) snapshot->removeFromSuperview();
    _bookshelfSnapshots.clear();
    _bookshelfLiveViews.clear();
    _bookshelfContentViews.clear();
    // The tab bar returns from inside the shelf's view to its own parent before the shelf itself
    // is put back.
    restoreTabBarAndMinibar(finished);
    if (!_opening) fitNavigationBarToTabs();
    restoreLiftedViews();
    restoreOverlay();
    _coverImageView = nullptr;
    if (_coverShadowView) _coverShadowView->removeFromSuperview();
    _coverShadowView = nullptr;
    _coverContainerView = nullptr;
    _bookshelfTintView = nullptr;
    _bookContainerView = nullptr;
    // The side no longer shown leaves the container.
    UXViewController* gone = finished ? _from.get() : _to.get();
    // Has to follow restoreLiftedViews, which may have just put this very view back into the
    // container. A view that sits under some other parent is left there.
    if (gone && gone->isViewLoaded() && gone->view()->superview() == _containerView.get()) gone->view()->removeFromSuperview();
}

// The screen the transition ended on keeps the transparent background only when it wants the wallpaper's
// light effect.
void FLBookOpenAnimator::restoreBackgroundStyle(bool finished) {
    UXViewController* shown = finished ? _to.get() : _from.get();
    UXViewController* styling = shown ? vx_firstVisibleChildConformingToProtocol(shown, "FLWallpaperStyling") : nullptr;
    static const OBSel wants = obSel("wallpaperStyleWantsTransparentLightEffect");
    // Leaves the transition style that setUpViews set. Without a visible child that asks for it,
    // the style goes back to plain.
    if (styling && obRespondsToSelector(styling, wants) && obSendBoxed(styling, wants).boolValue()) return;
    flSetApplicationBackgroundStyle(application(), FLApplicationBackgroundStylePlain);
}

// Closed onto the shelf, its navigation bar and controller take the tabs' width again (the book's side may
// have had another size, a rotation during the book).
void FLBookOpenAnimator::fitNavigationBarToTabs() {
    UXNavigationController* nav = _to ? _to->navigationController() : nullptr;
    UXTabBarController* tabs = tabBarController();
    UXNavigationBar* bar = nav ? nav->navigationBar() : nullptr;
    if (!bar || !tabs || !tabs->isViewLoaded()) return;
    const GFRect room = tabs->view()->bounds();
    GFRect frame = bar->frame();
    // Only the width changes; the bar keeps its position and height. The controller's view takes
    // the tabs' whole bounds and is laid out again on the next pass.
    frame.size.width = room.size.width;
    bar->setFrame(frame);
    nav->view()->setBounds(room);
    nav->view()->setNeedsLayout();
}

void FLBookOpenAnimator::restoreLiftedViews() {
    // Does nothing for a view that had no placeholder. The references are dropped at the end, so
    // the next transition starts without them.
    putBack(_bookshelfView.get(), _bookshelfPlaceholderView);
    putBack(_bookView.get(), _bookPlaceholderView);
    // Fills the parent again, which also undoes the 20 point shift given under a double-height
    // status bar.
    if (_bookView && _bookView->superview()) _bookView->setFrame(_bookView->superview()->bounds());
    _bookshelfView = nullptr;
    _bookView = nullptr;
}

void FLBookOpenAnimator::obRegister(OBRegistry& r) {
    using C = FLBookOpenAnimator;
    // The selector strings are how callers by name reach these methods, so they must stay as they
    // are even if a C++ method is renamed, and a method called by name needs its entry here.
    r.def<C, OBObject>("FLBookOpenAnimator")
        .adopts("UXViewControllerAnimatedTransitioning")
        .adopts("DXAssetOpenAnimating")
        .adopts("FLContentOpenAnimating")
        .adopts("FLContentOpenStatusBarStyling")
        .adopts("FLContentOpenWhitePointAdaptivityStyling")
        .exposed("whitePointAdaptivityStyling", &C::whitePointAdaptivityStyling)
        .exposed("configureWithFromViewController:toViewController:", &C::configureWithFromViewController_toViewController)
        .exposed("bookContentDidLoad", &C::bookContentDidLoad)
        .exposed("isOpening", &C::isOpening)
        .exposed("skipZoomPhase", &C::skipZoomPhase)
        .exposed("setSkipZoomPhase:", &C::setSkipZoomPhase)
        .exposed("coverImage", &C::coverImage)
        .exposed("setCoverImage:", &C::setCoverImage)
        .exposed("overlayViewController", &C::overlayViewController)
        .exposed("setOverlayViewController:", &C::setOverlayViewController)
        .exposed("setBackgroundTransitionView:", &C::setBackgroundTransitionView)
        .exposed("viewControllerForStatusBarStyle", &C::viewControllerForStatusBarStyle)
        .exposed("viewControllerForStatusBarHidden", &C::viewControllerForStatusBarHidden)
        .exposed("isContentRevealed", &C::isContentRevealed)
        .exposed("transitionDuration:", &C::transitionDuration)
        .exposed("animateTransition:", &C::animateTransition);
    r.protocol("FLContentOpenAnimating");
    r.protocol("FLContentOpenStatusBarStyling");
    r.protocol("FLContentOpenWhitePointAdaptivityStyling");
}
