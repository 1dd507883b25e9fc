// A text shape's info: whether it is a text box, and the text it holds.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

namespace {

Ref<OBObject> containedStorage(OBObject* self, OBSel) {
    return Ref<OBObject>(rvaxTextCast("RVWPStorageAccessibility", rvaxValueForKey(self, "containedStorage").object().get()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPShapeInfoAccessibility);

void obRegisterRVWPShapeInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVWPShapeInfoAccessibility", "RVWPShapeInfo", rvaxTextBaseCategoryName("RVDDrawableInfoAccessibility"))
        .method("rvaxShapeString",
                +[](OBObject* self, OBSel) {
                    Ref<OBObject> storage = containedStorage(self, {});
                    return storage ? rvaxTextSendEither(storage.get(), "rvaxString", "").stringValue() : std::string();
                })
        .method("rvaxIsTextBox", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isTextBox"); })
        .method("rvaxContainedStorage", &containedStorage);
}
