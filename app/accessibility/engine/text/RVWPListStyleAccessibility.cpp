// A list style is spoken as the kind of label its top level uses.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

namespace {

// The number under which a style holds its array of label types, with the top level's type at the
// front.
constexpr int32_t kPropertyListLabelTypes = 180;

// The label types of the levels: the style category's read, else the style's own.
OBValue labelTypes(OBObject* self) {
    OBValue types = rvaxTextSendEither(self, "rvaxObjectForProperty:", "", {OBValue(int64_t(kPropertyListLabelTypes))});
    // Only a null answer leads to this second read; an empty array counts as an answer. If the
    // guarded send fails, types stays null and listType returns an empty string.
    if (types.isNull()) rvaxTextGuarded([&] { types = rvaxTextSendEither(self, "objectForProperty:", "", {OBValue(int64_t(kPropertyListLabelTypes))}); });
    return types;
}

std::string listType(OBObject* self, OBSel) {
    const OBValue types = labelTypes(self);
    if (!types.isArray() || types.array().empty()) return {};
    // Only the front entry decides: {3, 2} is spoken as "list.number" whatever the second level
    // uses. Types such as 0 or 7 give an empty string, the same as no types.
    switch (int32_t(types.array().front().longLongValue())) {
        case 1: return RVAccessibilityLocalizedString("list.image");
        case 2: return RVAccessibilityLocalizedString("list.bullet");
        case 3: return RVAccessibilityLocalizedString("list.number");
        default: return {};
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPListStyleAccessibility);

void obRegisterRVWPListStyleAccessibility(OBRegistry&) {
    // The description asks through the selector instead of calling listType, so the two answers
    // stay the same even if rvaxListType is replaced.
    RVAccessibilitySafeCategoryDefinition("RVWPListStyleAccessibility", "RVWPListStyle", rvaxTextBaseCategoryName("RVSStyleAccessibility"))
        .method("rvaxDescription", +[](OBObject* self, OBSel) { return obSend<std::string>(self, obSel("rvaxListType")); })
        .method("rvaxListType", &listType);
}
