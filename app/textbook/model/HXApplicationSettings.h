#pragma once
// The engine-wide setting: the flow text size step (0 to 11) and the font
// scale of each step, kept in the app's standard user defaults.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string_view>

class OBRegistry;
class OBUserDefaults;

inline constexpr std::string_view kHXApplicationSettingsFlowSizeScale = "kHXApplicationSettingsFlowSizeScale";
inline constexpr std::string_view HXFlowFontScaleChangedNotification = "HXFlowFontScaleChangedNotification";

class HXApplicationSettings : public OBObject {
public:
    static HXApplicationSettings* sharedSettings();

    // The stored step: 3 when absent; anything outside 0–11 is clamped, negatives read as 0.
    int64_t flowSizeScale();
    // Stores the step and posts HXFlowFontScaleChangedNotification, changed or not.
    void setFlowSizeScale(int64_t step);
    double flowFontScale() { return flowFontScaleForFontSize(flowSizeScale()); }
    // The scale of a step; a step outside the table is clamped the same way.
    static double flowFontScaleForFontSize(int64_t step);
    static int64_t clampedStep(int64_t step);

    // Tests point the settings at defaults of their own.
    void setUserDefaults(OBUserDefaults* defaults) { _defaults = defaults; }

    static void obRegister(OBRegistry&);

private:
    HXApplicationSettings() = default;
    OBUserDefaults* defaults();
    OBUserDefaults* _defaults = nullptr;
};
