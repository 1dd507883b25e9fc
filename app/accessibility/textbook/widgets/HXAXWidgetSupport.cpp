/*
 * Reads words, counts and answers from objects whose class is known only at run time, by selector
 * or by key. Helpers that take an object check for null first, and those that send an optional
 * selector also check that the object responds, so callers get an empty string, 0, false or
 * OBNotFound instead of a failed send.
 */
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"

#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

// The key functions return an empty key for a state they don't know; it stops here and is never
// looked up.
std::string hxaxWidgetText(std::string_view key) { return key.empty() ? std::string() : HXAccessibilityLocalizedString(key); }

std::string hxaxWidgetCountText(std::string_view formatKey, uint64_t first, uint64_t second) {
    return obStringWithFormat(hxaxWidgetText(formatKey), RVAccessibilityLocalizedUnsignedInteger(first),
                              RVAccessibilityLocalizedUnsignedInteger(second));
}

Ref<OBObject> hxaxWidgetLayoutOf(OBObject* rep) {
    return rep && obRespondsToSelector(rep, obSel("rvaxLayout")) ? obSend<Ref<OBObject>>(rep, obSel("rvaxLayout"))
                                                                  : Ref<OBObject>();
}

// A 0 can mean a missing layout as well as a stored 0; callers can't tell the two apart.
uint64_t hxaxWidgetUnsignedOfLayout(OBObject* rep, std::string_view key) {
    Ref<OBObject> layout = hxaxWidgetLayoutOf(rep);
    return layout ? rvaxUnsignedIntegerValueForKey(layout.get(), key) : 0;
}

std::string hxaxWidgetStorageText(OBObject* storage) {
    OBObject* text = storage ? rvaxTextCast("RVWPStorageAccessibility", storage) : nullptr;
    // The cast must succeed before rvaxString is sent, because that send has no check of its own.
    if (!text) return {};
    return hxaxBoundedSpokenText(obSend<std::string>(text, obSel("rvaxString")));
}

std::string hxaxWidgetSpokenStringForKey(OBObject* object, std::string_view key) {
    return object ? hxaxCastAsSpokenText(rvaxValueForKey(object, key)) : std::string();
}

std::string hxaxWidgetAskString(OBObject* owner, std::string_view selector, OBObject* argument) {
    const OBSel sel = obSel(selector);
    if (!owner || !obRespondsToSelector(owner, sel)) return {};
    // The boxed send returns an OBValue, which leaves the check for a string to the cast instead
    // of assuming the return type.
    return hxaxCastAsString(obSendBoxed(owner, sel, {OBValue(Ref<OBObject>(argument))}));
}

bool hxaxWidgetAskBool(OBObject* owner, std::string_view selector, OBObject* argument) {
    const OBSel sel = obSel(selector);
    if (!owner || !obRespondsToSelector(owner, sel)) return false;
    return obSendBoxed(owner, sel, {OBValue(Ref<OBObject>(argument))}).boolValue();
}

namespace {
uint64_t buttonAnswer(OBObject* button, const char* selector) {
    const OBSel sel = obSel(selector);
    // OBNotFound marks "no answer" because 0 is a real tag, that of the review widget's previous
    // button.
    return button && obRespondsToSelector(button, sel) ? obSend<uint64_t>(button, sel) : OBNotFound;
}
}  // namespace

uint64_t hxaxWidgetButtonTag(OBObject* button) { return buttonAnswer(button, "hxaxTag"); }
uint64_t hxaxWidgetButtonIndex(OBObject* button) { return buttonAnswer(button, "hxaxIndex"); }
