/*
 * Gives the audiobook categories shared ways to look up texts, read and cast objects by key, and
 * put words on views. Reads and casts give a null reference when nothing suitable is found, and
 * the setters skip null, so callers chain them without checks of their own. A failed cast or a
 * failing safe block aborts the process when the validation layer asks for it.
 */
#include "app/accessibility/app/audiobook/DXAXAudiobookSupport.h"

#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXViewController.h"

#include <cmath>

std::string dxaxText(std::string_view key) { return DXAXLocString(key).value_or(std::string()); }

Ref<OBObject> dxaxCastAsClass(const OBClass* cls, OBObject* object) {
    // The cast only reports through this flag that an abort is wanted; the abort itself is made
    // here.
    bool abortNow = false;
    OBObject* cast = __VXAccessibilityCastAsClass(cls, object, true, &abortNow);
    if (abortNow) VXAccessibilityAbort();
    return Ref<OBObject>(cast);
}

Ref<OBObject> dxaxViewForKey(const OBObject* object, std::string_view key, const OBClass* cls) {
    Ref<OBObject> value = vxaxValueForKey(object, key).object();
    return value ? dxaxCastAsClass(cls, value.get()) : nullptr;
}

void dxaxPerformSafely(const std::function<void()>& block) {
    if (__VXAccessibilityPerformSafeBlock(block)) VXAccessibilityAbort();
}

void dxaxSetLabel(OBObject* object, const std::string& label) {
    if (object) obSend<void>(object, obSel("setAccessibilityLabel:"), label);
}

void dxaxSetValue(OBObject* object, const std::string& value) {
    if (object) obSend<void>(object, obSel("setAccessibilityValue:"), value);
}

void dxaxSetHint(OBObject* object, const std::string& hint) {
    if (object) obSend<void>(object, obSel("setAccessibilityHint:"), hint);
}

std::string dxaxFormat(std::string_view formatKey, const std::string& argument) {
    return obStringWithFormat(dxaxText(formatKey), VXAccessibilityBoundedSpokenPart(argument));
}

std::string dxaxButtonTitle(OBObject* button) {
    if (!button) return {};
    // The temporary reference ends with this statement. The plain pointer stays usable because the
    // caller still holds the button.
    auto* cast = dynamic_cast<UXButton*>(dxaxCastAsClass(obClassOf<UXButton>(), button).get());
    return cast ? cast->titleForState(UXControlStateNormal) : std::string();
}

std::string dxaxSpokenWholeSeconds(double seconds) {
    // Rounding comes before the wording, so 59.5 is spoken as 60 seconds, "one minute".
    return DXAXDurationStringForDuration(std::round(seconds)).value_or(std::string());
}

bool dxaxDismissForEscape(OBObject* controller) {
    dxaxPerformSafely([controller] {
        if (auto* screen = dynamic_cast<UXViewController*>(controller)) screen->dismissViewControllerAnimated_completion(true, nullptr);
    });
    // The answer is yes even when the object is no view controller and nothing was dismissed.
    return true;
}
