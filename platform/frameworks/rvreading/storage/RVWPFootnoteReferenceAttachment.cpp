/*
 * Makes a footnote's mark and ties it to the storage it holds, in both directions. The mark keeps
 * a strong reference to that storage, and the maker then tells the storage which attachment owns
 * it.
 */
#include "platform/frameworks/rvreading/storage/RVWPFootnoteReferenceAttachment.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(RVWPFootnoteReferenceAttachment);

RVWPFootnoteReferenceAttachment::RVWPFootnoteReferenceAttachment(RVPObjectContext* context, Ref<RVWPStorage> storage)
    : RVWPAttachment(context), _containedStorage(std::move(storage)) {
    _footnote = true;
}

Ref<RVWPFootnoteReferenceAttachment> RVWPFootnoteReferenceAttachment::makeWithContext_containedStorage(
    RVPObjectContext* context, Ref<RVWPStorage> storage) {
    Ref<RVWPFootnoteReferenceAttachment> footnote = adopt(new RVWPFootnoteReferenceAttachment(context, std::move(storage)));
    // The parameter has been moved from, so the member is tested. This waits until a Ref owns the
    // mark, and a null storage is simply left unlinked.
    if (footnote->_containedStorage) footnote->_containedStorage->setOwningAttachment(footnote.get());
    return footnote;
}

void RVWPFootnoteReferenceAttachment::obRegister(OBRegistry& r) {
    r.def<RVWPFootnoteReferenceAttachment, RVWPAttachment>("RVWPFootnoteReferenceAttachment")
        .exposed("containedStorage", &RVWPFootnoteReferenceAttachment::containedStorage);
}
