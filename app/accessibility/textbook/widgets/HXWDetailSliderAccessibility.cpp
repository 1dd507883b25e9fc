// The media position slider moves in steps of 5 % of its range, as a drag let go at the new place would: the
// player seeks and the value is committed.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXControl.h"

namespace {

constexpr uint64_t kValueChanged = 4096;

// The selector has to answer a float, as the result is read as one without conversion.
float number(OBObject* self, const char* selector) { return obSend<float>(self, obSel(selector)); }

float duration(OBObject* self, OBSel) { return float(rvaxDoubleValueForKey(self, "availableDuration")); }

// A twentieth of the range: from 0 to 1 it is 0.05.
float stepValue(OBObject* self, OBSel) { return hxaxSliderStep(number(self, "hxaxMinimumValue"), number(self, "hxaxMaximumValue")); }

// The value is a fraction of the track, not seconds. It is clamped to the slider's range and then
// multiplied by the duration: 0.5 of a 95 second sound sets 47.5.
void updateValuePercent(OBObject* self, OBSel, float value) {
    const float v = hxaxClampedSliderValue(value, number(self, "hxaxMinimumValue"), number(self, "hxaxMaximumValue"));
    const float seconds = duration(self, {}) * v;
    const bool abort = __RVAccessibilityPerformSafeBlock([self, seconds] {
        // The three flags are remembered, held true while the value is set and the event is sent,
        // then put back, so the slider behaves as if a finger were on it and afterwards is as it
        // was.
        const bool tracking = rvaxBoolValueForKey(self, "_isTracking");
        const bool needsCommit = rvaxBoolValueForKey(self, "_needsCommit");
        const bool canCommit = rvaxBoolValueForKey(self, "_canCommit");
        for (const char* key : {"_isTracking", "_needsCommit", "_canCommit"}) obSetValueForKey(self, OBValue(true), key);
        obSend<void>(self, obSel("setValueWhileTracking:animated:"), seconds, false);
        // Sent after the new value is in place and before the flags go back, so whoever handles
        // the event reads the new position and still finds the slider tracking.
        if (auto* control = dynamic_cast<UXControl*>(self)) control->sendActionsForControlEvents(kValueChanged);
        obSetValueForKey(self, OBValue(canCommit), "_canCommit");
        obSetValueForKey(self, OBValue(needsCommit), "_needsCommit");
        obSetValueForKey(self, OBValue(tracking), "_isTracking");
    });
    if (abort) RVAccessibilityAbort();
}

// The sum may leave the range, since updateValuePercent clamps it. At 1.0 an increment asks for
// 1.05 and gets 1.0, and the event is still sent, so the player seeks to the end even though the
// slider does not move.
void step(OBObject* self, float by) { updateValuePercent(self, {}, number(self, "hxaxValue") + by); }

}  // namespace

OB_REGISTERS_FN(obRegisterHXWDetailSliderAccessibility);

void obRegisterHXWDetailSliderAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWDetailSliderAccessibility", "HXWDetailSlider", "HXUXSliderAccessibility")
        .method("hxaxDuration", &duration)
        .method("_hxaxStepValue", &stepValue)
        .method("_hxaxUpdateValuePercent:", &updateValuePercent)
        .method("accessibilityIncrement", +[](OBObject* self, OBSel) { step(self, stepValue(self, {})); })
        .method("accessibilityDecrement", +[](OBObject* self, OBSel) { step(self, -stepValue(self, {})); });
}
