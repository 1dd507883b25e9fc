#pragma once
// Runs one presentation and its dismissal. The container view fills the
// presenter's window, above what it shows; the presented view goes in it at
// frameOfPresentedViewInContainerView. Full screen (style 0) removes the
// presenter's view when the presentation completes, and the presenter hears
// disappear and appear; every other style keeps it (it hears nothing). The
// default animation covers from the bottom over 0.35 s (the transition
// context's); the presented controller's transitioning delegate may give an
// animator and an interaction controller. The will/did-begin and end calls
// bracket each transition, did-end told whether it completed. Completions come
// after the did-appear calls.
//
// Adaptation: in a compact width, a popover (7) asks its delegate for the style
// to show in (with the traits first), full screen when it does not answer; an
// answer of "none" (−1) keeps the popover. In a compact height alone only a
// delegate that answers the form with traits is asked. When adapted
// `_isAdapted` answers YES.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXAdaptivePresentationControllerDelegate.h"
#include "platform/ui/UXView.h"

#include <functional>

class OBRegistry;
class UXViewController;
class UXWindow;

enum UXModalPresentationStyle : int64_t {
    UXModalPresentationStyleNone = -1,
    UXModalPresentationStyleFullScreen = 0,
    UXModalPresentationStylePageSheet = 1,
    UXModalPresentationStyleFormSheet = 2,
    UXModalPresentationStyleCurrentContext = 3,
    UXModalPresentationStyleCustom = 4,
    UXModalPresentationStyleOverFullScreen = 5,
    UXModalPresentationStyleOverCurrentContext = 6,
    UXModalPresentationStylePopover = 7,
};

class UXPresentationController : public OBObject {
public:
    static Ref<UXPresentationController> makeWithPresentedViewController_presentingViewController(UXViewController* presented,
                                                                                                UXViewController* presenting);
    UXPresentationController() = default;
    void initWithPresentedViewController_presentingViewController(UXViewController* presented, UXViewController* presenting);

    UXViewController* presentedViewController() const noexcept { return _presented.lock().get(); }
    UXViewController* presentingViewController() const noexcept { return _presenting.lock().get(); }
    UXView* containerView() const noexcept { return _container.get(); }
    // Dispatched: the presented controller's view.
    UXView* presentedView();
    // The style shown: the presented controller's, or the adapted one.
    int64_t presentationStyle() const noexcept { return _style; }
    bool _isAdapted() const noexcept { return _adapted; }

    UXAdaptivePresentationControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // Dispatched override points.
    GFRect frameOfPresentedViewInContainerView();
    void presentationTransitionWillBegin();
    void presentationTransitionDidEnd(bool completed);
    void dismissalTransitionWillBegin();
    void dismissalTransitionDidEnd(bool completed);
    // YES for full screen.
    bool shouldRemovePresentersView();
    void containerViewWillLayoutSubviews();
    void containerViewDidLayoutSubviews();
    // Dispatched: the presented controller's preferred content size changed; nothing by default.
    void preferredContentSizeDidChangeForChildContentContainer(UXViewController* child);
    // Dispatched: lays the presented view out again at its frame.
    void viewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);

    // --- Run by the controllers -------------------------------------------------------------------
    // The container is made in the window; false when there is none (nothing happens then).
    bool runPresentation(bool animated, std::function<void()> completion);
    // False when there is nothing to dismiss (no presenter, presented or container).
    bool runDismissal(bool animated, std::function<void()> completion);

    static void obRegister(OBRegistry&);

protected:
    // Decides the style against the traits: the adaptive question.
    void adapt(UXTraitCollection* traits);
    // Subclasses' steps: checked before anything shows (may raise), and the container they want.
    virtual void prepareToPresent(UXWindow*) {}
    virtual Ref<UXView> makeContainerView(GFRect bounds);
    OBWeakDelegate<UXAdaptivePresentationControllerDelegate> _delegate;

private:
    GFRect impl_frameOfPresented();
    UXView* impl_presentedView();
    void impl_step() {}
    void impl_stepCompleted(bool) {}
    void impl_childContentSize(UXViewController*) {}
    bool impl_shouldRemovePresentersView() { return _style == UXModalPresentationStyleFullScreen; }
    void impl_willTransitionToSize(GFSize size, OBObject* coordinator);
    Ref<OBObject> askAnimator(bool presenting);
    Ref<OBObject> askInteraction(bool presenting, OBObject* animator);
    void unlink();

    Weak<UXViewController> _presented, _presenting;
    Ref<UXView> _container;
    Weak<UXView> _presentersSuperview;
    int64_t _presentersIndex = 0;
    bool _removedPresenter = false;
    int64_t _style = UXModalPresentationStyleFullScreen;
    bool _adapted = false;
};
