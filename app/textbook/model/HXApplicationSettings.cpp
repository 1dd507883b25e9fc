/*
 * Keeps the reader's flow text size as a step in the user defaults and turns it into a font scale
 * through a fixed table. Values are stored as given and clamped when read, so the table index
 * stays in range whatever the defaults hold.
 */
#include "HXApplicationSettings.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <array>

OB_REGISTERS(HXApplicationSettings);

namespace {
// Indexed by step and rising; step 3, the default, is the scale 1.0. The upper clamp follows the
// length of the table.
constexpr std::array<double, 12> kFlowFontScales = {0.67, 0.78, 0.89, 1.0, 1.05, 1.11, 1.22, 1.39, 1.67, 2.11, 2.67, 3.4};
constexpr int64_t kDefaultStep = 3;
}  // namespace

HXApplicationSettings* HXApplicationSettings::sharedSettings() {
    static HXApplicationSettings* shared = new HXApplicationSettings();  // lives for the process
    return shared;
}

OBUserDefaults* HXApplicationSettings::defaults() {
    return _defaults ? _defaults : OBUserDefaults::standardUserDefaults();
}

int64_t HXApplicationSettings::clampedStep(int64_t step) {
    return std::clamp<int64_t>(step, 0, int64_t(kFlowFontScales.size()) - 1);
}

int64_t HXApplicationSettings::flowSizeScale() {
    auto stored = defaults()->integerValueForKey(kHXApplicationSettingsFlowSizeScale);
    return stored ? clampedStep(*stored) : kDefaultStep;
}

// A step of 20 is stored as 20 but reads back as 11, which gives the scale 3.4. The value is
// stored before the post so that observers reading the setting get the new step.
void HXApplicationSettings::setFlowSizeScale(int64_t step) {
    defaults()->setInteger(step, kHXApplicationSettingsFlowSizeScale);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXFlowFontScaleChangedNotification, nullptr);
}

double HXApplicationSettings::flowFontScaleForFontSize(int64_t step) { return kFlowFontScales[size_t(clampedStep(step))]; }

void HXApplicationSettings::obRegister(OBRegistry& r) {
    r.def<HXApplicationSettings, OBObject>("HXApplicationSettings")
        .factory([] {
            // Allocation by class name is reported and yields an empty reference; sharedSettings
            // calls the constructor directly and does not pass through here.
            RVU_ASSERT_FAILURE("+[HXApplicationSettings allocWithZone:]", "Don't alloc a singleton");
            return Ref<OBObject>();
        })
        .classMethod("sharedSettings", &HXApplicationSettings::sharedSettings)
        .exposed("flowSizeScale", &HXApplicationSettings::flowSizeScale)
        .exposed("setFlowSizeScale:", &HXApplicationSettings::setFlowSizeScale)
        .exposed("flowFontScale", &HXApplicationSettings::flowFontScale);
}
