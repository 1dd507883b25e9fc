#include "app/shell/flow/FLTransitioningViewController.h"

#include "app/shell/flow/FLHardCutTransition.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLTransitioningViewController);

namespace {
// Holds the stack's one place while the container has no content: the stack needs a root.
class FLTransitioningPlaceholder : public UXViewController {};
}  // namespace

Ref<FLTransitioningViewController> FLTransitioningViewController::initWithContentViewController(UXViewController* content) {
    Ref<FLTransitioningViewController> c = makeController<FLTransitioningViewController>();
    Ref<UXViewController> root = content ? Ref<UXViewController>(content) : Ref<UXViewController>(makeController<FLTransitioningPlaceholder>());
    c->_navController = VXTransitioningNavigationController::makeWithRootViewController(root.get(), FLHardCutTransition::transition().get());
    c->_navController->setDelegate(c.get());
    c->addChildViewController(c->_navController.get());
    c->_navController->didMoveToParentViewController(c.get());
    return c;
}

UXViewController* FLTransitioningViewController::contentViewController() const {
    if (!_navController || _navController->viewControllers().empty()) return nullptr;
    UXViewController* top = _navController->viewControllers().back().get();
    return dynamic_cast<FLTransitioningPlaceholder*>(top) ? nullptr : top;
}

void FLTransitioningViewController::setContentViewController(UXViewController* content) {
    transitionToContentViewController_withTransition_completion(content, nullptr, {});
}

void FLTransitioningViewController::transitionToContentViewController_withTransition_completion(
    UXViewController* content, VXViewControllerTransition* transition, std::function<void()> completion) {
    if (!content || !_navController) return;
    const std::vector<Ref<UXViewController>>& stack = _navController->viewControllers();
    _sourceViewController = stack.empty() ? nullptr : stack.back();
    if (_sourceViewController.get() == content) {
        if (completion) completion();
        return;
    }
    _completion = std::move(completion);
    _transitioning = true;
    if (UXView* loaded = content->viewIfLoaded(); loaded && isViewLoaded()) loaded->setFrame(view()->bounds());
    Ref<VXViewControllerTransition> t = transition ? Ref(transition) : Ref<VXViewControllerTransition>(FLHardCutTransition::transition());
    _navController->setViewControllers_withTransition({Ref(content)}, t.get());
}

void FLTransitioningViewController::navigationController_willShowViewController_animated(VXTransitioningNavigationController*,
                                                                                         UXViewController* shown, bool) {
    UXViewController* from = dynamic_cast<FLTransitioningPlaceholder*>(_sourceViewController.get()) ? nullptr : _sourceViewController.get();
    uxTellDelegate(_delegate, OB_SEL("transitionController:willTransitionFromViewController:toViewController:"),
                   [&](FLTransitioningViewControllerDelegate* d) {
                       d->transitionController_willTransitionFromViewController_toViewController(this, from, shown);
                   });
}

void FLTransitioningViewController::navigationController_didShowViewController_animated(VXTransitioningNavigationController*,
                                                                                        UXViewController* shown, bool) {
    Ref<FLTransitioningViewController> keep(this);
    Ref<UXViewController> held = std::exchange(_sourceViewController, nullptr);
    UXViewController* from = dynamic_cast<FLTransitioningPlaceholder*>(held.get()) ? nullptr : held.get();
    uxTellDelegate(_delegate, OB_SEL("transitionController:didTransitionFromViewController:toViewController:"),
                   [&](FLTransitioningViewControllerDelegate* d) {
                       d->transitionController_didTransitionFromViewController_toViewController(this, from, shown);
                   });
    _transitioning = false;
    if (auto done = std::exchange(_completion, {})) done();
}

void FLTransitioningViewController::impl_loadView() {
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(root.get());
    UXView* content = _navController ? _navController->view() : nullptr;
    if (!content) return;
    content->setFrame(root->bounds());
    content->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->addSubview(content);
}

UXViewController* FLTransitioningViewController::impl_childForStatusBar() { return contentViewController(); }

void FLTransitioningViewController::obRegister(OBRegistry& r) {
    using C = FLTransitioningViewController;
    r.protocol("FLTransitioningViewControllerDelegate");
    r.def<FLTransitioningPlaceholder, UXViewController>("FLTransitioningPlaceholder");
    r.def<C, VXViewController>("FLTransitioningViewController")
        .adopts("VXTransitioningNavigationControllerDelegate")
        .ivar("_transitioning", &C::_transitioning)
        .exposed("isTransitioning", &C::isTransitioning)
        .exposed("contentViewController", &C::contentViewController)
        .exposed("setContentViewController:", &C::setContentViewController)
        .exposed("navigationController:willShowViewController:animated:", &C::navigationController_willShowViewController_animated)
        .exposed("navigationController:didShowViewController:animated:", &C::navigationController_didShowViewController_animated)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childForStatusBar)
        .dispatched("childViewControllerForStatusBarHidden", &C::impl_childForStatusBar);
}
