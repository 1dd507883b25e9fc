/*
 * Wraps sends and casts so that the textbook's categories get an empty result when a target
 * doesn't match. A null value passes through the casts silently, while a value of the wrong kind
 * is reported first. The guarded calls hand back a stop request, which is acted on here, after the
 * guarded work has ended.
 */
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

namespace {

constexpr size_t kSpokenTextLimit = 1024;

// An array or a number holds no object and is not a string, so it is reported as "OBValue" with a
// null pointer.
void reportCast(const OBValue& value, std::string_view wanted) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return;
    Ref<OBObject> object = value.object();
    const std::string kind = object ? object->obClass()->name() : value.isString() ? "OBString" : "OBValue";
    RVAccessibilityReportAfterLaunch("Failed to cast object <%@: %p> as class %@", kind,
                                     static_cast<const void*>(object.get()), std::string(wanted));
}

}  // namespace

// If the send raises, the assignment never happens and the result keeps its empty default.
OBValue hxaxSafeSend(OBObject* target, std::string_view selector, const OBArray& arguments) {
    if (!target) return {};
    OBValue result;
    const OBSel sel = obSel(selector);
    if (__RVAccessibilityPerformSafeBlock([&] { result = obSendBoxed(target, sel, arguments); })) RVAccessibilityAbort();
    return result;
}

// The category's class is tried first and the target class is looked up only when that fails. With
// neither present, the value is reported and null comes back.
Ref<OBObject> hxaxCastAsCategory(std::string_view category, std::string_view targetClass, const OBValue& value) {
    Ref<OBObject> object = value.object();
    if (!object) {
        if (!value.isNull()) reportCast(value, category);
        return nullptr;
    }
    bool abort = false;
    OBObject* cast = nullptr;
    if (OBClass* categoryClass = RVAccessibilitySafeCategoryClassNamed(category))
        cast = __RVAccessibilityCastAsSafeCategory(categoryClass, object.get(), true, &abort);
    else if (OBClass* target = obClassNamed(targetClass))
        cast = __RVAccessibilityCastAsClass(target, object.get(), true, &abort);
    else
        reportCast(value, targetClass);
    if (abort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

Ref<OBObject> hxaxCastAsClass(std::string_view className, const OBValue& value) {
    Ref<OBObject> object = value.object();
    OBClass* cls = obClassNamed(className);
    if (!object || !cls) {
        if (!value.isNull()) reportCast(value, className);
        return nullptr;
    }
    bool abort = false;
    OBObject* cast = __RVAccessibilityCastAsClass(cls, object.get(), true, &abort);
    if (abort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

std::string hxaxCastAsString(const OBValue& value) {
    if (value.isString()) return value.string();
    if (!value.isNull()) reportCast(value, "OBString");
    return {};
}

std::string hxaxCastAsSpokenText(const OBValue& value) { return hxaxBoundedSpokenText(hxaxCastAsString(value)); }

OBValue hxaxCastAsArray(const OBValue& value) {
    if (value.isArray()) return value;
    if (!value.isNull()) reportCast(value, "OBArray");
    return OBValue(OBArray{});
}

Ref<OBObject> hxaxCategoryForKey(const OBObject* object, std::string_view key, std::string_view category,
                                 std::string_view targetClass) {
    return object ? hxaxCastAsCategory(category, targetClass, rvaxValueForKey(object, key)) : nullptr;
}

std::string hxaxBoundedSpokenText(std::string_view text) {
    if (obUTF16Length(text) <= kSpokenTextLimit) return std::string(text);
    // Whole UTF-8 sequences until the limit in UTF-16 code units is reached.
    size_t units = 0, at = 0;
    // A four-byte sequence takes two UTF-16 units, the shorter ones take one. After 1,023 ASCII
    // letters an emoji would make 1,025 units, so the cut falls before it and the text ends at
    // 1,023. A sequence that runs past the end of the string is left out as well.
    while (at < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const size_t needed = length == 4 ? 2 : 1;
        if (units + needed > kSpokenTextLimit || at + length > text.size()) break;
        units += needed;
        at += length;
    }
    return std::string(text.substr(0, at));
}
