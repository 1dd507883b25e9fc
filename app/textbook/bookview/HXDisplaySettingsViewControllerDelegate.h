#pragma once
// What the display settings ask of the open book (which rows to show, the book's switches) and tell it (every
// change the reader makes). The book view controller answers. In the runtime the protocol is
// "HXDisplaySettingsViewControllerDelegate".

#include "platform/core/OBObject.h"

#include <cstdint>

class HXDisplaySettingsViewController;

class HXDisplaySettingsViewControllerDelegate {
public:
    virtual ~HXDisplaySettingsViewControllerDelegate() = default;

    virtual bool shouldShowFontResizeControls(HXDisplaySettingsViewController* settings) = 0;
    virtual bool shouldShowFlowModeSwitch(HXDisplaySettingsViewController* settings) = 0;
    virtual bool shouldShowThemeControls(HXDisplaySettingsViewController* settings) = 0;
    virtual bool autoNightModeEnabled(HXDisplaySettingsViewController* settings) = 0;
    virtual bool flowModeEnabled(HXDisplaySettingsViewController* settings) = 0;
    // The new text-size step (0 to 11), as a number.
    virtual void displaySettingsControllerDidChangeFontSize_toFlowSizeScale(HXDisplaySettingsViewController* settings,
                                                                           double scale) = 0;
    virtual void displaySettingsControllerDidChangeFlowMode(HXDisplaySettingsViewController* settings) = 0;
    virtual void displaySettingsController_willChangeStyle(HXDisplaySettingsViewController* settings, int64_t style) = 0;
    virtual void displaySettingsController_didChangeStyle(HXDisplaySettingsViewController* settings, int64_t style) = 0;
    virtual void displaySettingsController_didChangeAutoNightMode(HXDisplaySettingsViewController* settings, bool on) = 0;

    static HXDisplaySettingsViewControllerDelegate* of(OBObject* object) {
        return dynamic_cast<HXDisplaySettingsViewControllerDelegate*>(object);
    }
};
