#pragma once
// What the desktop's mouse and keyboard do to the application: a press of the
// left button, its drags and its release are one touch of the key window (in
// points, the window's pixels divided by the scale); a release anywhere ends
// it, and losing focus or the window cancels it, so no touch is left down.
// Keys are a hardware keyboard: text types into the first responder, Return,
// Backspace, Escape, the arrows and Page Up/Down are their keys, and a key with Control,
// Alt or the command key goes to the key commands with its modifiers.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <optional>
#include <string>

class UXKeyboardDriver;
class UXTouchDriver;
class UXWindow;
union SDL_Event;

class UXDesktopInput {
public:
    // A desktop has its keyboard attached: the on-screen one never shows while the input lives.
    explicit UXDesktopInput(int windowScale);
    ~UXDesktopInput();

    // Whether the event was the mouse's or the keyboard's.
    bool handle(const SDL_Event& event);
    // Ends the touch down, if any (focus lost, window gone).
    void cancelTouch();
    bool isTouchDown() const noexcept { return _finger.has_value(); }

    // The UXKeyModifierFlags of SDL's modifier state.
    static uint64_t modifierFlags(uint16_t sdlModifiers);

private:
    GFPoint pointInWindow(int x, int y) const;
    void press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);
    bool key(const SDL_Event& event);
    UXKeyboardDriver* keyboard();

    int _scale;
    Ref<UXTouchDriver> _touches;
    Weak<UXWindow> _touchWindow;
    std::optional<size_t> _finger;
    GFPoint _lastPoint{};
    Ref<UXKeyboardDriver> _keys;
    Weak<UXWindow> _keysWindow;
    // Text SDL sends after a key that went to the key commands is not typed again.
    bool _swallowText = false;
};
