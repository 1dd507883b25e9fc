#pragma once
// The system's keyboard for a window, for tests and the command line: it
// types into the window's first responder (when it takes text), deletes,
// presses return, and presses keys with modifiers, which go to the key
// commands found from the first responder up the chain (with none, from the
// controller in front up). A hardware driver
// stands for an attached keyboard: the on-screen one then never shows.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;
class UXWindow;

class UXKeyboardDriver : public OBObject {
public:
    static Ref<UXKeyboardDriver> driverForWindow(UXWindow* window, bool hardware = false);
    ~UXKeyboardDriver() override;

    // Each character as a key press; false when the first responder takes no text.
    bool typeText(std::string_view text);
    bool deleteBackward(int count = 1);
    bool pressReturn();
    // A key command (or, without modifiers and none matching, the character typed); answers
    // whether anything handled it.
    bool pressKey_modifierFlags(std::string_view input, uint64_t modifiers);

    static void obRegister(OBRegistry&);

private:
    UXKeyboardDriver() = default;
    Weak<UXWindow> _window;
    bool _hardware = false;
};
