#pragma once
// Shows one controller's view (the popup) over a parent controller's view,
// with a dimming mask over a third view; a tap on the mask dismisses it. The
// appearance calls are its own; the delegate may animate the popup in and out.

#include "app/mediacore/controllers/VXPopupControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXViewController.h"

class VXPopupController : public OBObject {
public:
    enum TransitionStyle : int32_t { TransitionStyleNone = 0, TransitionStyleFade = 1, TransitionStyleDelegate = 3 };

    VXPopupController() = default;
    ~VXPopupController() override;
    // Sends "init" through the runtime, so a category hears every new controller.
    static Ref<VXPopupController> make();

    OBObject* delegate() const { return _delegate.object().get(); }
    // Records which of the delegate's messages it answers.
    void setDelegate(OBObject* delegate);
    int32_t transitionStyle() const noexcept { return _transitionStyle; }
    void setTransitionStyle(int32_t style) { _transitionStyle = style; }
    double animationDuration() const noexcept { return _animationDuration; }
    void setAnimationDuration(double duration) { _animationDuration = duration; }
    UXViewController* popup() const { return _popup.lock().get(); }
    UXViewController* parent() const { return _parent.lock().get(); }
    UXButton* mask() const noexcept { return _mask.get(); }

    // Raises "InvalidArgumentException" without a popup or a parent. Dispatched, as is the dismissal.
    void presentPopupViewController_parent_dimmedView_animated(UXViewController* popup, UXViewController* parent,
                                                               UXView* dimmedView, bool animated);
    // Nothing when no popup shows.
    void dismissPopupViewControllerAnimated(bool animated);

    static void obRegister(OBRegistry&);

private:
    struct PopupFlags {
        unsigned delegateWillDismissPopup : 1 = 0;
        unsigned delegateDidDismissPopup : 1 = 0;
        unsigned delegateAnimatePresent : 1 = 0;
        unsigned delegateAnimateDismiss : 1 = 0;
        unsigned delegateAnimatePresentDismiss : 1 = 0;
    };

    void impl_init() {}
    void impl_present(UXViewController* popup, UXViewController* parent, UXView* dimmedView, bool animated);
    void impl_dismiss(bool animated);
    void onMaskTap(OBObject* sender);
    void installMask(UXView* dimmedView, bool animated);
    void removeMask();
    void tellDidDismiss();
    // Runs the changes over the duration, then the end.
    void animate(std::function<void()> changes, std::function<void()> end);

    OBWeakDelegate<VXPopupControllerDelegate> _delegate;
    PopupFlags _popupFlags;
    int32_t _transitionStyle = TransitionStyleNone;
    Weak<UXViewController> _popup;
    Weak<UXViewController> _parent;
    double _animationDuration = 0.3;
    Ref<UXButton> _mask;
    Ref<UXView> _dimmedView;
};
