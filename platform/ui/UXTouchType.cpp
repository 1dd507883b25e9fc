/*
 * Keeps the touch type of touches and drivers, and the types a recognizer allows, as associated
 * objects on them instead of fields in their classes. The defaults, direct and every type, are
 * stored as a null value, so an object never set reads the same as one set back to the default.
 */
#include "platform/ui/UXTouchType.h"

#include "platform/core/OBAssociation.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>

namespace {

// Only the addresses of these two serve as keys, so they must stay separate objects; their values
// are not read.
const char kTypeKey = 0;
const char kAllowedKey = 0;

UXTouchType typeOf(const OBObject* object) {
    const OBValue v = object ? obGetAssociatedObject(object, &kTypeKey) : OBValue();
    const int64_t t = v.isNull() ? 0 : v.longLongValue();
    // A number that is neither indirect nor stylus reads as direct, as does a missing value or a
    // null object.
    return t == UXTouchTypeIndirect || t == UXTouchTypeStylus ? UXTouchType(t) : UXTouchTypeDirect;
}

void setType(const OBObject* object, UXTouchType type) {
    if (object) obSetAssociatedObject(object, &kTypeKey, type == UXTouchTypeDirect ? OBValue() : OBValue(int64_t(type)));
}

}  // namespace

UXTouchType uxTouchType(const UXTouch* touch) { return typeOf(touch); }

void uxSetTouchType(UXTouch* touch, UXTouchType type) { setType(touch, type); }

std::vector<UXTouchType> uxAllowedTouchTypes(const UXGestureRecognizer* recognizer) {
    const OBValue v = recognizer ? obGetAssociatedObject(recognizer, &kAllowedKey) : OBValue();
    std::vector<UXTouchType> out;
    // Anything but an array leaves the list empty, which uxRecognizerAllowsTouch takes as no
    // restriction.
    if (v.isArray())
        for (const OBValue& t : v.array()) out.push_back(UXTouchType(t.longLongValue()));
    return out;
}

void uxSetAllowedTouchTypes(UXGestureRecognizer* recognizer, const std::vector<UXTouchType>& types) {
    if (!recognizer) return;
    OBArray list;
    for (UXTouchType t : types) list.push_back(OBValue(int64_t(t)));
    obSetAssociatedObject(recognizer, &kAllowedKey, list.empty() ? OBValue() : OBValue(std::move(list)));
}

bool uxRecognizerAllowsTouch(const UXGestureRecognizer* recognizer, const UXTouch* touch) {
    const std::vector<UXTouchType> allowed = uxAllowedTouchTypes(recognizer);
    // A null recognizer gives an empty list too, and so allows the touch. A null touch counts as
    // direct.
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), uxTouchType(touch)) != allowed.end();
}

UXTouchType uxTouchDriverTouchType(const UXTouchDriver* driver) { return typeOf(driver); }

void uxSetTouchDriverTouchType(UXTouchDriver* driver, UXTouchType type) { setType(driver, type); }
