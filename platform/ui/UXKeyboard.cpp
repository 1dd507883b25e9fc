/*
 * Keeps the state of the one on-screen keyboard and announces its moves. Responder changes,
 * hardware keyboards and screen turns each settle the state first, then hand a begin and an end
 * frame to post(). That sends the will notifications at once and leaves the did ones to a single
 * timer on the main run loop, so a newer move replaces an unfinished one. Frames are worked out
 * afresh from the main screen's bounds, except _shownFrame, which holds the last place announced.
 */
#include "platform/ui/UXKeyboard.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/ui/UXInputSetHostView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTextInputTraits.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(UXKeyboard);

UXKeyboard* UXKeyboard::sharedKeyboard() {
    // Made once and never freed: it lives for the process.
    static UXKeyboard* k = [] {
        auto* keyboard = new UXKeyboard();
        keyboard->_screenObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            UXScreenModeDidChangeNotification, UXScreen::mainScreen(), nullptr,
            [keyboard](OBNotification*) { keyboard->screenDidChangeMode(); });
        return keyboard;
    }();
    return k;
}

// A square screen counts as portrait. On a phone screen of 320 by 480 this gives 216, from which
// onScreen() makes {0, 264, 320, 216}.
GFFloat UXKeyboard::height() {
    UXScreen* s = UXScreen::mainScreen();
    GFSize size = s->bounds().size;
    bool landscape = size.width > size.height;
    if (s->traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad) return landscape ? 352 : 264;
    return landscape ? 162 : 216;
}

GFRect UXKeyboard::onScreen() const {
    GFSize size = UXScreen::mainScreen()->bounds().size;
    GFFloat h = height();
    return {{0, size.height - h}, {size.width, h}};
}

GFRect UXKeyboard::offScreen() const {
    GFSize size = UXScreen::mainScreen()->bounds().size;
    return {{0, size.height}, {size.width, height()}};
}

GFRect UXKeyboard::frame() const { return _visible ? onScreen() : GFRectZero; }

UXInputSetHostView* UXKeyboard::hostView() const { return _visible ? _host.get() : nullptr; }

void UXKeyboard::post(std::string_view will, std::string_view did, GFRect begin, GFRect end) {
    OBDictionary info{{std::string(UXKeyboardFrameBeginUserInfoKey), obBox(begin)},
                      {std::string(UXKeyboardFrameEndUserInfoKey), obBox(end)},
                      {std::string(UXKeyboardAnimationDurationUserInfoKey), OBValue(animationDuration)},
                      {std::string(UXKeyboardAnimationCurveUserInfoKey), OBValue(animationCurve)},
                      {std::string(UXKeyboardIsLocalUserInfoKey), OBValue(true)}};
    // A move that starts before the last one's did notifications are out cancels them: hiding
    // within 0.25 s of showing posts no did-show.
    if (_didTimer) _didTimer->invalidate();
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->postNotificationName_object_userInfo(UXKeyboardWillChangeFrameNotification, nullptr, info);
    if (!will.empty()) center->postNotificationName_object_userInfo(will, nullptr, info);
    // The timer fires after this call has returned, so it holds its own string rather than the
    // caller's view.
    std::string didName(did);
    _didTimer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(OBClock::shared().now() + animationDuration),
                                          0, false, [didName, info](OBTimer*) {
                                              OBNotificationCenter* c = OBNotificationCenter::defaultCenter();
                                              if (!didName.empty()) c->postNotificationName_object_userInfo(didName, nullptr, info);
                                              c->postNotificationName_object_userInfo(UXKeyboardDidChangeFrameNotification,
                                                                                      nullptr, info);
                                          });
    OBRunLoop::mainRunLoop()->addTimer_forMode(_didTimer.get(), OBRunLoopCommonModes);
}

void UXKeyboard::show() {
    if (_hardware) return;
    // Must be read before _visible changes. If the keyboard is already up, begin equals end and
    // the notifications are still posted.
    GFRect begin = _visible ? onScreen() : offScreen();
    _visible = true;
    if (!_host) _host = UXInputSetHostView::make();
    _host->setFrame(onScreen());
    _shownFrame = onScreen();
    post(UXKeyboardWillShowNotification, UXKeyboardDidShowNotification, begin, onScreen());
}

// A turn of the screen while the keyboard is up moves it to the new bottom edge at the new height.
void UXKeyboard::screenDidChangeMode() {
    if (!_visible) return;
    // The screen has its new bounds by now, so the old frame can only come from _shownFrame.
    const GFRect begin = _shownFrame, end = onScreen();
    if (GFRectEqualToRect(begin, end)) return;
    _shownFrame = end;
    if (_host) _host->setFrame(end);
    post({}, {}, begin, end);
}

void UXKeyboard::hide() {
    if (!_visible) return;
    // Cleared before posting, so an observer asking isVisible() or frame() sees the hidden state.
    // onScreen() does not look at _visible and still gives the begin frame.
    _visible = false;
    _shownFrame = GFRectZero;
    post(UXKeyboardWillHideNotification, UXKeyboardDidHideNotification, onScreen(), offScreen());
}

void UXKeyboard::setHardwareKeyboardAttached(bool attached) {
    _hardware = attached;
    // Detaching does not bring the keyboard back; that waits for the next input to become first
    // responder.
    if (attached) hide();
}

void UXKeyboard::inputDidBecomeFirstResponder(UXResponder*) { show(); }

void UXKeyboard::inputDidResignFirstResponder(UXResponder*) {
    // By the next turn another text input may be first responder, in this window or another, and
    // then nothing hides. Capturing this holds because the shared keyboard is never freed.
    OBRunLoop::mainRunLoop()->performBlock([this] {
        for (const auto& w : UXWindow::windows())
            if (dynamic_cast<UXKeyInput*>(w->firstResponder())) return;
        hide();
    });
}

void UXKeyboard::obRegister(OBRegistry& r) {
    r.def<UXKeyboard, OBObject>("UXKeyboard")
        .factory({})
        .exposed("isVisible", &UXKeyboard::isVisible)
        .exposed("frame", &UXKeyboard::frame)
        .exposed("hostView", &UXKeyboard::hostView);
}
