// Shadows by kind, angle and colour; reflections by their opacity.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Makes one plain function per key, so each can be registered as a method without capturing
// anything. Self and the selector are ignored: the words depend on the key alone.
template <const char* Key>
std::string localized(OBObject*, OBSel) { return RVAccessibilityLocalizedString(Key); }

// Named arrays, because a template argument may not point to a string literal. They must keep
// static storage for the same reason.
constexpr char kShadow[] = "shadow", kDropShadow[] = "drop.shadow", kContactShadow[] = "contact.shadow",
               kCurvedShadow[] = "curved.shadow";

}  // namespace

OB_REGISTERS_FN(obRegisterRVDShadowAccessibility);

void obRegisterRVDShadowAccessibility(OBRegistry&) {
    // The general shadow category; the drop, contact and curved kinds name it as parent and
    // replace only the type description.
    RVAccessibilitySafeCategoryDefinition("RVDShadowAccessibility", "RVDShadow")
        .method("rvaxIsShadowEnabled", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "mEnabled"); })
        .method("rvaxShadowTypeDescription", &localized<kShadow>)
        .method("rvaxShadowAngleDescription",
                +[](OBObject* self, OBSel) {
                    // Only a positive angle is spoken: 45 is put into the localized format, while
                    // 0 or a negative angle gives an empty string. _rvaxShadowAngle returns the
                    // number as it is, sign included.
                    const double angle = rvaxDoubleValueForKey(self, "mAngle");
                    return angle > 0 ? obStringWithFormat(RVAccessibilityLocalizedString("angle.with.units"), angle) : std::string();
                })
        .method("rvaxShadowColorDescription",
                +[](OBObject* self, OBSel) {
                    // The colour is described by its own category, so shadows use the same colour
                    // words as other styles that ask for rvaxStyleInfoDescription.
                    return rvaxDescriptionOf(rvaxDescriptionReadAs(self, "RVUColor", "RVUColorAccessibility").get(),
                                             "rvaxStyleInfoDescription");
                })
        .method("_rvaxShadowAngle", +[](OBObject* self, OBSel) { return rvaxDoubleValueForKey(self, "mAngle"); })
        .method("_rvaxShadowColor", +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "RVUColor", "RVUColorAccessibility"); });
    // Each kind of shadow only names itself.
    RVAccessibilitySafeCategoryDefinition("RVDDropShadowAccessibility", "RVDDropShadow", "RVDShadowAccessibility")
        .method("rvaxShadowTypeDescription", &localized<kDropShadow>);
    // The third argument names the parent category, from which the angle, colour and enabled state
    // come.
    RVAccessibilitySafeCategoryDefinition("RVDContactShadowAccessibility", "RVDContactShadow", "RVDShadowAccessibility")
        .method("rvaxShadowTypeDescription", &localized<kContactShadow>);
    RVAccessibilitySafeCategoryDefinition("RVDCurvedShadowAccessibility", "RVDCurvedShadow", "RVDShadowAccessibility")
        .method("rvaxShadowTypeDescription", &localized<kCurvedShadow>);

    // Reflections have no parent category here, so none of the shadow methods apply to them.
    RVAccessibilitySafeCategoryDefinition("RVDReflectionAccessibility", "RVDReflection")
        .method("rvaxDescription",
                +[](OBObject* self, OBSel) {
                    // The opacity is turned into a localized percentage before it goes into the
                    // sentence; _rvaxOpacity gives the raw number.
                    return obStringWithFormat(RVAccessibilityLocalizedString("reflection.with.opacity"),
                                              RVAccessibilityLocalizedPercent(rvaxDoubleValueForKey(self, "mOpacity")));
                })
        .method("_rvaxOpacity", +[](OBObject* self, OBSel) { return rvaxDoubleValueForKey(self, "mOpacity"); });
}
