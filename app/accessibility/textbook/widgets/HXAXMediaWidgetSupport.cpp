/*
 * Small stateless helpers for the media widget categories: asking objects that may be null or may
 * not respond, setting up buttons, and turning slider numbers into speech and steps. Calls to
 * other objects are guarded first, so a missing object, class or method ends in an empty string or
 * in nothing done.
 */
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"

#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <cmath>

bool hxaxAssistiveTechnologyRunning() {
    return UXAccessibilityStatus::isScreenReaderRunning() || UXAccessibilityStatus::isSwitchAccessRunning();
}

std::string hxaxAnswerString(OBObject* object, const char* selector) {
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) ? obSend<std::string>(object, sel) : std::string();
}

void hxaxSetInsetsNeedUpdateOfExpandedRep(OBObject* expandedRep) {
    // The scene class is looked up by name on each call; while it is not registered the function
    // does nothing.
    OBClass* scene = obClassNamed("HXWSceneRep");
    static const OBSel update = obSel("hxaxSetInsetsNeedUpdate");
    if (!expandedRep || !scene || !obIsKindOfClass(expandedRep, scene) || !obRespondsToSelector(expandedRep, update)) return;
    obSend<void>(expandedRep, update);
}

void hxaxConfigureButton(OBObject* button, const std::string& label, uint64_t traits) {
    if (!button) return;
    obSend<void>(button, obSel("setAccessibilityLabel:"), label);
    obSend<void>(button, obSel("setAccessibilityTraits:"), traits);
}

std::string hxaxSpokenMediaPosition(float fraction, float duration) {
    // Half of 95 seconds is 47.5, spoken as 48; only a position of exactly 0 gives 0 elapsed.
    const float elapsed = std::ceil(fraction * duration);
    return obStringWithFormat(HXAccessibilityLocalizedString("av.duration.format"), HXAccessibilityLocalizedTimeDescription(elapsed),
                              HXAccessibilityLocalizedTimeDescription(duration));
}

// The minimum is applied last, so it wins if the bounds are crossed: value 5 with minimum 10 and
// maximum 0 becomes 0, then 10.
float hxaxClampedSliderValue(float value, float minimum, float maximum) {
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
    return value;
}

float hxaxSliderStep(float minimum, float maximum) { return 0.05f * (maximum - minimum); }
