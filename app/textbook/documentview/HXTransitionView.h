#pragma once
// A view that carries one animated switch between two view controllers and
// blocks the window's touches while it runs: beginning turns the window's user
// interaction off, finishing turns it on again, takes the view out of its
// superview (unless asked not to) and tells the delegate. Subclasses run the
// animation. Main thread only.

#include "app/textbook/documentview/HXTransitionViewDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXView.h"

class UXViewController;

class HXTransitionView : public UXView {
public:
    HXTransitionView() = default;
    ~HXTransitionView() override;
    static Ref<HXTransitionView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXTransitionView>(frame); }

    UXViewController* fromViewController() const noexcept { return _fromViewController.get(); }
    void setFromViewController(UXViewController* controller);
    UXViewController* toViewController() const noexcept { return _toViewController.get(); }
    void setToViewController(UXViewController* controller);
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    virtual void beginTransition();
    void transitionDidFinish() { transitionDidFinishShouldRemoveFromSuperview(true); }
    void transitionDidFinishShouldRemoveFromSuperview(bool remove);
    // For subclasses: their animation is about to end.
    void tellTransitionWillFinish();

    static void obRegister(OBRegistry&);

private:
    template <class Tell>
    void tellDelegate(const char* selector, Tell&& tell);

    Ref<UXViewController> _fromViewController;
    Ref<UXViewController> _toViewController;
    OBWeakDelegate<HXTransitionViewDelegate> _delegate;
};
