/*
 * Keeps one side record per object, attached through the runtime's associated objects. Reading
 * goes through find(), which makes nothing; of() attaches a record when there is none yet.
 */
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"

namespace {
// Only the address of this constant matters, as the association key.
const char kAttributesKey = 0;
}

OB_REGISTERS(UXAccessibilityAttributes);

UXAccessibilityAttributes* UXAccessibilityAttributes::find(const OBObject* object) {
    if (!object) return nullptr;
    OBValue v = obGetAssociatedObject(object, &kAttributesKey);
    return static_cast<UXAccessibilityAttributes*>(v.objectPointer());
}

UXAccessibilityAttributes* UXAccessibilityAttributes::of(const OBObject* object) {
    if (UXAccessibilityAttributes* found = find(object)) return found;
    Ref<UXAccessibilityAttributes> made = make<UXAccessibilityAttributes>();
    // The association has to hold the record: `made` goes away on return and the caller gets a
    // bare pointer.
    obSetAssociatedObject(object, &kAttributesKey, OBValue(made));
    return made.get();
}

void UXAccessibilityAttributes::obRegister(OBRegistry& r) {
    r.def<UXAccessibilityAttributes, OBObject>("UXAccessibilityAttributes");
}
