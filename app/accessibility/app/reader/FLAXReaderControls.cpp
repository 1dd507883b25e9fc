/*
 * Reads fields by key and sends accessibility setters by selector, so a category can work on an
 * object without knowing its class. The setters skip a null object, which lets a missing field go
 * straight from flaxField into them.
 */
#include "app/accessibility/app/reader/FLAXReaderControls.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

Ref<OBObject> flaxField(const OBObject* object, std::string_view name) { return vxaxValueForKey(object, name).object(); }

void flaxSetLabel(OBObject* object, const std::string& label) {
    if (object) obSend<void>(object, obSel("setAccessibilityLabel:"), label);
}

void flaxLabelField(const OBObject* owner, std::string_view field, std::string_view key) {
    flaxSetLabel(flaxField(owner, field).get(), FLAXLocString(key));
}

void flaxAnnounce(const std::string& text) {
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(text));
}

std::string flaxPlatformIdentifier(OBObject* object) {
    return object ? obSend<std::string>(object, obSel("accessibilityIdentifier")) : std::string();
}

void flaxSetTraits(OBObject* object, uint64_t traits, bool on) {
    if (!object) return;
    const uint64_t now = UXAccessibility::traits(object);
    // Bits outside the mask are kept: with now 0b101 and traits 0b100, on gives 0b101 and off
    // gives 0b001.
    obSend<void>(object, obSel("setAccessibilityTraits:"), on ? (now | traits) : (now & ~traits));
}
