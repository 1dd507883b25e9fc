/*
 * Keeps one shared object with the load mark and the two colours for spoken text, and registers
 * its operations by selector so that callers can reach it by class name without the C++ type.
 */
#include "app/accessibility/app/VXCommonCoreAccessibility.h"

#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXCommonCoreAccessibility);

// Main thread only, like every accessibility operation; made once and kept.
VXCommonCoreAccessibility* VXCommonCoreAccessibility::sharedInstance() {
    // The static reference owns the object until the process's statics are destroyed, so the raw
    // pointer handed out stays valid until then.
    static const Ref<VXCommonCoreAccessibility> shared = make();
    return shared.get();
}

void VXCommonCoreAccessibility::loadAccessibilitySupport() {
    if (_loaded) return;
    // Set before the flags are read, so a call that came back here meanwhile would return at once.
    _loaded = true;
    // The flags are read once per process: the first report of any category uses them.
    (void)VXAccessibilityShouldPerformValidationChecks();
}

Ref<UXColor> VXCommonCoreAccessibility::preferredSpeakScreenHighlightColor() const { return _highlightColor; }
// A null colour clears the field, and the getter then answers null.
void VXCommonCoreAccessibility::setPreferredSpeakScreenHighlightColor(UXColor* color) { _highlightColor = color; }
Ref<UXColor> VXCommonCoreAccessibility::preferredSpeakScreenUnderlineColor() const { return _underlineColor; }
void VXCommonCoreAccessibility::setPreferredSpeakScreenUnderlineColor(UXColor* color) { _underlineColor = color; }

void VXCommonCoreAccessibility::obRegister(OBRegistry& r) {
    // A selector with a closing colon takes one argument: the two setters have it, the getters
    // don't.
    r.def<VXCommonCoreAccessibility, OBObject>("VXCommonCoreAccessibility")
        .classMethod("sharedInstance", +[]() { return Ref<OBObject>(sharedInstance()); })
        .exposed("loadAccessibilitySupport", &VXCommonCoreAccessibility::loadAccessibilitySupport)
        .exposed("preferredSpeakScreenHighlightColor", &VXCommonCoreAccessibility::preferredSpeakScreenHighlightColor)
        .exposed("setPreferredSpeakScreenHighlightColor:", &VXCommonCoreAccessibility::setPreferredSpeakScreenHighlightColor)
        .exposed("preferredSpeakScreenUnderlineColor", &VXCommonCoreAccessibility::preferredSpeakScreenUnderlineColor)
        .exposed("setPreferredSpeakScreenUnderlineColor:", &VXCommonCoreAccessibility::setPreferredSpeakScreenUnderlineColor);
}
