/*
 * Reduces three keyboard notifications to a visible flag and a frame, which the getters read
 * later. The frame is stored in screen coordinates and converted at each query, so a root window
 * that is set, moved or released needs no update here. Observing starts with the first request for
 * the shared monitor; a keyboard already up by then is unknown until its next will-show.
 */
#include "RVKKeyboardMonitor.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(RVKKeyboardMonitor);

RVKKeyboardMonitor* RVKKeyboardMonitor::sharedKeyboardMonitor() {
    static RVKKeyboardMonitor* shared = [] {
        auto* m = new RVKKeyboardMonitor();  // lives for the process
        m->startObserving();
        return m;
    }();
    return shared;
}

void RVKKeyboardMonitor::startObserving() {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // The monitor lives for the process: the closures may hold it plainly.
    center->addObserverForName_object_queue_usingBlock(UXKeyboardWillShowNotification, nullptr, nullptr,
                                                       [this](OBNotification* n) { keyboardWillChange(n, true); });
    center->addObserverForName_object_queue_usingBlock(UXKeyboardWillHideNotification, nullptr, nullptr,
                                                       [this](OBNotification* n) { keyboardWillChange(n, false); });
    // A keyboard that stays up may still move (the screen turned under it).
    center->addObserverForName_object_queue_usingBlock(UXKeyboardWillChangeFrameNotification, nullptr, nullptr, [this](OBNotification* n) {
        // While the flag is down a frame change is ignored, so one that follows a will-hide cannot
        // make the keyboard count as visible again.
        if (_visible) keyboardWillChange(n, true);
    });
}

void RVKKeyboardMonitor::keyboardWillChange(OBNotification* notification, bool showing) {
    _visible = showing;
    const OBValue* end = notification->userInfo().find(UXKeyboardFrameEndUserInfoKey);
    // A notification without an end frame leaves the zero rect, even with the keyboard marked
    // visible.
    _frame = showing && end ? end->structAs<GFRect>() : GFRect{};
}

UXWindow* RVKKeyboardMonitor::rootWindow() const { return _rootWindow.lock().get(); }

void RVKKeyboardMonitor::setRootWindow(UXWindow* window) { _rootWindow = Weak<UXWindow>(window); }

GFRect RVKKeyboardMonitor::keyboardFrame() const {
    // The strong reference keeps the window alive through the conversion.
    Ref<UXWindow> window = _rootWindow.lock();
    // A hidden keyboard must give the zero rect untouched: converted for a window 100 down the
    // screen, its origin would become y = -100.
    if (!window || !_visible) return _frame;
    return window->convertRect_fromWindow(_frame, nullptr);  // from the screen
}

void RVKKeyboardMonitor::obRegister(OBRegistry& r) {
    r.def<RVKKeyboardMonitor, OBObject>("RVKKeyboardMonitor")
        .factory({})
        .classMethod("sharedKeyboardMonitor", &RVKKeyboardMonitor::sharedKeyboardMonitor)
        .exposed("rootWindow", &RVKKeyboardMonitor::rootWindow)
        .exposed("setRootWindow:", &RVKKeyboardMonitor::setRootWindow)
        .exposed("isKeyboardVisible", &RVKKeyboardMonitor::isKeyboardVisible)
        .exposed("keyboardFrame", &RVKKeyboardMonitor::keyboardFrame);
}
