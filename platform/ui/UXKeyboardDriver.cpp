/*
 * Turns simulated key presses into calls on a window's responders. Text, delete and return go
 * straight to the first responder if it is a UXKeyInput, while pressKey_modifierFlags() first
 * walks the responder chain for a matching key command and falls back to typing. The window is
 * held weakly, so once it is gone the key presses answer false. A hardware driver also sets the
 * shared keyboard's attached state for as long as it lives.
 */
#include "platform/ui/UXKeyboardDriver.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXTextInputTraits.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(UXKeyboardDriver);

namespace {

UXKeyInput* inputOf(const Weak<UXWindow>& window) {
    Ref<UXWindow> w = window.lock();
    return w ? dynamic_cast<UXKeyInput*>(w->firstResponder()) : nullptr;
}

// One hidden or fully transparent ancestor is enough to make the view count as not shown, as is a
// view that is not loaded or sits in another window.
bool isShownIn(UXView* view, UXWindow* window) {
    if (!view || view->window() != window) return false;
    for (UXView* v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0) return false;
    return true;
}

// The controller in front: the last presented one, then down its shown children, the last shown first.
UXViewController* frontController(UXWindow* window) {
    UXViewController* front = window->rootViewController();
    while (front) {
        // A presented controller wins over children, and the loop then starts again from it, so a
        // presentation on top of a presentation is followed too.
        if (UXViewController* presented = front->presentedViewController(); presented && isShownIn(presented->viewIfLoaded(), window)) {
            front = presented;
            continue;
        }
        const auto& children = front->childViewControllers();
        // Searched from the back, because the child added last is taken to be in front.
        auto shown = std::find_if(children.rbegin(), children.rend(),
                                  [&](const Ref<UXViewController>& c) { return isShownIn(c->viewIfLoaded(), window); });
        if (shown == children.rend()) break;
        front = shown->get();
    }
    return front;
}

// Key commands are looked for from the first responder up; with none, from the controller in front up, so
// the screen a person sees takes the keys before anything has asked to be first responder.
UXResponder* keyCommandsStart(UXWindow* window) {
    if (UXResponder* first = window->firstResponder()) return first;
    if (UXViewController* front = frontController(window)) return front;
    return window;
}

}  // namespace

Ref<UXKeyboardDriver> UXKeyboardDriver::driverForWindow(UXWindow* window, bool hardware) {
    Ref<UXKeyboardDriver> d = adopt(new UXKeyboardDriver());
    d->_window = Weak<UXWindow>(window);
    d->_hardware = hardware;
    if (hardware) UXKeyboard::sharedKeyboard()->setHardwareKeyboardAttached(true);
    return d;
}

UXKeyboardDriver::~UXKeyboardDriver() {
    if (_hardware) UXKeyboard::sharedKeyboard()->setHardwareKeyboardAttached(false);
}

bool UXKeyboardDriver::typeText(std::string_view text) {
    if (!inputOf(_window)) return false;
    // One key a character: each asks the input's delegate on its own.
    std::u16string units = obUTF16String(text);
    for (size_t i = 0; i < units.size(); ++i) {
        // A character outside the basic plane is two UTF-16 units and must go in as one key:
        // U+1F600 is D83D DE00, so n is 2 and the loop steps over both.
        size_t n = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() ? 2 : 1;
        // Looked up again for each character, since a key may move or end first responder. A false
        // answer here can follow characters already typed.
        UXKeyInput* input = inputOf(_window);
        if (!input) return false;
        if (units[i] == u'\n') input->returnKeyPressed();
        else input->insertText(obUTF8String(units.substr(i, n)));
        i += n - 1;
    }
    return true;
}

bool UXKeyboardDriver::deleteBackward(int count) {
    for (int i = 0; i < count; ++i) {
        UXKeyInput* input = inputOf(_window);
        if (!input) return false;
        input->deleteBackward();
    }
    return true;
}

bool UXKeyboardDriver::pressReturn() {
    UXKeyInput* input = inputOf(_window);
    if (!input) return false;
    input->returnKeyPressed();
    return true;
}

bool UXKeyboardDriver::pressKey_modifierFlags(std::string_view key, uint64_t modifiers) {
    Ref<UXWindow> w = _window.lock();
    if (!w) return false;
    for (UXResponder* r = keyCommandsStart(w.get()); r; r = r->nextResponder())
        for (const auto& command : r->keyCommands())
            if (command && command->matches(key, modifiers) && r->canPerformAction_withSender(command->action(), command.get())) {
                // Keeps the responder alive through the action, which may remove it from its
                // window.
                Ref<UXResponder> keep(r);
                obPerformSelector(r, command->action(), OBValue(command));
                return true;
            }
    // Names such as UXKeyInputRightArrow stand for keys without text, so they are not typed out
    // letter by letter.
    if (modifiers == 0 && key.size() && !key.starts_with("UXKeyInput")) return typeText(key);
    return false;
}

void UXKeyboardDriver::obRegister(OBRegistry& r) { r.def<UXKeyboardDriver, OBObject>("UXKeyboardDriver").factory({}); }
