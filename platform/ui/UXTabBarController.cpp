#include "platform/ui/UXTabBarController.h"

#include "platform/ui/UXNavigationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXTransitionContext.h"

#include <algorithm>

OB_REGISTERS(UXTabBarController);

void UXTabBarController::setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool) {
    std::erase(list, nullptr);
    Ref<UXViewController> kept(selectedViewController());
    if (kept && std::find(list.begin(), list.end(), kept) == list.end()) {
        if (_containerView && kept->isVisible()) {
            kept->beginAppearanceTransition_animated(false, false);
            kept->view()->removeFromSuperview();
            kept->endAppearanceTransition();
        } else if (kept->isViewLoaded()) {
            kept->view()->removeFromSuperview();
        }
        kept = nullptr;
    }
    for (auto& vc : _controllers)
        if (std::find(list.begin(), list.end(), vc) == list.end()) {
            vc->willMoveToParentViewController(nullptr);
            vc->removeFromParentViewController();
        }
    for (auto& vc : list)
        if (vc->parentViewController() != this) {
            addChildViewController(vc.get());
            vc->didMoveToParentViewController(this);
        }
    _controllers = std::move(list);
    _selected = noSelection;
    if (kept) _selected = std::find(_controllers.begin(), _controllers.end(), kept) - _controllers.begin();
    syncBar();
    if (!kept && !_controllers.empty()) select(0, false);
}

UXViewController* UXTabBarController::selectedViewController() const {
    return _selected >= 0 && _selected < int64_t(_controllers.size()) ? _controllers[_selected].get() : nullptr;
}

void UXTabBarController::setSelectedViewController(UXViewController* controller) {
    auto it = std::find(_controllers.begin(), _controllers.end(), Ref<UXViewController>(controller));
    if (it != _controllers.end()) setSelectedIndex(it - _controllers.begin());
}

void UXTabBarController::setSelectedIndex(int64_t index) { select(index, false); }

bool UXTabBarController::isTransitioning() const { return _transition && !_transition->isComplete(); }

void UXTabBarController::select(int64_t index, bool fromTap) {
    if (index < 0 || index >= int64_t(_controllers.size()) || isTransitioning()) return syncBar();
    Ref<UXTabBarController> keep(this);
    Ref<UXViewController> to = _controllers[index];
    if (fromTap && !uxAskDelegate(_delegate, OB_SEL("tabBarController:shouldSelectViewController:"), true,
                                  [&](UXTabBarControllerDelegate* d) { return d->tabBarController_shouldSelectViewController(this, to.get()); }))
        return syncBar();
    Ref<UXViewController> from(selectedViewController());
    _selected = index;
    syncBar();
    if (from != to && isViewLoaded()) {
        placeChild(to.get());
        Ref<OBObject> animator = uxAskDelegate(
            _delegate, OB_SEL("tabBarController:animationControllerForTransitionFromViewController:toViewController:"),
            Ref<OBObject>(), [&](UXTabBarControllerDelegate* d) {
                return d->tabBarController_animationControllerForTransitionFromViewController_toViewController(this, from.get(), to.get());
            });
        bool animated = animator && isVisible();
        GFRect b = _containerView->bounds();
        _transition = UXTransitionContext::make(from.get(), to.get(), _containerView.get(), animated);
        _transition->setFrames(b, b, b, b);
        _transition->setAnimator(animator.get());
        _transition->setSendsAppearance(isVisible());
        _transition->setCompletion([keep](bool) { keep->_transition = nullptr; });
        _transition->run();
    }
    if (fromTap)
        uxTellDelegate(_delegate, OB_SEL("tabBarController:didSelectViewController:"),
                       [&](UXTabBarControllerDelegate* d) { d->tabBarController_didSelectViewController(this, to.get()); });
}

void UXTabBarController::tabBar_didSelectItem(UXTabBar*, UXTabBarItem* item) {
    for (size_t i = 0; i < _controllers.size(); ++i)
        if (_controllers[i]->tabBarItem() == item) return select(int64_t(i), true);
}

void UXTabBarController::syncBar() {
    std::vector<Ref<UXTabBarItem>> items;
    for (auto& vc : _controllers) items.emplace_back(vc->tabBarItem());
    tabBar()->setItems(std::move(items));
    UXViewController* selected = selectedViewController();
    _tabBar->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
    updateBottomBarVisibility();
}

void UXTabBarController::placeChild(UXViewController* child) {
    UXView* v = child->view();
    v->setFrame(_containerView->bounds());
    v->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    child->setAdditionalSafeAreaInsets({0, 0, hidesBar(child) ? 0 : UXTabBar::height, 0});
}

bool UXTabBarController::hidesBar(UXViewController* child) {
    auto* nav = dynamic_cast<UXNavigationController*>(child);
    if (!nav) return false;
    auto stack = nav->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [](const Ref<UXViewController>& vc) { return vc->hidesBottomBarWhenPushed(); });
}

void UXTabBarController::updateBottomBarVisibility() {
    UXViewController* selected = selectedViewController();
    bool hide = selected && hidesBar(selected);
    tabBar()->setHidden(hide);
    if (selected && selected->isViewLoaded()) selected->setAdditionalSafeAreaInsets({0, 0, hide ? 0 : UXTabBar::height, 0});
}

UXTabBar* UXTabBarController::tabBar() {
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
    root->addSubview(_containerView.get());
    root->addSubview(tabBar());
    setView(root.get());
    if (UXViewController* selected = selectedViewController()) {
        placeChild(selected);
        _containerView->addSubview(selected->view());
    }
}

void UXTabBarController::impl_viewWillLayoutSubviews() {
    GFRect b = view()->bounds();
    GFFloat bottom = view()->safeAreaInsets().bottom;
    _tabBar->setFrame({{0, b.size.height - bottom - UXTabBar::height}, {b.size.width, UXTabBar::height}});
}

void UXTabBarController::impl_viewWillAppear(bool animated) {
    if (UXViewController* s = selectedViewController(); s && !isTransitioning()) s->beginAppearanceTransition_animated(true, animated);
}

void UXTabBarController::impl_viewDidAppear(bool) {
    if (UXViewController* s = selectedViewController(); s && !isTransitioning()) s->endAppearanceTransition();
}

void UXTabBarController::impl_viewWillDisappear(bool animated) {
    if (UXViewController* s = selectedViewController(); s && !isTransitioning()) s->beginAppearanceTransition_animated(false, animated);
}

void UXTabBarController::impl_viewDidDisappear(bool) {
    if (UXViewController* s = selectedViewController(); s && !isTransitioning()) s->endAppearanceTransition();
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
        .exposed("tabBar:didSelectItem:", &UXTabBarController::tabBar_didSelectItem)
        .dispatched("loadView", &UXTabBarController::impl_loadView)
        .dispatched("viewWillLayoutSubviews", &UXTabBarController::impl_viewWillLayoutSubviews)
        .dispatched("shouldAutomaticallyForwardAppearanceMethods", &UXTabBarController::impl_shouldAutomaticallyForward)
        .dispatched("viewWillAppear:", &UXTabBarController::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &UXTabBarController::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &UXTabBarController::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &UXTabBarController::impl_viewDidDisappear);
    r.protocol("UXTabBarControllerDelegate")
        .optional<bool(UXTabBarController*, UXViewController*)>("tabBarController:shouldSelectViewController:")
        .optional<void(UXTabBarController*, UXViewController*)>("tabBarController:didSelectViewController:");
}
