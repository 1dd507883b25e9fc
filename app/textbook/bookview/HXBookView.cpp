/*
 * Builds the book view at the screen's bounds and answers a change of window: the superclass hears
 * of it first, then the keyboard monitor may take the window as its root, and last the delegate is
 * told.
 */
#include "HXBookView.h"

#include "app/textbook/bookview/HXBookViewDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVKKeyboardMonitor.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/frameworks/vxcommoncore/VXAsyncOffscreenSnapshotWindow.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(HXBookView);

Ref<HXBookView> HXBookView::makeWithExpandedLayout(bool expandedLayout) {
    Ref<HXBookView> view = makeWithFrame<HXBookView>(RVUScreenBounds());
    view->mExpandedLayout = expandedLayout;
    return view;
}

void HXBookView::impl_didMoveToWindow() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("didMoveToWindow"));
    UXWindow* now = window();
    // A snapshot window is offscreen and short-lived: never the keyboard's root.
    if (now && !dynamic_cast<VXAsyncOffscreenSnapshotWindow*>(now)) {
        RVKKeyboardMonitor* monitor = RVKKeyboardMonitor::sharedKeyboardMonitor();
        // A root window already set is kept, so a later move to a second window does not displace
        // it.
        if (monitor && !monitor->rootWindow()) monitor->setRootWindow(now);
    }
    // Runs with a null window too, so the delegate also hears of the view leaving its window.
    if (auto* delegate = dynamic_cast<HXBookViewDelegate*>(bookDelegate())) delegate->bookView_didMoveToWindow(this, now);
}

void HXBookView::obRegister(OBRegistry& r) {
    using C = HXBookView;
    r.def<C, UXView>("HXBookView")
        .factory({})
        .ivar("mExpandedLayout", &C::mExpandedLayout)
        .dispatched("didMoveToWindow", &C::impl_didMoveToWindow)
        .exposed("bookDelegate", &C::bookDelegate)
        .exposed("setBookDelegate:", &C::setBookDelegate);
}
