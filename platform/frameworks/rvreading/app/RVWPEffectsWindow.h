#pragma once
// The window for effects above everything, the status bar included: one for
// the process ("sharedEffectsWindowAboveStatusBar"), filling the screen and
// following it, clear, at the status-bar level + 1, shown but never key. It
// takes no touches itself or through the views moved into it, so what is
// beneath goes on receiving them; gestures already under way keep their
// touches when their view moves in.

#include "platform/core/OBObject.h"

class OBRegistry;
class UXWindow;

class RVWPEffectsWindow : public OBObject {
public:
    static UXWindow* sharedEffectsWindowAboveStatusBar();  // "sharedEffectsWindowAboveStatusBar"

    static void obRegister(OBRegistry&);

private:
    RVWPEffectsWindow() = default;
};
