// A content node's body storage and the unique IDs of its infos.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

namespace {

// The storage depends on the presentation type, so the same node can answer differently for flow
// and paginated. A result that is not an HXWPStorage is dropped by the cast.
Ref<OBObject> bodyStorage(OBObject* self, OBSel, OBObject* type) {
    return hxaxCastAsClass("HXWPStorage", hxaxSafeSend(self, "bodyStorageForPresentationType:", {OBValue(Ref<OBObject>(type))}));
}

std::string nodeUniqueIDForInfo(OBObject* self, OBSel, OBObject* info) {
    return hxaxCastAsString(hxaxSafeSend(self, "nodeUniqueIDForInfo:", {OBValue(Ref<OBObject>(info))}));
}

// The way back from nodeUniqueIDForInfo: an ID taken from an info finds that info again under a
// matching presentation type. The result names no class, unlike the body storage, so callers check
// what they need. The string is taken by value so it can be moved into the argument list.
Ref<OBObject> infoForNodeUniqueID(OBObject* self, OBSel, std::string uid, OBObject* type) {
    return hxaxSafeSend(self, "infoForNodeUniqueID:forPresentationType:", {OBValue(std::move(uid)), OBValue(Ref<OBObject>(type))})
        .object();
}

}  // namespace

void obRegisterHXModelNodeAccessibility(OBRegistry&);

OB_REGISTERS_FN(obRegisterHXModelContentNodeAccessibility);

void obRegisterHXModelContentNodeAccessibility(OBRegistry& r) {
    // Makes the base category named in the definition below, whichever file registers first.
    obRegisterHXModelNodeAccessibility(r);
    RVAccessibilitySafeCategoryDefinition("HXModelContentNodeAccessibility", "HXModelContentNode", "HXModelNodeAccessibility")
        .method("hxaxBodyStorageForPresentationType:", &bodyStorage)
        .method("hxaxNodeUniqueIDForInfo:", &nodeUniqueIDForInfo)
        .method("hxaxInfoForNodeUniqueID:forPresentationType:", &infoForNodeUniqueID);
}
