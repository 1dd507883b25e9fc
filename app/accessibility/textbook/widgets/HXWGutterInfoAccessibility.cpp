// A gutter widget's info: the author's description of the drawable it opens, and its title shape.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRuntime.h"

namespace {

// Unvalidated: a gutter may open something that is no drawable, which then has no description.
std::string authorProvidedDescription(OBObject* self, OBSel) {
    Ref<OBObject> drawable = rvaxValueForKey(self, "expandedDrawableToPresent").object();
    OBClass* info = RVAccessibilitySafeCategoryClassNamed("RVDDrawableInfoAccessibility");
    OBObject* cast = drawable && info ? __RVAccessibilityCastAsSafeCategory(info, drawable.get(), false) : nullptr;
    return hxaxBoundedSpokenText(hxaxAnswerString(cast, "rvaxUserProvidedDescription"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWGutterInfoAccessibility);

void obRegisterHXWGutterInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWGutterInfoAccessibility", "HXWGutterInfo")
        .method("hxaxAuthorProvidedDescription", &authorProvidedDescription)
        .method("hxaxTitleShape",
                +[](OBObject* self, OBSel) { return hxaxCategoryForKey(self, "titleShape", "RVWPShapeInfoAccessibility", "RVWPShapeInfo"); });
}
