#pragma once
// The root view of an open textbook. Its arrival in a window is what lets a read
// book finish loading, so it reports every window move to its delegate, and the
// first real window it sees becomes the engine keyboard monitor's root window.

#include "platform/ui/UXView.h"

class OBRegistry;

class HXBookView : public UXView {
public:
    // "initWithExpandedLayout:": the screen's bounds.
    static Ref<HXBookView> makeWithExpandedLayout(bool expandedLayout);

    bool expandedLayout() const noexcept { return mExpandedLayout; }
    // Not held.
    OBObject* bookDelegate() const { return _bookDelegate.lock().get(); }
    void setBookDelegate(OBObject* delegate) { _bookDelegate = Weak<OBObject>(delegate); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXBookView() = default;

private:
    void impl_didMoveToWindow();

    bool mExpandedLayout = false;
    Weak<OBObject> _bookDelegate;
};
