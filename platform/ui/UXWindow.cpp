/*
 * Keeps the program's windows in one registry and carries out what a window does: showing, taking
 * key status, passing events on, converting coordinates, turning with the screen and drawing the
 * screen into an image. Public calls such as sendEvent and becomeKeyWindow send a runtime message,
 * which lands in the matching impl_ method unless a class replaces it. A screen-mode notification
 * runs through followScreen into environmentDidChange, which refreshes the environment and asks
 * for layout. Showing a window gives the registry a strong reference to it, and hiding it gives
 * that up.
 */
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXWindow+InterfaceAutorotation.h"

#include "platform/ui/UXRotationContentSettings.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/ui/UXResponder+OBUndoManager.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXApplication.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGestureEnvironment.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>

OB_REGISTERS(UXWindow);

namespace {

// A window can be in `all` without being in `visible`. Only `visible` owns, so the weak entries
// can outlive their windows and have to be locked before use.
struct Registry {
    std::vector<Weak<UXWindow>> all;       // in the order made
    std::vector<Ref<UXWindow>> visible;    // kept alive while shown
    Weak<UXWindow> key;
};

// Allocated once and not deleted, so the registry outlasts static destruction and a window
// destroyed late can still reach it from its destructor.
Registry& registry() {
    static Registry* const r = new Registry();
    return *r;
}

}  // namespace

UXWindow::UXWindow() = default;

// Only this overload sets _followsScreen. A window made with a frame of its own, even one equal to
// the screen's bounds, keeps that frame when the screen changes.
Ref<UXWindow> UXWindow::make() {
    Ref<UXWindow> w = make(UXScreen::mainScreen()->bounds());
    w->_followsScreen = true;
    return w;
}

Ref<UXWindow> UXWindow::make(GFRect frame) {
    Ref<UXWindow> w = makeWithFrame<UXWindow>(frame);
    // Hides the layer directly, so impl_setHidden does not run and a new window posts no hidden
    // notification.
    w->layer()->setHidden(true);
    registry().all.emplace_back(w.get());
    // The block gets a weak reference: a strong one would let the notification centre keep the
    // window alive, and the destructor that removes the observer would not run.
    Weak<UXWindow> weak(w);
    w->_screenObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXScreenModeDidChangeNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<UXWindow> window = weak.lock()) window->followScreen();
        });
    return w;
}

UXWindow::~UXWindow() {
    if (_screenObserver) OBNotificationCenter::defaultCenter()->removeObserver(_screenObserver.get());
    auto& all = registry().all;
    // Entries go by expiry, not by address, so one pass clears whatever stale entries have
    // gathered.
    all.erase(std::remove_if(all.begin(), all.end(), [](const Weak<UXWindow>& w) { return w.expired(); }), all.end());
}

std::vector<Ref<UXWindow>> UXWindow::windows() {
    std::vector<Ref<UXWindow>> out;
    for (const auto& w : registry().all)
        if (Ref<UXWindow> window = w.lock()) out.push_back(window);
    // The sort must be stable, so that windows of one level stay in the order they were made. With
    // A, B and C made at levels 0, 2000 and 0, the result is A, C, B.
    std::stable_sort(out.begin(), out.end(), [](const Ref<UXWindow>& a, const Ref<UXWindow>& b) {
        return a->windowLevel() < b->windowLevel();
    });
    return out;
}

// The locked reference ends with this expression, so the caller gets a plain pointer that does not
// keep the window alive.
UXWindow* UXWindow::keyWindow() { return registry().key.lock().get(); }

UXViewController* UXWindow::topmostViewControllerOfKeyWindow() {
    UXWindow* window = keyWindow();
    UXViewController* top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

bool UXWindow::isKeyWindow() const { return registry().key.refersTo(this); }

void UXWindow::makeKeyWindow() {
    if (isKeyWindow()) return;
    // Held so that the old window survives whatever code its resign message and notification run.
    Ref<UXWindow> old = registry().key.lock();
    // The key moves before either window is told, so isKeyWindow already gives the new answer
    // inside resignKeyWindow and becomeKeyWindow and to the observers of both notifications.
    registry().key = Weak<UXWindow>(this);
    if (old) {
        old->resignKeyWindow();
        OBNotificationCenter::defaultCenter()->postNotificationName_object(UXWindowDidResignKeyNotification, old.get());
    }
    becomeKeyWindow();
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXWindowDidBecomeKeyNotification, this);
}

void UXWindow::makeKeyAndVisible() {
    // Key status does not depend on being visible, so for a hidden window the key notification
    // comes before the visible one.
    makeKeyWindow();
    setHidden(false);
}

void UXWindow::becomeKeyWindow() {
    static const OBSel sel = obSel("becomeKeyWindow");
    obSend<void>(this, sel);
}

void UXWindow::resignKeyWindow() {
    static const OBSel sel = obSel("resignKeyWindow");
    obSend<void>(this, sel);
}

void UXWindow::impl_setHidden(bool hidden) {
    // A repeated call ends here, which keeps a window from entering `visible` twice and from
    // posting a notification without a change.
    if (hidden == isHidden()) return;
    // Leaving `visible` may drop the last other reference, and the window is still used afterwards
    // for the key check and the notification.
    Ref<UXWindow> keep(this);
    auto& visible = registry().visible;
    if (!hidden) visible.push_back(keep);
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setHidden:"), hidden);
    windowVisibilityChanged(!hidden);
    if (hidden) {
        visible.erase(std::remove(visible.begin(), visible.end(), keep), visible.end());
        // Hiding the key window leaves no key window: keyWindow answers null until makeKeyWindow
        // is called on some window.
        if (isKeyWindow()) registry().key = nullptr;
    }
    OBNotificationCenter::defaultCenter()->postNotificationName_object(
        hidden ? UXWindowDidBecomeHiddenNotification : UXWindowDidBecomeVisibleNotification, this);
}

void UXWindow::impl_setFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setFrame:"), frame);
    // Safe-area insets depend on where the window lies and traits on its size, so a new frame
    // calls for an update.
    updateEnvironment();
}

void UXWindow::followScreen() {
    // Only a window that fills the screen is resized. The others still refresh, since the screen's
    // insets and traits reach them too.
    if (_followsScreen) setFrame(UXScreen::mainScreen()->bounds());
    environmentDidChange();
}

void UXWindow::environmentDidChange() {
    updateEnvironment();
    setNeedsLayout();
}

UXViewController* UXWindow::rootViewController() const { return _rootViewController.get(); }

void UXWindow::setRootViewController(UXViewController* controller) {
    if (controller == _rootViewController.get()) return;
    Ref<UXViewController> old = _rootViewController;
    // Asking isViewLoaded first avoids loading a view just to remove it, and the superview check
    // leaves alone a view that has since moved elsewhere.
    if (old && old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
    // Stored before view() is asked for, so code that runs while the view loads already finds this
    // controller as the window's root.
    _rootViewController = controller;
    if (!controller) return;
    UXApplication::LayoutDirectionHold direction;  // the new views' traits, asked many times over
    UXView* root = controller->view();
    root->setFrame(bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    addSubview(root);
}

UXResponder* UXWindow::firstResponder() const { return _firstResponder.lock().get(); }
void UXWindow::setFirstResponder(UXResponder* responder) { _firstResponder = Weak<UXResponder>(responder); }

void UXWindow::sendEvent(UXEvent* event) {
    static const OBSel sel = obSel("sendEvent:");
    obSend<void>(this, sel, event);
}

// Touches go to the views under them; a motion to the first responder, or the window when there is none.
void UXWindow::impl_sendEvent(UXEvent* event) {
    if (event && event->type() == UXEventTypeMotion) {
        UXResponder* first = firstResponder();
        (first ? first : this)->deliverMotionEvent(event);
        return;
    }
    UXGestureEnvironment::shared()->deliverTouches(event, this);
}

// The window is the top of its view tree, so what it leaves unhandled goes on to the application.
UXResponder* UXWindow::impl_nextResponder() { return UXApplication::sharedApplication(); }

GFPoint UXWindow::convertPoint_toWindow(GFPoint point, const UXWindow* window) const {
    // For a window whose origin is at (0, 100) on the screen, the point (10, 20) becomes (10,
    // 120). In another window at (0, 50) that is (10, 70).
    GFPoint screen = layer()->transformToScreen().apply(point);
    return window ? window->layer()->transformToScreen().inverted().apply(screen) : screen;
}

GFPoint UXWindow::convertPoint_fromWindow(GFPoint point, const UXWindow* window) const {
    GFPoint screen = window ? window->layer()->transformToScreen().apply(point) : point;
    return layer()->transformToScreen().inverted().apply(screen);
}

GFRect UXWindow::convertRect_toWindow(GFRect rect, const UXWindow* window) const {
    UXPlaneTransform m = layer()->transformToScreen();
    // The two transforms are joined before the rectangle is mapped. A GFRect cannot hold a tilted
    // shape, so going through the screen in two steps could enlarge it on the way.
    if (window) m = m.then(window->layer()->transformToScreen().inverted());
    return m.apply(rect);
}

GFRect UXWindow::convertRect_fromWindow(GFRect rect, const UXWindow* window) const {
    UXPlaneTransform m = window ? window->layer()->transformToScreen() : UXPlaneTransform();
    return m.then(layer()->transformToScreen().inverted()).apply(rect);
}

GFEdgeInsets UXWindow::windowSafeAreaInsets() const {
    UXScreen* s = screen();
    GFEdgeInsets hw = s->hardwareSafeAreaInsets();
    UXApplication* app = UXApplication::sharedApplication();
    // Without an application object the screen's own status bar height stands in.
    GFFloat bar = app ? app->statusBarFrame().size.height : s->statusBarHeight();
    // The top takes the larger of the hardware inset and the bar, not their sum, as the two cover
    // the same strip.
    GFRect safe = GFEdgeInsetsInsetRect(s->bounds(), {std::max(hw.top, bar), hw.left, hw.bottom, hw.right});
    GFRect mine = convertRect_toWindow(bounds(), nullptr);
    // Each side counts only the overlap with the window. With a hardware top of 44 and a bar of
    // 20, a window starting at y = 30 gets 44 - 30 = 14, and one starting at y = 100 gets -56,
    // raised to 0.
    GFEdgeInsets i{std::max<GFFloat>(0, GFRectGetMinY(safe) - GFRectGetMinY(mine)),
                   std::max<GFFloat>(0, GFRectGetMinX(safe) - GFRectGetMinX(mine)),
                   std::max<GFFloat>(0, GFRectGetMaxY(mine) - GFRectGetMaxY(safe)),
                   std::max<GFFloat>(0, GFRectGetMaxX(mine) - GFRectGetMaxX(safe))};
    return i;
}

Ref<UXTraitCollection> UXWindow::traitCollection() const { return screen()->traitCollectionForWindowSize(bounds().size); }

bool UXWindow::rotateToInterfaceOrientation(UXInterfaceOrientation orientation) {
    if (orientation == UXInterfaceOrientationUnknown || isInterfaceAutorotationDisabled(this)) return false;
    UXViewController* root = rootViewController();
    // The mask has one bit per orientation, at the position of its enum value. A window without a
    // root controller starts from all of them, and the application can then only narrow the
    // choice.
    uint64_t mask = root ? root->supportedInterfaceOrientations() : UXInterfaceOrientationMaskAll;
    if (UXApplication* app = UXApplication::sharedApplication()) mask &= app->supportedInterfaceOrientationsForWindow(this);
    if (!(mask & (uint64_t(1) << orientation)) || (root && !root->shouldAutorotate())) return false;
    UXScreen* s = screen();
    // Being there already counts as success, and no controller is told of a turn.
    if (s->interfaceOrientation() == orientation) return true;
    GFSize size = s->bounds().size;
    // Width and height trade places only between portrait and landscape: 400 by 800 becomes 800 by
    // 400, while a half turn keeps the size.
    if (UXInterfaceOrientationIsLandscape(orientation) != UXInterfaceOrientationIsLandscape(s->interfaceOrientation()))
        size = {size.height, size.width};
    Ref<UXTransitionCoordinator> coordinator =
        UXTransitionCoordinator::makeForRotation(this, s->interfaceOrientation(), orientation);
    for (auto& w : windows()) {
        UXViewController* vc = w->rootViewController();
        // Windows with a frame of their own keep their size, so their controllers hear nothing,
        // nor do those of hidden windows.
        if (!w->_followsScreen || w->isHidden() || !vc) continue;
        Ref<UXTraitCollection> traits = UXTraitCollection::traitCollectionForWindowSize(
            size, s->traitCollection()->userInterfaceIdiom(), s->scale());
        // The window still has its old bounds here, so its traits are the ones from before the
        // turn; the trait call is left out when they would not change.
        if (!traits->isEqual(w->traitCollection().get()))
            vc->willTransitionToTraitCollection_withTransitionCoordinator(traits.get(), coordinator.get());
        vc->viewWillTransitionToSize_withTransitionCoordinator(size, coordinator.get());
        UXRotationContentSettings::applyToRotation(vc, coordinator.get());
    }
    // The screen turns only after the controllers have added their animations to the coordinator,
    // which then runs them.
    s->setInterfaceOrientation(orientation);
    coordinator->runAnimationsAndCompleteAfterDuration();
    return true;
}

Ref<UXImage> UXWindow::screenImage(GFFloat scale) {
    UXScreen* screen = UXScreen::mainScreen();
    GFSize size = screen->bounds().size;
    UXGraphicsBeginImageContextWithOptions(size, true, scale);
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return nullptr;
    UXApplication::LayoutDirectionHold direction;
    std::vector<UXView*> roots;
    // `roots` holds plain pointers, so this list keeps the windows alive while layout runs below.
    std::vector<Ref<UXWindow>> all = windows();
    for (auto& w : all)
        if (!w->isHidden()) roots.push_back(w.get());
    UXApplication* app = UXApplication::sharedApplication();
    // Added last, so the status bar is drawn over the windows whatever their levels.
    if (app && !GFRectIsEmpty(app->statusBarFrame())) roots.push_back(app->statusBar());
    for (UXView* root : roots) {
        // Layout still pending is done now, or the image would show old positions.
        root->layoutIfNeeded();
        context->saveGState();
        // Each root draws in its own coordinates; its transform puts it in its place on the
        // screen, and the saved state keeps it from adding to the next root's.
        context->concatCTM(root->layer()->transformToScreen().affinePart());
        root->layer()->renderPresentationInContext(context);
        context->restoreGState();
    }
    // The screen's pixels become the image's: no copy of a whole screen.
    return UXGraphicsEndImageContextTakingImage();
}

// The dispatched names lead to the impl_ methods, not to the public ones, which would send the
// same message again without end. The factory uses the plain make, so a window created through the
// runtime fills the screen and follows it.
void UXWindow::obRegister(OBRegistry& r) {
    r.def<UXWindow, UXView>("UXWindow")
        .factory([] { return Ref<OBObject>(UXWindow::make()); })
        .classMethod("keyWindow", &UXWindow::keyWindow)
        .property("windowLevel", &UXWindow::windowLevel, &UXWindow::setWindowLevel)
        .exposed("isKeyWindow", &UXWindow::isKeyWindow)
        .exposed("makeKeyWindow", &UXWindow::makeKeyWindow)
        .exposed("makeKeyAndVisible", &UXWindow::makeKeyAndVisible)
        .property("rootViewController", &UXWindow::rootViewController, &UXWindow::setRootViewController)
        .exposed("firstResponder", &UXWindow::firstResponder)
        .exposed("screen", &UXWindow::screen)
        .exposed("convertPoint:toWindow:", &UXWindow::convertPoint_toWindow)
        .exposed("convertPoint:fromWindow:", &UXWindow::convertPoint_fromWindow)
        .dispatched("setHidden:", &UXWindow::impl_setHidden)
        .dispatched("setFrame:", &UXWindow::impl_setFrame)
        .dispatched("becomeKeyWindow", &UXWindow::impl_becomeKeyWindow)
        .dispatched("resignKeyWindow", &UXWindow::impl_resignKeyWindow)
        .dispatched("sendEvent:", &UXWindow::impl_sendEvent)
        .dispatched("nextResponder", &UXWindow::impl_nextResponder)
        .function("undoManager", uxWindowImplUndoManager);
}
