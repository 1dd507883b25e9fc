// An equation: one math element whose structure the screen reader walks (the
// math dictionary, built once and kept with the rep), and an attachment token
// inside the text around it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPMathEquationConverter.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

namespace {

OBClass* category = nullptr;
const char kMathEquation = 0, kMathEquationRead = 0;

Ref<OBObject> equationOf(OBObject* self, OBSel) {
    Ref<OBObject> info = rvaxValueForKey(self, "info").object();
    return info ? rvaxValueForKey(info.get(), "equation").object() : nullptr;
}

OBValue representation(OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedValue(self, &kMathEquation); }

void setRepresentation(OBObject* self, OBSel, OBValue dictionary) {
    __RVAccessibilitySetAssociatedCopiedObject(self, &kMathEquation, dictionary);
}

// Built on the first request; an equation refused for its size is not tried again.
OBValue mathEquation(OBObject* self, OBSel) {
    OBValue cached = obSend<OBValue>(self, obSel("rvaxMathEquationRepresentation"));
    if (!cached.isNull() || __RVAccessibilityGetAssociatedBool(self, &kMathEquationRead)) return cached;
    __RVAccessibilitySetAssociatedBool(self, &kMathEquationRead, true);
    Ref<OBObject> equation = obSend<Ref<OBObject>>(self, obSel("_axEquation"));
    Ref<OBObject> root = equation ? rvaxValueForKey(equation.get(), "root").object() : nullptr;
    OBValue dictionary = RVWPMathEquationConverter::dictionaryForNode(root ? rvaxValueForKey(root.get(), "mExpression").objectPointer() : nullptr);
    if (dictionary.isNull()) return dictionary;
    obSend<void>(self, obSel("rvaxSetMathEquationRepresentation:"), dictionary);
    return obSend<OBValue>(self, obSel("rvaxMathEquationRepresentation"));  // the kept one itself
}

// The source's text; book bytes that are not UTF-8 (ASCII among them) give none.
std::string mathMLSource(OBObject* self, OBSel) {
    Ref<OBObject> equation = obSend<Ref<OBObject>>(self, obSel("_axEquation"));
    const OBValue source = equation ? rvaxValueForKey(equation.get(), "mSource") : OBValue();
    if (!source.isData() || source.data().empty()) return {};
    std::string text = source.data().toString();
    return obIsValidUTF8(text) ? text : std::string();
}

// Under the screen reader an equation is found anywhere in its box, not only on its ink.
bool containsPoint(OBObject* self, OBSel sel, GFPoint point) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    if (controller && controller->needsAccessibilityElements())
        return GFRectContainsPoint(rvaxTextSendEither(self, "rvaxNaturalBounds", "naturalBounds").structAs<GFRect>(), point);
    return RVAccessibilitySuperResponds(category, sel) && RVAccessibilitySuper<bool>(category, self, sel, point);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPEquationRepAccessibility);

void obRegisterRVWPEquationRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPEquationRepAccessibility", "RVWPEquationRep", rvaxTextBaseCategoryName("RVDRepAccessibility"));
    d.method("rvaxMathEquationRepresentation", &representation)
        .method("rvaxSetMathEquationRepresentation:", &setRepresentation)
        .method("containsPoint:", &containsPoint)
        .method("rvaxShouldExposeAsAttachmentToken", +[](OBObject*, OBSel) { return true; })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return RVAccessibilityTraitMathEquation; })
        .method("_axEquation", &equationOf)
        .method("accessibilityMathEquation", &mathEquation)
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return std::string(); })
        .method("accessibilityMathMLSource", &mathMLSource);
    category = d.categoryClass();
}
