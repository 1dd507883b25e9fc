#pragma once
// A window: the root of a view tree on the screen, with a level, a root view
// controller, a first responder and the key-window status. Windows are hidden
// when made; a visible window is kept alive until it is hidden again. A window
// made to fill the screen follows the screen when it turns or changes.

#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"

#include <string_view>
#include <vector>

class OBRegistry;
class UXEvent;
class UXImage;
class UXViewController;

using UXWindowLevel = double;
inline constexpr UXWindowLevel UXWindowLevelNormal = 0;
inline constexpr UXWindowLevel UXWindowLevelStatusBar = 1000;
inline constexpr UXWindowLevel UXWindowLevelAlert = 2000;

inline constexpr std::string_view UXWindowDidBecomeVisibleNotification = "UXWindowDidBecomeVisibleNotification";
inline constexpr std::string_view UXWindowDidBecomeHiddenNotification = "UXWindowDidBecomeHiddenNotification";
inline constexpr std::string_view UXWindowDidBecomeKeyNotification = "UXWindowDidBecomeKeyNotification";
inline constexpr std::string_view UXWindowDidResignKeyNotification = "UXWindowDidResignKeyNotification";

class UXWindow : public UXView {
public:
    // Filling the main screen, and following it.
    static Ref<UXWindow> make();
    static Ref<UXWindow> make(GFRect frame);
    ~UXWindow() override;

    // Every window, front (highest level, latest) last.
    static std::vector<Ref<UXWindow>> windows();
    static UXWindow* keyWindow();
    // The key window's root controller, or the controller it presents, topmost; null without a key window.
    static UXViewController* topmostViewControllerOfKeyWindow();

    // The main screen unless the window was placed on another (the second screen).
    UXScreen* screen() const noexcept { return _screen ? _screen.get() : UXScreen::mainScreen(); }
    void setScreen(UXScreen* screen) { _screen = screen; }
    UXWindowLevel windowLevel() const noexcept { return _level; }
    void setWindowLevel(UXWindowLevel level) { _level = level; }

    bool isKeyWindow() const;
    void makeKeyWindow();
    void makeKeyAndVisible();
    // Dispatched: the window became (stopped being) the key window.
    void becomeKeyWindow();
    void resignKeyWindow();

    UXViewController* rootViewController() const;
    // The controller's view fills the window, resizing with it.
    void setRootViewController(UXViewController* controller);

    // Key-value readable as "firstResponder".
    UXResponder* firstResponder() const;
    void setFirstResponder(UXResponder* responder);

    // Dispatched: delivers the event's touches of this window to recognizers and views.
    void sendEvent(UXEvent* event);

    // Through the screen's space; a null window is the screen.
    GFPoint convertPoint_toWindow(GFPoint point, const UXWindow* window) const;
    GFPoint convertPoint_fromWindow(GFPoint point, const UXWindow* window) const;
    GFRect convertRect_toWindow(GFRect rect, const UXWindow* window) const;
    GFRect convertRect_fromWindow(GFRect rect, const UXWindow* window) const;

    // The parts of the window the hardware and the status bar cover.
    GFEdgeInsets windowSafeAreaInsets() const;
    Ref<UXTraitCollection> traitCollection() const override;

    // Turns the interface when the root controller allows the orientation: controllers hear the
    // new size (and traits) first, then the screen and every window filling it turn.
    bool rotateToInterfaceOrientation(UXInterfaceOrientation orientation);

    // Every visible window, lowest level first, and the status bar, as the screen shows them
    // now, at a scale (0: the screen's).
    static Ref<UXImage> screenImage(GFFloat scale);

    // The status bar or screen changed: recompute what depends on them.
    void environmentDidChange();

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    UXWindow();

private:
    void impl_setHidden(bool hidden);
    void impl_setFrame(GFRect frame);
    void impl_becomeKeyWindow() {}
    void impl_resignKeyWindow() {}
    void impl_sendEvent(UXEvent* event);
    UXResponder* impl_nextResponder();
    void followScreen();

    UXWindowLevel _level = UXWindowLevelNormal;
    Ref<UXViewController> _rootViewController;
    Weak<UXResponder> _firstResponder;
    bool _followsScreen = false;
    Ref<OBObject> _screenObserver;
    Ref<UXScreen> _screen;
};
