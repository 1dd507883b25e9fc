/*
 * Wraps a change to a document in the two notices that surround it. The add and remove entry
 * points hand their pair of selectors to bracket, which sends the first, runs the change
 * synchronously and sends the second. Registration declares these notices to the runtime, along
 * with three other protocols of the document model.
 */
#include "platform/frameworks/rvreading/persistence/RVKDocumentObject.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"

OB_REGISTERS_FN(obRegisterDocumentObjectProtocols);

namespace {

void tell(OBObject* object, const char* selector, RVKDocumentRoot* root) {
    const OBSel sel = obSel(selector);
    // Asked anew for each notice, so an object may answer one of a pair and not the other. A null
    // object is skipped here, yet bracket still runs the change.
    if (object && obRespondsToSelector(object, sel)) obSend<void>(object, sel, root);
}

void bracket(OBObject* object, RVKDocumentRoot* root, const char* before, const char* after,
             const std::function<void()>& change) {
    tell(object, before, root);
    if (change) change();
    tell(object, after, root);
}

}  // namespace

void RVKAddToDocumentRoot(OBObject* object, RVKDocumentRoot* root, const std::function<void()>& change) {
    bracket(object, root, "willBeAddedToDocumentRoot:", "wasAddedToDocumentRoot:", change);
}

void RVKRemoveFromDocumentRoot(OBObject* object, RVKDocumentRoot* root, const std::function<void()>& change) {
    bracket(object, root, "willBeRemovedFromDocumentRoot:", "wasRemovedFromDocumentRoot:", change);
}

void obRegisterDocumentObjectProtocols(OBRegistry& r) {
    r.protocol("RVKDocumentObject")
        .optional<void(RVKDocumentRoot*)>("willBeAddedToDocumentRoot:")
        .optional<void(RVKDocumentRoot*)>("wasAddedToDocumentRoot:")
        .optional<void(RVKDocumentRoot*)>("willBeRemovedFromDocumentRoot:")
        .optional<void(RVKDocumentRoot*)>("wasRemovedFromDocumentRoot:");
    r.protocol("RVKModel").optional<std::vector<Ref<OBObject>>()>("childModelObjects");
    r.protocol("RVPCopying").required<Ref<OBObject>(RVPObjectContext*)>("copyWithContext:");
    r.protocol("RVKChangeSourceObserver").required<void(OBObject*, OBValue)>("changeSource:didChange:");
}
