/*
 * Turns SDL mouse and keyboard events into calls on the touch and keyboard drivers of the key
 * window. A press fills the touch window, the driver and the finger together, and the finger being
 * set is what tells drag, release and cancel that a touch is down. The keyboard driver is kept
 * from key to key and replaced when another window becomes key. A key sent as a command raises a
 * flag that the next text event uses up, so the order in which SDL sends the two matters.
 */
#include "platform/display/UXDesktopInput.h"

#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <SDL.h>

#include <string_view>

namespace {

// The key's own input for the keys that have one; empty for the rest.
std::string_view namedInput(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE: return UXKeyInputEscape;
    case SDLK_UP: return UXKeyInputUpArrow;
    case SDLK_DOWN: return UXKeyInputDownArrow;
    case SDLK_LEFT: return UXKeyInputLeftArrow;
    case SDLK_RIGHT: return UXKeyInputRightArrow;
    case SDLK_PAGEUP: return UXKeyInputPageUp;
    case SDLK_PAGEDOWN: return UXKeyInputPageDown;
    // Return and Backspace land here as well; key() looks for them itself.
    default: return {};
    }
}

bool isReturn(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_RETURN2 || key == SDLK_KP_ENTER; }

// Shift and Caps Lock are left out: with them alone a key still types its text.
constexpr uint64_t commandModifiers = UXKeyModifierControl | UXKeyModifierAlternate | UXKeyModifierCommand;

}  // namespace

UXDesktopInput::UXDesktopInput(int windowScale) : _scale(windowScale) {
    UXKeyboard::sharedKeyboard()->setHardwareKeyboardAttached(true);
}

UXDesktopInput::~UXDesktopInput() {
    // The touch is cancelled first, while the members it needs are still there.
    cancelTouch();
    _keys = nullptr;
    UXKeyboard::sharedKeyboard()->setHardwareKeyboardAttached(false);
}

uint64_t UXDesktopInput::modifierFlags(uint16_t m) {
    uint64_t flags = 0;
    // SDL's masks cover the left and the right key, so either one sets the flag. Right Shift with
    // Caps Lock gives UXKeyModifierShift and UXKeyModifierAlphaShift together.
    if (m & KMOD_CAPS) flags |= UXKeyModifierAlphaShift;
    if (m & KMOD_SHIFT) flags |= UXKeyModifierShift;
    if (m & KMOD_CTRL) flags |= UXKeyModifierControl;
    if (m & KMOD_ALT) flags |= UXKeyModifierAlternate;
    if (m & KMOD_GUI) flags |= UXKeyModifierCommand;
    return flags;
}

bool UXDesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touch screen input and marks them with
        // SDL_TOUCH_MOUSEID. They are consumed without effect, as are the other buttons.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            press(event.button.x, event.button.y);
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) drag(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            release(event.button.x, event.button.y);
        return true;
    case SDL_KEYDOWN:
        return key(event);
    case SDL_KEYUP:
        return true;
    case SDL_TEXTINPUT:
        // The flag is cleared as it is read, so one text event is dropped and the next is typed.
        if (!std::exchange(_swallowText, false))
            if (UXKeyboardDriver* keys = keyboard()) keys->typeText(event.text.text);
        return true;
    default:
        return false;
    }
}

GFPoint UXDesktopInput::pointInWindow(int x, int y) const {
    // The division is in floating point, so odd pixels keep their half: at scale 2, pixel 61 is
    // point 30.5.
    GFPoint screen{GFFloat(x) / _scale, GFFloat(y) / _scale};
    Ref<UXWindow> window = _touchWindow.lock();
    return window ? window->convertPoint_fromWindow(screen, nullptr) : screen;
}

void UXDesktopInput::press(int x, int y) {
    // One finger: a second press while one is down (another button, a lost release) starts over.
    cancelTouch();
    UXWindow* window = UXWindow::keyWindow();
    // Without a key window the finger stays empty, and the drags and release that follow do
    // nothing.
    if (!window) return;
    // Must be set before pointInWindow is called, which converts into the window stored here.
    _touchWindow = Weak<UXWindow>(window);
    _touches = UXTouchDriver::driverForWindow(window);
    _lastPoint = pointInWindow(x, y);
    _finger = _touches->touchDown(_lastPoint);
}

void UXDesktopInput::drag(int x, int y) {
    if (!_finger) return;
    GFPoint point = pointInWindow(x, y);
    // Motion that stays on the same point is not a move; release relies on this too, so a click
    // without motion reports none.
    if (point.x == _lastPoint.x && point.y == _lastPoint.y) return;
    _lastPoint = point;
    _touches->touchMove(*_finger, point);
}

void UXDesktopInput::release(int x, int y) {
    if (!_finger) return;
    // touchUp takes no place, so the touch is first moved to where the button came up.
    drag(x, y);
    // The members are emptied before touchUp runs, so code it calls that comes back here finds no
    // touch down; the local reference keeps the driver alive until the call returns.
    Ref<UXTouchDriver> touches = std::move(_touches);
    size_t finger = *std::exchange(_finger, std::nullopt);
    touches->touchUp(finger);
}

void UXDesktopInput::cancelTouch() {
    // With no touch down this does nothing, which lets press and the destructor call it unasked.
    if (!_finger) return;
    Ref<UXTouchDriver> touches = std::move(_touches);
    size_t finger = *std::exchange(_finger, std::nullopt);
    touches->touchCancel(finger);
}

UXKeyboardDriver* UXDesktopInput::keyboard() {
    UXWindow* window = UXWindow::keyWindow();
    if (!window) return nullptr;
    // A window that has since gone away locks to null, which differs from the current one, so its
    // driver is replaced as well. The pointer returned is borrowed from _keys.
    if (!_keys || _keysWindow.lock().get() != window) {
        _keys = nullptr;  // the driver of the window before lets the keyboard go first
        _keys = UXKeyboardDriver::driverForWindow(window, true);
        _keysWindow = Weak<UXWindow>(window);
    }
    return _keys.get();
}

bool UXDesktopInput::key(const SDL_Event& event) {
    // A command key that produced no text would leave the flag up; clearing it on each key down
    // keeps it from eating the text of a later key.
    _swallowText = false;
    UXKeyboardDriver* keys = keyboard();
    if (!keys) return true;
    SDL_Keycode code = event.key.keysym.sym;
    // Caps Lock is taken out so that a command matches whether it is on or off.
    uint64_t modifiers = modifierFlags(event.key.keysym.mod) & ~UXKeyModifierAlphaShift;
    // These keys go out as commands with or without modifiers. A plain letter matches none of the
    // branches: its text comes in a separate SDL_TEXTINPUT event.
    if (std::string_view input = namedInput(code); !input.empty()) {
        keys->pressKey_modifierFlags(input, modifiers);
    } else if (isReturn(code) && !(modifiers & commandModifiers)) {
        keys->pressReturn();
    } else if (code == SDLK_BACKSPACE && !(modifiers & commandModifiers)) {
        keys->deleteBackward();
    } else if (modifiers & commandModifiers) {
        // Key commands name the unshifted character; what the key would type is not typed too.
        std::string input = isReturn(code) ? "\r" : code == SDLK_BACKSPACE ? "\b" : std::string(SDL_GetKeyName(code));
        // SDL's codes for printable keys are their unshifted ASCII characters, while its key names
        // are capitals: SDLK_f is 0x66 and gives "f", where the name would give "F".
        if (code >= 0x20 && code < 0x7f) input = std::string(1, char(code));
        keys->pressKey_modifierFlags(input, modifiers);
        _swallowText = true;
    }
    return true;
}
