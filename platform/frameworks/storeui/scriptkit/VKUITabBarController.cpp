/*
 * Slides the tab bar in and out, and holds at most one overlay over the tabs. Showing and hiding
 * the bar both go through setBarHidden_transition(), which applies the state at once or animates a
 * shift by the bar's own height. The overlay is separate from this: showing one dismisses the one
 * before, and allViewControllers() adds it to the tabs while it shows.
 */
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXTabBar.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"

#include <utility>

OB_REGISTERS(VKUITabBarController);

void VKUITabBarController::showBarWithTransition(int64_t transition) { setBarHidden_transition(false, transition); }

void VKUITabBarController::hideBarWithTransition(int64_t transition) { setBarHidden_transition(true, transition); }

// A bar sliding out is not hidden until the slide ends, so during a slide the requested state is
// the answer.
bool VKUITabBarController::isBarHidden() { return _sliding ? _barHidden : tabBar()->isHidden(); }

void VKUITabBarController::setBarHidden_transition(bool hidden, int64_t transition) {
    _barHidden = hidden;
    // Each request takes a new number. If a hide takes 1 and a show then takes 2, the hide's
    // completion finds 2 and returns; without this it would hide the bar just shown.
    const uint64_t generation = ++_barGeneration;
    Ref<UXTabBar> bar(tabBar());
    const GFAffineTransform away = GFAffineTransformMakeTranslation(0, bar->bounds().size.height);
    // With no transition, no window to animate in, or a bar that is already hidden, the end state
    // is set directly. The number has gone up by now, so a slide still running cannot undo it.
    if (transition == 0 || !isViewLoaded() || !view()->window() || (hidden && bar->isHidden())) {
        _sliding = false;
        bar->setTransform(GFAffineTransformIdentity);
        bar->setHidden(hidden);
        return;
    }
    _sliding = true;
    // A hidden bar starts one bar height down, so that it slides up into place. A bar caught while
    // sliding out is not hidden yet and skips this jump.
    if (!hidden && bar->isHidden()) {
        bar->setTransform(away);
        bar->setHidden(false);
    }
    Weak<VKUITabBarController> weak(this);
    UXView::animateWithDuration_animations_completion(
        kBarTransitionDuration, [bar, hidden, away] { bar->setTransform(hidden ? away : GFAffineTransformIdentity); },
        [weak, bar, hidden, generation](bool) {
            Ref<VKUITabBarController> self = weak.lock();
            // A later request owns the bar now.
            if (!self || self->_barGeneration != generation) return;
            self->_sliding = false;
            // Hidden before the shift is reset; the other way round, the bar would be back in
            // place while still visible.
            bar->setHidden(hidden);
            bar->setTransform(GFAffineTransformIdentity);
        });
}

void VKUITabBarController::showOverlayViewController(VKUIOverlayContainerViewController* overlay) {
    // Without the second test, showing the current overlay again would dismiss it first.
    if (!overlay || overlay == _overlay.get()) return;
    hideOverlayViewController();
    _overlay = Ref<VKUIOverlayContainerViewController>(overlay);
    _overlay->showInViewController(this);
}

void VKUITabBarController::hideOverlayViewController() {
    // _overlay is cleared before the dismissal, so a call back into this controller finds none,
    // while the local reference keeps the overlay alive until it is done.
    if (Ref<VKUIOverlayContainerViewController> overlay = std::exchange(_overlay, nullptr)) overlay->dismissOverlayAnimated(false);
}

std::vector<Ref<UXViewController>> VKUITabBarController::allViewControllers() const {
    std::vector<Ref<UXViewController>> all = viewControllers();
    if (_overlay && _overlay->isShowing()) all.push_back(Ref<UXViewController>(_overlay.get()));
    return all;
}

void VKUITabBarController::obRegister(OBRegistry& r) {
    r.def<VKUITabBarController, UXTabBarController>("VKUITabBarController")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("showBarWithTransition:", &VKUITabBarController::showBarWithTransition)
        .exposed("hideBarWithTransition:", &VKUITabBarController::hideBarWithTransition)
        .exposed("allViewControllers", &VKUITabBarController::allViewControllers);
}
