/*
 * Turns plain function calls into accessibility messages, keyed reads and notifications, and keeps
 * no state of its own. The setters send their selector to the element and do nothing when it is
 * null, so callers can pass on a failed lookup unchecked.
 */
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

void vxaxSetLabel(OBObject* element, const std::string& label) {
    if (element) obSend<void>(element, obSel("setAccessibilityLabel:"), label);
}
void vxaxSetHint(OBObject* element, const std::string& hint) {
    if (element) obSend<void>(element, obSel("setAccessibilityHint:"), hint);
}
// Replaces the whole mask; a caller that wants to keep existing traits has to read them first and
// combine.
void vxaxSetTraits(OBObject* element, uint64_t traits) {
    if (element) obSend<void>(element, obSel("setAccessibilityTraits:"), traits);
}
void vxaxSetIsElement(OBObject* element, bool isElement) {
    if (element) obSend<void>(element, obSel("setIsAccessibilityElement:"), isElement);
}
void vxaxSetViewIsModal(OBObject* element, bool modal) {
    if (element) obSend<void>(element, obSel("setAccessibilityViewIsModal:"), modal);
}

// A key that answers a number or a string gives null here, so callers can probe objects of
// differing kinds, as the audiobook slider does with its targets.
Ref<OBObject> vxaxObjectForKey(const OBObject* object, std::string_view key) {
    OBValue value = vxaxValueForKey(object, key);
    return value.isObject() ? value.object() : nullptr;
}

void vxaxPost(UXAccessibilityNotifications notification) { UXAccessibility::postNotification(notification); }
void vxaxPost(UXAccessibilityNotifications notification, OBObject* element) {
    UXAccessibility::postNotification(notification, OBValue(Ref<OBObject>(element)));
}
void vxaxAnnounce(const std::string& text) {
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(text));
}
