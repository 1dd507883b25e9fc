/*
 * Runs a three-slot pager in which the page shown rests in the middle slot and a neighbour exists
 * only around a turn. A turn starts from a drag or from an animated call, and _turn records which,
 * so each scroll message is acted on only by the turn it belongs to. Both kinds end in settleOn,
 * which makes the chosen page the middle one, removes the others and recentres the scroll view.
 * Completions and the delegate's finishing message go out after that, so they see the settled
 * state. Layout leaves the slots alone while a turn runs.
 */
#include "platform/ui/UXPageViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXPageViewController);

namespace {
// Wraps one controller as a list; null gives an empty list rather than a list holding null.
OBArray arrayOf(UXViewController* controller) {
    OBArray list;
    if (controller) list.push_back(OBValue(Ref<OBObject>(controller)));
    return list;
}
}  // namespace

Ref<UXPageViewController> UXPageViewController::makeWithTransitionStyle_navigationOrientation_options(
    int64_t style, int64_t orientation, const OBDictionary& options) {
    Ref<UXPageViewController> c = makeController<UXPageViewController>();
    c->initWithTransitionStyle_navigationOrientation_options(style, orientation, options);
    return c;
}

void UXPageViewController::initWithTransitionStyle_navigationOrientation_options(int64_t style, int64_t orientation,
                                                                                 const OBDictionary& options) {
    // Any style other than the curl value becomes scroll, and below any orientation other than
    // vertical becomes horizontal, so later code tests for vertical alone.
    _style = style == UXPageViewControllerTransitionStylePageCurl ? style : int64_t(UXPageViewControllerTransitionStyleScroll);
    _orientation = orientation == UXPageViewControllerNavigationOrientationVertical
                       ? orientation
                       : int64_t(UXPageViewControllerNavigationOrientationHorizontal);
    const double spacing = options[UXPageViewControllerOptionInterPageSpacingKey].doubleValue();
    // A negative, infinite or NaN gap becomes 0, which keeps pageExtent usable as a divisor and as
    // a frame size.
    _spacing = std::isfinite(spacing) && spacing > 0 ? GFFloat(spacing) : 0;
}

OBArray UXPageViewController::viewControllers() const { return arrayOf(_current.get()); }

UXScrollView* UXPageViewController::scrollView() {
    // Called for its effect: loading the view runs impl_loadView, which creates the scroll view.
    view();
    return _scrollView.get();
}

// --- Layout -----------------------------------------------------------------------------------------

void UXPageViewController::impl_loadView() {
    Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->setClipsToBounds(true);
    _scrollView = UXScrollView::make();
    _scrollView->setPagingEnabled(true);
    _scrollView->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    _scrollView->setScrollsToTop(false);
    _orientation == UXPageViewControllerNavigationOrientationVertical ? _scrollView->setAlwaysBounceVertical(true)
                                                                      : _scrollView->setAlwaysBounceHorizontal(true);
    _scrollView->setDelegate(this);
    root->addSubview(_scrollView.get());
    // The root has to be installed before placeSlots, which reads its bounds through viewIfLoaded.
    setView(root.get());
    placeSlots();
}

void UXPageViewController::impl_viewDidLayoutSubviews() {
    // During a turn the scroll position belongs to the finger or the animation, so a layout pass
    // then must not move the slots under it.
    if (_turn == Turn::None) placeSlots();
}

// The distance from one page to the next along the scrolling axis: a 320 wide view with a gap of
// 10 gives 330. It is 0 before the view is loaded, which callers treat as having nothing to
// scroll.
GFFloat UXPageViewController::pageExtent() const {
    if (!isViewLoaded()) return 0;
    GFSize size = viewIfLoaded()->bounds().size;
    return (_orientation == UXPageViewControllerNavigationOrientationVertical ? size.height : size.width) + _spacing;
}

GFPoint UXPageViewController::offsetForIndex(int index) const {
    // The index is shifted by one so that the slot before starts at 0. With an extent of 330,
    // indexes -1, 0 and 1 lie at 0, 330 and 660.
    GFFloat at = pageExtent() * GFFloat(index + 1);
    return _orientation == UXPageViewControllerNavigationOrientationVertical ? GFPoint{0, at} : GFPoint{at, 0};
}

int UXPageViewController::settledIndex() const {
    const GFFloat extent = pageExtent();
    if (extent <= 0 || !_scrollView) return 0;
    GFPoint o = _scrollView->contentOffset();
    GFFloat along = _orientation == UXPageViewControllerNavigationOrientationVertical ? o.y : o.x;
    // Rounds to the nearest slot, then undoes the shift: offset 500 over 330 is about 1.5, rounds
    // to 2 and gives 1, the page after. The clamp covers a bounce beyond the outer slots.
    return std::clamp(int(std::lround(along / extent)) - 1, -1, 1);
}

// Three slots of content: before, the page shown, after. The insets close the sides with no page, so a
// drag only reaches a neighbour that is there.
void UXPageViewController::placeSlots() {
    if (!_scrollView) return;
    const bool vertical = _orientation == UXPageViewControllerNavigationOrientationVertical;
    GFRect b = viewIfLoaded()->bounds();
    GFRect frame = b;
    (vertical ? frame.size.height : frame.size.width) += _spacing;
    _scrollView->setFrame(frame);
    const GFFloat extent = pageExtent();
    _scrollView->setContentSize(vertical ? GFSize{b.size.width, extent * 3} : GFSize{extent * 3, b.size.height});
    bool before = false, after = false;
    for (Slot& s : _slots) {
        GFPoint at = offsetForIndex(s.index);
        s.controller->view()->setFrame({at, b.size});
        before |= s.index < 0;
        after |= s.index > 0;
    }
    GFEdgeInsets insets{};
    (vertical ? insets.top : insets.left) = before ? 0 : -extent;
    (vertical ? insets.bottom : insets.right) = after ? 0 : -extent;
    _scrollView->setContentInset(insets);
    // Recentres only at rest, because a running turn owns the offset. The flag makes
    // impl_scrollViewDidScroll ignore the movement this causes.
    if (_turn == Turn::None) {
        _recentring = true;
        _scrollView->setContentOffset(offsetForIndex(0));
        _recentring = false;
    }
}

void UXPageViewController::addSlot(UXViewController* controller, int index) {
    if (!controller) return;
    // A controller takes one slot at most. If the data source names the same one for both sides,
    // it stays before and the side after remains closed.
    for (Slot& s : _slots)
        if (s.controller.get() == controller) return;
    // The parent is set before the view goes in, and the child is told it has moved only once both
    // are done. The scroll view must already exist.
    if (controller->parentViewController() != this) addChildViewController(controller);
    _slots.push_back({Ref<UXViewController>(controller), index});
    _scrollView->addSubview(controller->view());
    controller->didMoveToParentViewController(this);
}

void UXPageViewController::removeSlot(Slot& slot) {
    // Holds the controller through the calls below. The slot itself stays in its vector; clearing
    // or replacing that is up to the caller.
    Ref<UXViewController> c = slot.controller;
    c->willMoveToParentViewController(nullptr);
    if (c->isViewLoaded()) c->viewIfLoaded()->removeFromSuperview();
    c->removeFromParentViewController();
}

void UXPageViewController::loadNeighbours() {
    if (!_current) return;
    UXViewController* current = _current.get();
    auto has = [&](int index) {
        return std::any_of(_slots.begin(), _slots.end(), [&](const Slot& s) { return s.index == index; });
    };
    // A side that is already filled is not asked for again, as when a new drag catches a page
    // still gliding.
    if (!has(-1))
        addSlot(uxAskDelegate(_dataSource, OB_SEL("pageViewController:viewControllerBeforeViewController:"),
                              static_cast<UXViewController*>(nullptr),
                              [&](UXPageViewControllerDataSource* d) {
                                  return d->pageViewController_viewControllerBeforeViewController(this, current);
                              }),
                -1);
    if (!has(1))
        addSlot(uxAskDelegate(_dataSource, OB_SEL("pageViewController:viewControllerAfterViewController:"),
                              static_cast<UXViewController*>(nullptr),
                              [&](UXPageViewControllerDataSource* d) {
                                  return d->pageViewController_viewControllerAfterViewController(this, current);
                              }),
                1);
    // Opens the insets for the pages just added. The turn is already marked as a finger's, so the
    // offset under the drag is left alone.
    placeSlots();
}

void UXPageViewController::settleOn(int index) {
    // Removing children calls out to other controllers, which could release the last outside
    // reference to the pager.
    Ref<UXPageViewController> keep(this);
    // The new state is built before the others are removed, so code called during removal finds
    // _current and _slots already agreeing.
    std::vector<Slot> slots = std::move(_slots);
    _slots.clear();
    for (Slot& s : slots) {
        if (s.index == index) {
            _current = s.controller;
            _slots.push_back({s.controller, 0});
        }
    }
    for (Slot& s : slots)
        if (s.index != index) removeSlot(s);
    // Must come before placeSlots, which recentres only with no turn running. A page that settled
    // at 660 is moved to 330 together with the offset, so it stays in place on screen.
    _turn = Turn::None;
    placeSlots();
}

// --- Turns in code --------------------------------------------------------------------------------------------

void UXPageViewController::setViewControllers_direction_animated_completion(
    const std::vector<Ref<UXViewController>>& controllers, int64_t direction, bool animated, Completion completion) {
    if (controllers.empty() || !controllers.front()) {
        if (completion) completion(false);
        return;
    }
    Ref<UXPageViewController> keep(this);
    // Ending the earlier turn still settles on its page, and its completion hears false. A
    // finger's turn settles wherever the scroll stands now.
    if (_turn == Turn::Code) finishCodeTurn(false);
    if (_turn == Turn::Finger) finishFingerTurn();
    Ref<UXViewController> incoming = controllers.front();
    // Makes sure the scroll view exists before addSlot puts a page into it.
    view();
    if (incoming == _current) {
        if (completion) completion(true);
        return;
    }
    // With no page to slide away from, or no extent to slide over, an animated call swaps at once
    // as well.
    if (!animated || !_current || pageExtent() <= 0) {
        for (Slot& s : _slots) removeSlot(s);
        _slots.clear();
        _current = incoming;
        addSlot(incoming.get(), 0);
        placeSlots();
        if (completion) completion(true);
        return;
    }
    // Neighbours a drag loaded give way to the page coming in.
    const int side = direction == UXPageViewControllerNavigationDirectionReverse ? -1 : 1;
    std::vector<Slot> keepSlots;
    for (Slot& s : _slots) {
        if (s.index == 0) keepSlots.push_back(s);
        else removeSlot(s);
    }
    _slots = std::move(keepSlots);
    addSlot(incoming.get(), side);
    _completion = std::move(completion);
    // Runs while _turn is still None, so the slide starts from the centre and the inset on the
    // incoming side is opened. Only then is the turn marked, which stops layout from recentring
    // during the animation.
    placeSlots();
    _turn = Turn::Code;
    _scrollView->setContentOffset_animated(offsetForIndex(side), true);
}

void UXPageViewController::finishCodeTurn(bool finished) {
    int index = 0;
    // A turn in code has a single slot off centre, the incoming page, so its index is where the
    // turn ends.
    for (const Slot& s : _slots)
        if (s.index != 0) index = s.index;
    settleOn(index);
    // Taken out of the member before the call, so a completion that starts another animated turn
    // can store its own.
    if (Completion done = std::move(_completion)) done(finished);
}

// --- Turns by a finger -------------------------------------------------------------------------------------------

void UXPageViewController::scrollViewWillBeginDragging(UXScrollView* s) { obSend<void>(this, OB_SEL("scrollViewWillBeginDragging:"), s); }
// The scroll view's call is sent on by name and arrives at the matching impl_ method registered
// below.
void UXPageViewController::scrollViewDidScroll(UXScrollView* s) { obSend<void>(this, OB_SEL("scrollViewDidScroll:"), s); }
void UXPageViewController::scrollViewDidEndDragging_willDecelerate(UXScrollView* s, bool decelerate) {
    obSend<void>(this, OB_SEL("scrollViewDidEndDragging:willDecelerate:"), s, decelerate);
}
void UXPageViewController::scrollViewDidEndDecelerating(UXScrollView* s) { obSend<void>(this, OB_SEL("scrollViewDidEndDecelerating:"), s); }
void UXPageViewController::scrollViewDidEndScrollingAnimation(UXScrollView* s) {
    obSend<void>(this, OB_SEL("scrollViewDidEndScrollingAnimation:"), s);
}

void UXPageViewController::impl_scrollViewWillBeginDragging(UXScrollView*) {
    // A finger that catches a turn in code ends it on its new page, and the completion hears true.
    // The drag then starts from that page.
    if (_turn == Turn::Code) finishCodeTurn(true);
    if (!_current) return;
    _turn = Turn::Finger;
    _toldWillTransition = false;
    _turnStart = _current;
    loadNeighbours();
}

void UXPageViewController::impl_scrollViewDidScroll(UXScrollView*) {
    // The delegate is told once per drag, for the side first moved to; crossing to the other side
    // sends nothing more.
    if (_recentring || _turn != Turn::Finger || _toldWillTransition) return;
    const GFFloat extent = pageExtent();
    GFPoint o = _scrollView->contentOffset(), home = offsetForIndex(0);
    GFFloat moved = _orientation == UXPageViewControllerNavigationOrientationVertical ? o.y - home.y : o.x - home.x;
    if (extent <= 0 || moved == 0) return;
    const int side = moved < 0 ? -1 : 1;
    for (const Slot& s : _slots) {
        // With no page on that side nothing is told, and the flag stays false, which also keeps
        // finishFingerTurn quiet after a bounce at an end.
        if (s.index != side) continue;
        _toldWillTransition = true;
        OBArray pending = arrayOf(s.controller.get());
        uxTellDelegate(_delegate, OB_SEL("pageViewController:willTransitionToViewControllers:"),
                       [&](UXPageViewControllerDelegate* d) { d->pageViewController_willTransitionToViewControllers(this, pending); });
    }
}

void UXPageViewController::impl_scrollViewDidEndDragging(UXScrollView*, bool decelerate) {
    // When the scroll will glide on, the turn waits for impl_scrollViewDidEndDecelerating, since
    // the final slot is not known yet.
    if (!decelerate && _turn == Turn::Finger) finishFingerTurn();
}

void UXPageViewController::impl_scrollViewDidEndDecelerating(UXScrollView*) {
    if (_turn == Turn::Finger) finishFingerTurn();
}

void UXPageViewController::impl_scrollViewDidEndScrollingAnimation(UXScrollView*) {
    if (_turn == Turn::Code) finishCodeTurn(true);
}

void UXPageViewController::finishFingerTurn() {
    Ref<UXPageViewController> keep(this);
    // Both turn fields are taken and reset before settling, so a drag begun from a callback starts
    // with fresh ones.
    Ref<UXViewController> previous = std::move(_turnStart);
    const bool told = _toldWillTransition;
    _toldWillTransition = false;
    settleOn(settledIndex());
    // The finishing message pairs with the one announcing the transition; a drag that announced
    // nothing ends silently.
    if (!told) return;
    // Compared after settleOn has updated _current; a drag that falls back leaves the same page
    // and reports false.
    const bool completed = _current != previous;
    OBArray previousList = arrayOf(previous.get());
    uxTellDelegate(_delegate, OB_SEL("pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:"),
                   [&](UXPageViewControllerDelegate* d) {
                       d->pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(
                           this, true, previousList, completed);
                   });
}

void UXPageViewController::obRegister(OBRegistry& r) {
    using C = UXPageViewController;
    // Names given to dispatched must match those the scroll forwarders send, or the scroll
    // messages would not reach the impl_ methods.
    r.def<C, UXViewController>("UXPageViewController")
        .adopts("UXScrollViewDelegate")
        .exposed("initWithTransitionStyle:navigationOrientation:options:", &C::initWithTransitionStyle_navigationOrientation_options)
        .exposed("transitionStyle", &C::transitionStyle)
        .exposed("navigationOrientation", &C::navigationOrientation)
        .exposed("viewControllers", &C::viewControllers)
        .property("dataSource", &C::dataSource, &C::setDataSource)
        .property("delegate", &C::delegate, &C::setDelegate)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("scrollViewWillBeginDragging:", &C::impl_scrollViewWillBeginDragging)
        .dispatched("scrollViewDidScroll:", &C::impl_scrollViewDidScroll)
        .dispatched("scrollViewDidEndDragging:willDecelerate:", &C::impl_scrollViewDidEndDragging)
        .dispatched("scrollViewDidEndDecelerating:", &C::impl_scrollViewDidEndDecelerating)
        .dispatched("scrollViewDidEndScrollingAnimation:", &C::impl_scrollViewDidEndScrollingAnimation);
    r.protocol("UXPageViewControllerDataSource")
        .required<UXViewController*(UXPageViewController*, UXViewController*)>("pageViewController:viewControllerBeforeViewController:")
        .required<UXViewController*(UXPageViewController*, UXViewController*)>("pageViewController:viewControllerAfterViewController:");
    r.protocol("UXPageViewControllerDelegate")
        .optional<void(UXPageViewController*, const OBArray&)>("pageViewController:willTransitionToViewControllers:")
        .optional<void(UXPageViewController*, bool, const OBArray&, bool)>(
            "pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:");
}
