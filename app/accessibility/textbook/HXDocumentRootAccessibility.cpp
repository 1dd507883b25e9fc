// The document root's navigation model, context, root node, kind and contents.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

OB_REGISTERS_FN(obRegisterHXDocumentRootAccessibility);

// Every model getter goes through hxaxCategoryForKey, which is given the category and the class
// expected of the value, so a value of another kind comes back as none instead of being passed on.
void obRegisterHXDocumentRootAccessibility(OBRegistry&) {
    // The context is the exception among the object getters: it names no class, so callers get
    // whatever object the key holds and must check its kind themselves.
    RVAccessibilitySafeCategoryDefinition("HXDocumentRootAccessibility", "HXDocumentRoot")
        .method("hxaxNavigationModel",
                +[](OBObject* self, OBSel) {
                    // The last two names form a pair, the category first and then the class it is
                    // installed on.
                    return hxaxCategoryForKey(self, "navigationModel", "HXDocumentNavigationModelAccessibility",
                                              "HXDocumentNavigationModel");
                })
        .method("hxaxContext", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "context").object(); })
        .method("hxaxRootNode",
                +[](OBObject* self, OBSel) { return hxaxCategoryForKey(self, "rootNode", "HXModelNodeAccessibility", "HXModelNode"); })
        .method("hxaxIsEPUB", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isEPUB"); })
        .method("hxaxTOCModel",
                +[](OBObject* self, OBSel) { return hxaxCategoryForKey(self, "tocModel", "HXTOCModelAccessibility", "HXTOCModel"); });
}
