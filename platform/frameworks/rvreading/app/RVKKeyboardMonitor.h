#pragma once
// Where the on-screen keyboard is, for the engine's views: one monitor for the
// process ("sharedKeyboardMonitor") follows the toolkit's keyboard
// notifications and keeps the keyboard's frame (in its root window's
// coordinates, or the screen's without one) and whether it shows. Once the
// keyboard has shown the frame is where it ends, and follows its moves while
// it stays up; hiding leaves the zero rect.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBNotification;
class OBRegistry;
class UXWindow;

class RVKKeyboardMonitor : public OBObject {
public:
    static RVKKeyboardMonitor* sharedKeyboardMonitor();  // "sharedKeyboardMonitor"

    UXWindow* rootWindow() const;                  // "rootWindow"
    void setRootWindow(UXWindow* window);          // "setRootWindow:": held weakly
    bool isKeyboardVisible() const noexcept { return _visible; }  // "isKeyboardVisible": from the will-show on
    GFRect keyboardFrame() const;                  // "keyboardFrame"
    GFRect keyboardFrameInScreen() const noexcept { return _frame; }

    static void obRegister(OBRegistry&);

private:
    RVKKeyboardMonitor() = default;
    void startObserving();
    void keyboardWillChange(OBNotification* notification, bool showing);

    Weak<UXWindow> _rootWindow;
    GFRect _frame{};
    bool _visible = false;
};
