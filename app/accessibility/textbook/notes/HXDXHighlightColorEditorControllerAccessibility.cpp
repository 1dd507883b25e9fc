// Removing the highlight that opened the colour editor hands the focus back to the text that held it, since
// the highlight's own element is about to vanish.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/core/OBRegistry.h"

namespace {
OBClass* category = nullptr;
}  // namespace

OB_REGISTERS_FN(obRegisterHXDXHighlightColorEditorControllerAccessibility);

void obRegisterHXDXHighlightColorEditorControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXDXHighlightColorEditorControllerAccessibility", "DXHighlightColorEditorController");
    d.dependsOn({"HXDXAnnotationPopoverViewControllerAccessibility"})
        .method("p_removeAnnotation:", +[](OBObject* self, OBSel sel, DXAnnotation* annotation) {
            Ref<OBObject> originating = rvaxValueForKey(self, "hxaxOriginatingButton").object();
            if (annotation && originating.get() == annotation)
                __RVAccessibilityPerformSafeBlock([&] {
                    static const OBSel parentRep = obSel("hxaxParentRep");
                    Ref<OBObject> rep = obRespondsToSelector(annotation, parentRep) ? obSend<Ref<OBObject>>(annotation, parentRep) : nullptr;
                    obSend<void>(self, obSel("hxaxSetOriginatingButton:"), rep.get());
                });
            RVAccessibilitySuper(category, self, sel, annotation);
        });
    category = d.categoryClass();
}
