/*
 * Sends accessibility texts, priorities and traits by selector to objects that the library
 * categories hold only as plain OBObject pointers. The text setters share one helper, whose null
 * check lets callers pass on the result of a failed lookup unchecked. The lookups read values by
 * key and hand back none when nothing suitable is there.
 */
#include "app/accessibility/app/library/FLAXLibraryElements.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {
void setText(OBObject* object, const char* setter, const std::string& text) {
    if (object) obSend<void>(object, obSel(setter), text);
}
}  // namespace

Ref<OBObject> FLAXSpeakingObjectOfBarItem(const Ref<OBObject>& item) {
    Ref<OBObject> custom = item ? vxaxValueForKey(item.get(), "customView").object() : nullptr;
    return custom ? custom : item;
}

void FLAXSetLabel(OBObject* object, const std::string& label) { setText(object, "setAccessibilityLabel:", label); }
void FLAXSetValue(OBObject* object, const std::string& value) { setText(object, "setAccessibilityValue:", value); }
void FLAXSetHint(OBObject* object, const std::string& hint) { setText(object, "setAccessibilityHint:", hint); }
void FLAXSetLanguage(OBObject* object, const std::string& language) { setText(object, "setAccessibilityLanguage:", language); }

void FLAXSetSortPriority(OBObject* object, int64_t priority) {
    if (object) obSend<void>(object, obSel("_accessibilitySetSortPriority:"), priority);
}

void FLAXMakeElement(OBObject* object, uint64_t trait) {
    if (!object) return;
    obSend<void>(object, obSel("setIsAccessibilityElement:"), true);
    // The present traits are read back and the new bit is added to them, so calling this twice
    // with one trait changes nothing more.
    obSend<void>(object, obSel("setAccessibilityTraits:"), obSend<uint64_t>(object, obSel("accessibilityTraits")) | trait);
}

Ref<OBObject> FLAXCastValueForKey(OBObject* object, std::string_view key, std::string_view className) {
    Ref<OBObject> value = vxaxValueForKey(object, key).object();
    // A missing value leaves before the cast, so that only a value of the wrong class is reported
    // as a mismatch.
    if (!value) return nullptr;
    bool abortNow = false;
    OBObject* cast = __VXAccessibilityCastAsClass(obClassNamed(className), value.get(), true, &abortNow);
    if (abortNow) VXAccessibilityAbort();
    return Ref<OBObject>(cast);
}

void FLAXOrderToolbarAndContent(OBObject* toolbar, OBObject* content) {
    const GFFloat ty = UXAccessibility::frame(toolbar).origin.y;
    const GFFloat cy = UXAccessibility::frame(content).origin.y;
    // A toolbar at y 44 over content at y 0 gets 999 and the content 998. With the toolbar at 20
    // and the content at 64, or both at the same y, the content gets 999.
    const bool toolbarBelow = ty > cy;
    FLAXSetSortPriority(toolbar, toolbarBelow ? 999 : 998);
    FLAXSetSortPriority(content, toolbarBelow ? 998 : 999);
}
