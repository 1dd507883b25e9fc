/*
 * Links an attachment to the storage whose text holds it, and sends its notices through the
 * runtime so that a subclass's registered method can answer. Its character index is not kept here
 * but asked of the parent storage at each call.
 */
#include "platform/frameworks/rvreading/storage/RVWPAttachment.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(RVWPAttachment);

void RVWPAttachment::setParentStorage(RVWPStorage* storage) {
    static const OBSel sel = obSel("setParentStorage:");
    obSend<void>(this, sel, storage);
}
// Held weakly, so an attachment does not keep its storage alive.
void RVWPAttachment::impl_setParentStorage(RVWPStorage* storage) { _parentStorage = Weak<RVWPStorage>(storage); }

uint64_t RVWPAttachment::findCharIndex() const {
    // The local reference keeps the storage alive during the lookup; a parent that was never set
    // or is already gone gives OBNotFound.
    Ref<RVWPStorage> storage = parentStorage();
    return storage ? storage->findCharIndexForAttachment(this) : OBNotFound;
}

void RVWPAttachment::wasRemovedFromDocumentRoot(RVKDocumentRoot* root) {
    static const OBSel sel = obSel("wasRemovedFromDocumentRoot:");
    obSend<void>(this, sel, root);
}

void RVWPAttachment::obRegister(OBRegistry& r) {
    r.def<RVWPAttachment, RVPObject>("RVWPAttachment")
        .adopts("RVKDocumentObject")
        .exposed("findCharIndex", &RVWPAttachment::findCharIndex)
        .exposed("parentStorage", &RVWPAttachment::parentStorage)
        .dispatched("setParentStorage:", &RVWPAttachment::impl_setParentStorage)
        .dispatched("wasRemovedFromDocumentRoot:", &RVWPAttachment::impl_wasRemovedFromDocumentRoot)
        .factory(nullptr);
}

Ref<RVWPStorage> RVWPAttachment::parentStorage() const { return _parentStorage.lock(); }
