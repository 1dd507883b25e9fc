#pragma once
// What the display settings ask of the open book (which rows to show, the book's switches) and tell it (every
// change the reader makes). The book view controller answers. In the runtime the protocol is
// "HXDisplaySettingsViewControllerDelegate"; every message takes the asking controller first, as a plain
// object, so a sender by name may pass none.

#include "platform/core/OBObject.h"

#include <cstdint>

class HXDisplaySettingsViewControllerDelegate {
public:
    virtual ~HXDisplaySettingsViewControllerDelegate() = default;

    virtual bool shouldShowFontResizeControls(OBObject* settings) = 0;
    virtual bool shouldShowFlowModeSwitch(OBObject* settings) = 0;
    virtual bool shouldShowThemeControls(OBObject* settings) = 0;
    virtual bool autoNightModeEnabled(OBObject* settings) = 0;
    virtual bool flowModeEnabled(OBObject* settings) = 0;
    // The new text-size step (0 to 11), as a number.
    virtual void displaySettingsControllerDidChangeFontSize_toFlowSizeScale(OBObject* settings,
                                                                           double scale) = 0;
    virtual void displaySettingsControllerDidChangeFlowMode(OBObject* settings) = 0;
    virtual void displaySettingsController_willChangeStyle(OBObject* settings, int64_t style) = 0;
    virtual void displaySettingsController_didChangeStyle(OBObject* settings, int64_t style) = 0;
    virtual void displaySettingsController_didChangeAutoNightMode(OBObject* settings, bool on) = 0;

    static HXDisplaySettingsViewControllerDelegate* of(OBObject* object) {
        return dynamic_cast<HXDisplaySettingsViewControllerDelegate*>(object);
    }
};
