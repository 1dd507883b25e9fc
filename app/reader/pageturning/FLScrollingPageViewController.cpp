#include "FLScrollingPageViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"

#include <algorithm>

OB_REGISTERS(FLScrollingPageViewController);

Ref<FLScrollingPageViewController> FLScrollingPageViewController::makeWithTransitionStyle_navigationOrientation_options(
    int64_t style, int64_t orientation, const OBDictionary& options) {
    Ref<FLScrollingPageViewController> controller = makeController<FLScrollingPageViewController>();
    controller->initWithTransitionStyle_navigationOrientation_options(style, orientation, options);
    return controller;
}

void FLScrollingPageViewController::initWithTransitionStyle_navigationOrientation_options(int64_t style,
                                                                                        int64_t orientation,
                                                                                        const OBDictionary& options) {
    // The reader's spacing key is the pager's.
    OBDictionary pager = options;
    if (options.contains(FLPageViewControllerOptionInterPageSpacingKey))
        pager.set(std::string(UXPageViewControllerOptionInterPageSpacingKey), options[FLPageViewControllerOptionInterPageSpacingKey]);
    UXPageViewController::initWithTransitionStyle_navigationOrientation_options(style, orientation, pager);
}

OBArray FLScrollingPageViewController::offscreenViewControllers() const {
    OBArray offscreen;
    if (!isViewLoaded()) return offscreen;
    for (const Ref<UXViewController>& child : childViewControllers())
        if (child.get() != currentViewController()) offscreen.push_back(OBValue(Ref<OBObject>(child)));
    return offscreen;
}

void FLScrollingPageViewController::scrollModeMustDie() {
    if (!isViewLoaded()) return;
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void FLScrollingPageViewController::setInteracting(bool interacting) {
    if (_interacting == interacting) return;
    _interacting = interacting;
    static const OBSel began = obSel("pageNavigationDidBeginInteracting:"), ended = obSel("pageNavigationDidEndInteracting:");
    Ref<OBObject> d(delegate());
    const OBSel sel = interacting ? began : ended;
    if (d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel, static_cast<OBObject*>(this));
}

void FLScrollingPageViewController::impl_scrollViewWillBeginDragging(UXScrollView* scrollView) {
    obSendSuper<void>(this, obClassOf<UXPageViewController>(), OB_SEL("scrollViewWillBeginDragging:"), scrollView);
    setInteracting(true);
}

void FLScrollingPageViewController::impl_scrollViewDidEndDragging(UXScrollView* scrollView, bool decelerate) {
    obSendSuper<void>(this, obClassOf<UXPageViewController>(), OB_SEL("scrollViewDidEndDragging:willDecelerate:"),
                      scrollView, decelerate);
    if (!decelerate) setInteracting(false);
}

void FLScrollingPageViewController::impl_scrollViewDidEndDecelerating(UXScrollView* scrollView) {
    obSendSuper<void>(this, obClassOf<UXPageViewController>(), OB_SEL("scrollViewDidEndDecelerating:"), scrollView);
    setInteracting(false);
}

void FLScrollingPageViewController::obRegister(OBRegistry& r) {
    using C = FLScrollingPageViewController;
    FLPageViewController::obRegister(r);
    r.def<C, UXPageViewController>("FLScrollingPageViewController")
        .adopts("FLPageViewController")
        .exposed("initWithTransitionStyle:navigationOrientation:options:", &C::initWithTransitionStyle_navigationOrientation_options)
        .exposed("setViewControllers:direction:animated:completion:", &C::impl_setViewControllers)
        .exposed("offscreenViewControllers", &C::offscreenViewControllers)
        .exposed("focusedViewController", &C::focusedViewController)
        .exposed("scrollModeMustDie", &C::scrollModeMustDie)
        .exposed("isInteracting", &C::isInteracting)
        .dispatched("scrollViewWillBeginDragging:", &C::impl_scrollViewWillBeginDragging)
        .dispatched("scrollViewDidEndDragging:willDecelerate:", &C::impl_scrollViewDidEndDragging)
        .dispatched("scrollViewDidEndDecelerating:", &C::impl_scrollViewDidEndDecelerating);
}
