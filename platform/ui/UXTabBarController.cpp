/*
 * Shows one of several controllers above a tab bar and moves those that don't fit into a More
 * list. _controllers is the full list, while _bar holds what the bar shows: the same controllers,
 * or the first few and the More navigation controller. arrange splits the list again when it or
 * the bar's capacity changes. Selection from code or by tap ends in selectOnBar, with extras going
 * through showInMoreList first, and syncBar brings the bar into line with _barSelected. Indexes
 * into _bar and _controllers differ in meaning and must not be mixed.
 */
#include "platform/ui/UXTabBarController.h"

#include "platform/ui/UXMoreListViewController.h"
#include "platform/ui/UXNavigationController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXTransitionContext.h"

#include <algorithm>
#include <utility>

OB_REGISTERS(UXTabBarController);

namespace {
// Tab bar controllers with a More list, so an extra (which has no parent while it is not shown) finds its own.
std::vector<UXTabBarController*>& moreListOwners() {
    static auto* owners = new std::vector<UXTabBarController*>();
    return *owners;
}

bool holds(const std::vector<Ref<UXViewController>>& list, const UXViewController* controller) {
    // Null counts as not held, so callers can pass _more before it exists.
    return controller && std::any_of(list.begin(), list.end(), [&](const Ref<UXViewController>& c) { return c.get() == controller; });
}

int64_t indexIn(const std::vector<Ref<UXViewController>>& list, const UXViewController* controller) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Ref<UXViewController>& c) { return c.get() == controller; });
    return it == list.end() ? UXTabBarController::noSelection : int64_t(it - list.begin());
}
}  // namespace

UXTabBarController::UXTabBarController() = default;
// The owners are raw pointers, so a controller must leave the list before it dies, or
// moreListOwnerOf would follow a dangling one.
UXTabBarController::~UXTabBarController() { std::erase(moreListOwners(), this); }

// --- The controllers --------------------------------------------------------------------------------

void UXTabBarController::setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool) {
    std::erase(list, nullptr);
    // Read before the list changes and held strongly, since the old list may have the last
    // reference. It can be an extra, not only a controller on the bar.
    Ref<UXViewController> kept(selectedViewController());
    // The More controller is not in the client's list, so it is exempt; arrange decides whether it
    // still has a place.
    if (kept && kept != _more && !holds(list, kept.get())) kept = nullptr;
    _controllers = std::move(list);
    arrange(kept.get());
    postConfigurationChange();
}

size_t UXTabBarController::barCapacity() const {
    Ref<UXTraitCollection> traits = traitCollection();
    // Both conditions are needed: a tablet at compact width gets the phone's capacity.
    return traits->userInterfaceIdiom() == UXUserInterfaceIdiomPad && traits->horizontalSizeClass() == UXUserInterfaceSizeClassRegular
               ? tabletBarCapacity
               : phoneBarCapacity;
}

bool UXTabBarController::arrange(UXViewController* keep) {
    const std::vector<Ref<UXViewController>> oldExtras = moreListViewControllers();
    _arrangedCapacity = barCapacity();
    const bool overflow = _controllers.size() > _arrangedCapacity;
    // With a capacity of 5, say, 7 controllers give a bar of the first 4 and More, leaving 3
    // extras. Exactly 5 fit without More.
    std::vector<Ref<UXViewController>> bar(_controllers.begin(),
                                           overflow ? _controllers.begin() + int64_t(_arrangedCapacity - 1) : _controllers.end());
    if (overflow) bar.emplace_back(moreNavigationController());
    Ref<UXViewController> shown(barSelection());
    // Takes the view off the screen while the controller is still a child; the loop below then
    // ends the parenthood.
    if (shown && !holds(bar, shown.get())) dropFromScreen(shown.get());
    std::vector<Ref<UXViewController>> oldBar = std::exchange(_bar, std::move(bar));
    if (overflow && std::find(moreListOwners().begin(), moreListOwners().end(), this) == moreListOwners().end())
        moreListOwners().push_back(this);
    // The More list shows only extras: one that left it, or moved to the bar, goes back to the list first.
    if (_more && _more->viewControllers().size() > 1 && !isExtra(_more->topViewController()))
        _more->setViewControllers({Ref<UXViewController>(_moreList)});
    // Runs after _bar is replaced, so it finds the controllers that left. The parent check passes
    // over those that already belong elsewhere.
    for (auto& vc : oldBar)
        if (!holds(_bar, vc.get()) && vc->parentViewController() == this) {
            vc->willMoveToParentViewController(nullptr);
            vc->removeFromParentViewController();
        }
    // Controllers that stay on the bar already have this parent and get no second round of
    // containment messages.
    for (auto& vc : _bar)
        if (vc->parentViewController() != this) {
            addChildViewController(vc.get());
            vc->didMoveToParentViewController(this);
        }
    const bool changed = moreListViewControllers() != oldExtras;
    if (_moreList && changed) _moreList->reloadExtras();
    // The shown controller may have changed places, say from index 1 to 3, so its index is looked
    // up anew. One that left gives noSelection.
    _barSelected = indexIn(_bar, shown.get());
    syncBar();
    // An extra is shown again through More, and one on the bar is selected directly. The first tab
    // is the last resort, used only when nothing is selected.
    if (keep && isExtra(keep)) showInMoreList(keep, false);
    else if (keep && holds(_bar, keep)) selectOnBar(indexIn(_bar, keep), false);
    else if (!barSelection() && !_bar.empty()) selectOnBar(0, false);
    return changed;
}

// A controller leaving the bar leaves the screen first.
void UXTabBarController::dropFromScreen(UXViewController* barController) {
    // A visible controller gets its disappearance messages around the removal. One that is merely
    // loaded just loses its superview, and one without a view is not made to load it.
    if (_containerView && barController->isVisible()) {
        barController->beginAppearanceTransition_animated(false, false);
        barController->view()->removeFromSuperview();
        barController->endAppearanceTransition();
    } else if (barController->isViewLoaded()) {
        barController->view()->removeFromSuperview();
    }
    // Forgetting the index keeps a later selectOnBar from starting a transition from the
    // controller just removed.
    _barSelected = noSelection;
}

std::vector<Ref<UXViewController>> UXTabBarController::moreListViewControllers() const {
    if (!_more || !holds(_bar, _more.get())) return {};
    // More takes a place on the bar but is not in _controllers, hence the minus 1: with a bar of 5
    // the extras start at index 4.
    return {_controllers.begin() + int64_t(_bar.size() - 1), _controllers.end()};
}

bool UXTabBarController::isExtra(const UXViewController* controller) const {
    // More itself does not qualify, because it is on the bar. Without More on the bar there are no
    // extras at all.
    return controller && holds(_bar, _more.get()) && holds(_controllers, controller) && !holds(_bar, controller);
}

UXTabBarController* UXTabBarController::moreListOwnerOf(const UXViewController* controller) {
    // Climbs the parents, so a controller nested inside an extra finds the owner too.
    for (const UXViewController* c = controller; c; c = c->parentViewController())
        for (UXTabBarController* owner : moreListOwners())
            if (owner->isExtra(c)) return owner;
    return nullptr;
}

UXNavigationController* UXTabBarController::moreNavigationController() {
    // Made on first need and then kept, even when a shorter list takes it off the bar. The list
    // controller is both the root and the navigation controller's delegate.
    if (!_more) {
        _moreList = UXMoreListViewController::makeForTabBarController(this);
        _more = UXNavigationController::makeWithRootViewController(_moreList.get());
        _more->setTabBarItem(UXTabBarItem::makeWithTabBarSystemItem_tag(UXTabBarSystemItemMore, 0).get());
        _more->setDelegate(_moreList.get());
        _more->setTitle(_more->tabBarItem()->title());
    }
    return _more.get();
}

void UXTabBarController::postConfigurationChange() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXTabBarControllerConfigurationDidChangeNotification, this);
}

// --- Selection ------------------------------------------------------------------------------------------

UXViewController* UXTabBarController::barSelection() const {
    // An index outside _bar, such as the one left by dropFromScreen, means no selection.
    return _barSelected >= 0 && _barSelected < int64_t(_bar.size()) ? _bar[size_t(_barSelected)].get() : nullptr;
}

UXViewController* UXTabBarController::shownBy(UXViewController* barController) const {
    // For More, the answer is the controller on top of its stack, so callers see the extra and not
    // its wrapper. While the list itself shows, the answer is the navigation controller.
    if (!barController || barController != _more.get()) return barController;
    UXViewController* top = _more->topViewController();
    return top && top != _moreList.get() ? top : _more.get();
}

UXViewController* UXTabBarController::selectedViewController() const { return shownBy(barSelection()); }

// An index into the full list, extras included. It is noSelection while the More list shows, as
// More is not in that list.
int64_t UXTabBarController::selectedIndex() const { return indexIn(_controllers, selectedViewController()); }

void UXTabBarController::setSelectedViewController(UXViewController* controller) {
    // Selecting More means showing its list, so an extra on top is popped first. Any other
    // controller goes by its index, and an unknown one changes nothing.
    if (controller && controller == _more.get() && holds(_bar, controller)) {
        if (_more->viewControllers().size() > 1) _more->popToRootViewControllerAnimated(false);
        return selectOnBar(indexIn(_bar, controller), false);
    }
    int64_t index = indexIn(_controllers, controller);
    if (index != noSelection) setSelectedIndex(index);
}

void UXTabBarController::setSelectedIndex(int64_t index) {
    // A bad index leaves the selection alone; the bar is only made to show it again.
    if (index < 0 || index >= int64_t(_controllers.size())) return syncBar();
    UXViewController* controller = _controllers[size_t(index)].get();
    if (isExtra(controller)) return showInMoreList(controller, false);
    selectOnBar(indexIn(_bar, controller), false);
}

void UXTabBarController::showInMoreList(UXViewController* extra, bool animated) {
    // Neither stack may change under a running transition, so the request is dropped.
    if (isTransitioning() || _more->isTransitioning()) return;
    Ref<UXViewController> keep(extra);
    if (_more->topViewController() != extra) {
        // Cuts the stack back to the list so that extras don't pile up: [list, A] becomes [list,
        // B], not [list, A, B].
        if (_more->viewControllers().size() > 1) _more->setViewControllers({Ref<UXViewController>(_moreList)});
        if (extra->parentViewController()) {
            extra->willMoveToParentViewController(nullptr);
            extra->removeFromParentViewController();
        }
        // The push is animated only when it can be seen, with More selected and on the screen.
        _more->pushViewController_animated(extra, animated && barSelection() == _more.get() && _more->isVisible());
    }
    // Follows the push, so that shownBy already finds the extra when the delegate hears what will
    // be displayed.
    selectOnBar(indexIn(_bar, _more.get()), false);
}

void UXTabBarController::chooseFromMoreList(UXViewController* extra) {
    if (!isExtra(extra)) return;
    // The delegate may release this controller or the extra while it is being asked, so both are
    // held until the end.
    Ref<UXTabBarController> keep(this);
    Ref<UXViewController> chosen(extra);
    if (!uxAskDelegate(_delegate, OB_SEL("tabBarController:shouldSelectViewController:"), true,
                       [&](UXTabBarControllerDelegate* d) { return d->tabBarController_shouldSelectViewController(this, chosen.get()); }))
        return;
    showInMoreList(chosen.get(), true);
    uxTellDelegate(_delegate, OB_SEL("tabBarController:didSelectViewController:"),
                   [&](UXTabBarControllerDelegate* d) { d->tabBarController_didSelectViewController(this, chosen.get()); });
}

void UXTabBarController::moreNavigationController_willShowViewController(UXViewController* shown) {
    // While another tab is selected nothing here reaches the screen; selectOnBar tells the
    // delegate when More is chosen.
    if (barSelection() != _more.get() || !isViewLoaded()) return;
    tellWillDisplay(shown == _moreList.get() ? _more.get() : shown);
}

bool UXTabBarController::isTransitioning() const { return _transition && !_transition->isComplete(); }

void UXTabBarController::selectOnBar(int64_t index, bool fromTap) {
    // Even a refused selection syncs the bar, because UXTabBar marks the tapped item before its
    // delegate hears of the tap.
    if (index < 0 || index >= int64_t(_bar.size()) || isTransitioning()) return syncBar();
    Ref<UXTabBarController> keep(this);
    Ref<UXViewController> to = _bar[size_t(index)];
    // Only a tap asks for permission; selection from code goes ahead without it.
    if (fromTap && !uxAskDelegate(_delegate, OB_SEL("tabBarController:shouldSelectViewController:"), true,
                                  [&](UXTabBarControllerDelegate* d) { return d->tabBarController_shouldSelectViewController(this, to.get()); }))
        return syncBar();
    // A tap on the More item while its list's extra shows goes back to the list.
    if (fromTap && to == _more && barSelection() == _more.get() && _more->viewControllers().size() > 1)
        _more->popToRootViewControllerAnimated(_more->isVisible());
    // Must be read before _barSelected changes, and held because the callbacks below may drop it
    // from the list.
    Ref<UXViewController> from(barSelection());
    _barSelected = index;
    syncBar();
    // Choosing the current tab again needs no transition. Before the view is loaded only the index
    // is kept, and impl_loadView places the child later.
    if (from != to && isViewLoaded()) {
        tellWillDisplay(shownBy(to.get()));
        placeChild(to.get());
        Ref<OBObject> animator = uxAskDelegate(
            _delegate, OB_SEL("tabBarController:animationControllerForTransitionFromViewController:toViewController:"),
            Ref<OBObject>(), [&](UXTabBarControllerDelegate* d) {
                return d->tabBarController_animationControllerForTransitionFromViewController_toViewController(this, from.get(), to.get());
            });
        // The delegate's animator is used only while this controller is visible; otherwise the
        // change is immediate.
        bool animated = animator && isVisible();
        GFRect b = _containerView->bounds();
        _transition = UXTransitionContext::make(from.get(), to.get(), _containerView.get(), animated);
        // The frames are the same throughout, so both views fill the container and any movement is
        // left to the animator.
        _transition->setFrames(b, b, b, b);
        _transition->setAnimator(animator.get());
        // When this controller is off the screen, the child gets its appearance messages from
        // impl_viewWillAppear and impl_viewDidAppear later.
        _transition->setSendsAppearance(isVisible());
        // The captured reference keeps this controller alive until the transition ends. Clearing
        // _transition then lets go of the context.
        _transition->setCompletion([keep](bool) { keep->_transition = nullptr; });
        _transition->run();
    }
    // Sent for a tap on the tab already selected as well, since it does not depend on a
    // transition.
    if (fromTap)
        uxTellDelegate(_delegate, OB_SEL("tabBarController:didSelectViewController:"),
                       [&](UXTabBarControllerDelegate* d) { d->tabBarController_didSelectViewController(this, to.get()); });
}

void UXTabBarController::tellWillDisplay(UXViewController* controller) {
    if (!controller) return;
    Ref<UXViewController> keep(controller);
    uxTellDelegate(_delegate, OB_SEL("tabBarController:willDisplayViewController:"),
                   [&](UXTabBarControllerDelegate* d) { d->tabBarController_willDisplayViewController(this, keep.get()); });
}

void UXTabBarController::tabBar_didSelectItem(UXTabBar*, UXTabBarItem* item) {
    // Items are matched by identity, and the position in _bar is the index selectOnBar expects.
    // More is found like any other tab.
    for (size_t i = 0; i < _bar.size(); ++i)
        if (_bar[i]->tabBarItem() == item) return selectOnBar(int64_t(i), true);
}

void UXTabBarController::syncBar() {
    std::vector<Ref<UXTabBarItem>> items;
    for (auto& vc : _bar) items.emplace_back(vc->tabBarItem());
    // Goes through tabBar() so that the bar exists before _tabBar is used directly. The items
    // follow the order of _bar.
    tabBar()->setItems(std::move(items));
    UXViewController* selected = barSelection();
    _tabBar->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
    updateBottomBarVisibility();
}

// --- Layout -------------------------------------------------------------------------------------------

void UXTabBarController::placeChild(UXViewController* child) {
    UXView* v = child->view();
    v->setFrame(_containerView->bounds());
    v->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The container runs beneath the bar, so the inset keeps the child's content clear of it; a
    // child that hides the bar gets the full height.
    child->setAdditionalSafeAreaInsets({0, 0, hidesBar(child) ? 0 : UXTabBar::height, 0});
}

// A navigation controller (the More list's too, through the extra on top) that holds one that hides the bar.
bool UXTabBarController::hidesBar(UXViewController* child) {
    auto* nav = dynamic_cast<UXNavigationController*>(child);
    if (!nav) return false;
    auto stack = nav->viewControllers();
    // Looks at the whole stack, not just the top: with [root, detail, more detail] the bar stays
    // hidden while detail, which hides it, is in the stack. The recursion covers nested navigation
    // controllers.
    return std::any_of(stack.begin(), stack.end(),
                       [](const Ref<UXViewController>& vc) { return vc->hidesBottomBarWhenPushed() || hidesBar(vc.get()); });
}

void UXTabBarController::updateBottomBarVisibility() {
    UXViewController* selected = barSelection();
    bool hide = selected && hidesBar(selected);
    tabBar()->setHidden(hide);
    // Repeats the inset rule of placeChild for a child already placed, without making an unloaded
    // one load its view.
    if (selected && selected->isViewLoaded()) selected->setAdditionalSafeAreaInsets({0, 0, hide ? 0 : UXTabBar::height, 0});
}

UXTabBar* UXTabBarController::tabBar() {
    // Made on demand, because syncBar needs the bar when controllers are set before the view is
    // loaded.
    if (!_tabBar) {
        _tabBar = UXTabBar::make({{0, 0}, {UXScreen::mainScreen()->bounds().size.width, UXTabBar::height}});
        _tabBar->setDelegate(this);
    }
    return _tabBar.get();
}

void UXTabBarController::impl_loadView() {
    Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _containerView = UXView::make(root->bounds());
    _containerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The container goes in first so that the bar lies above it.
    root->addSubview(_containerView.get());
    root->addSubview(tabBar());
    setView(root.get());
    // Places a selection made before the view existed, which selectOnBar could only record. The
    // appearance messages follow from impl_viewWillAppear.
    if (UXViewController* selected = barSelection()) {
        tellWillDisplay(shownBy(selected));
        placeChild(selected);
        _containerView->addSubview(selected->view());
    }
}

void UXTabBarController::impl_viewWillLayoutSubviews() {
    GFRect b = view()->bounds();
    // The bar's background reaches the screen's edge below its items, so nothing shows through beneath them.
    GFFloat bottom = view()->safeAreaInsets().bottom;
    // With a height of 800 and a bottom inset of 34, the bar starts at 717 and is 83 high.
    // UXTabBar keeps its buttons in the top 49 points.
    _tabBar->setFrame({{0, b.size.height - bottom - UXTabBar::height}, {b.size.width, UXTabBar::height + bottom}});
}

void UXTabBarController::impl_viewWillAppear(bool animated) {
    // Passes the appearance on to the selected child alone; impl_viewDidAppear closes what this
    // opens. During a transition both leave it to the transition, so that the child is not told
    // twice.
    if (UXViewController* s = barSelection(); s && !isTransitioning()) s->beginAppearanceTransition_animated(true, animated);
}

void UXTabBarController::impl_viewDidAppear(bool) {
    if (UXViewController* s = barSelection(); s && !isTransitioning()) s->endAppearanceTransition();
}

void UXTabBarController::impl_viewWillDisappear(bool animated) {
    // The same pairing for leaving the screen: opened here and closed in impl_viewDidDisappear.
    if (UXViewController* s = barSelection(); s && !isTransitioning()) s->beginAppearanceTransition_animated(false, animated);
}

void UXTabBarController::impl_viewDidDisappear(bool) {
    if (UXViewController* s = barSelection(); s && !isTransitioning()) s->endAppearanceTransition();
}

// The delegate hears of the change first; the children then, as every controller's do.
void UXTabBarController::impl_willTransitionToSize(GFSize size, OBObject* coordinator) {
    Ref<UXTabBarController> keep(this);
    uxTellDelegate(_delegate, OB_SEL("tabBarController:willTransitionToSize:withTransitionCoordinator:"),
                   [&](UXTabBarControllerDelegate* d) { d->tabBarController_willTransitionToSize_withTransitionCoordinator(this, size, coordinator); });
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
}

// A tablet going between regular and compact width changes how many tabs the bar holds.
void UXTabBarController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    // Compares with the capacity arrange last used, so trait changes that don't alter it leave the
    // children and the selection untouched.
    if (_controllers.empty() || barCapacity() == _arrangedCapacity) return;
    // The notification is sent only when the extras changed; a list that fits at both capacities
    // posts nothing.
    if (arrange(selectedViewController())) postConfigurationChange();
}

void UXTabBarController::obRegister(OBRegistry& r) {
    r.def<UXTabBarController, UXViewController>("UXTabBarController")
        .adopts("UXTabBarDelegate")
        .exposed("viewControllers", &UXTabBarController::viewControllers)
        .exposed("setViewControllers:", &UXTabBarController::setViewControllers)
        .exposed("setViewControllers:animated:", &UXTabBarController::setViewControllers_animated)
        .property("selectedIndex", &UXTabBarController::selectedIndex, &UXTabBarController::setSelectedIndex)
        .property("selectedViewController", &UXTabBarController::selectedViewController,
                  &UXTabBarController::setSelectedViewController)
        .exposed("tabBar", &UXTabBarController::tabBar)
        .exposed("moreNavigationController", &UXTabBarController::moreNavigationController)
        .exposed("tabBar:didSelectItem:", &UXTabBarController::tabBar_didSelectItem)
        .dispatched("loadView", &UXTabBarController::impl_loadView)
        .dispatched("viewWillLayoutSubviews", &UXTabBarController::impl_viewWillLayoutSubviews)
        .dispatched("shouldAutomaticallyForwardAppearanceMethods", &UXTabBarController::impl_shouldAutomaticallyForward)
        .dispatched("viewWillAppear:", &UXTabBarController::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &UXTabBarController::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &UXTabBarController::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &UXTabBarController::impl_viewDidDisappear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &UXTabBarController::impl_willTransitionToSize)
        .dispatched("traitCollectionDidChange:", &UXTabBarController::impl_traitCollectionDidChange);
    // These methods are optional, so the code above sends them by selector through uxAskDelegate
    // and uxTellDelegate.
    r.protocol("UXTabBarControllerDelegate")
        .optional<bool(UXTabBarController*, UXViewController*)>("tabBarController:shouldSelectViewController:")
        .optional<void(UXTabBarController*, UXViewController*)>("tabBarController:didSelectViewController:")
        .optional<void(UXTabBarController*, UXViewController*)>("tabBarController:willDisplayViewController:")
        .optional<void(UXTabBarController*, GFSize, OBObject*)>("tabBarController:willTransitionToSize:withTransitionCoordinator:");
}
