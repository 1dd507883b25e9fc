/*
 * Keeps a temporary context one step from its document's context, and sends root lookups, root
 * changes and modification counts on to that context.
 */
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"

OB_REGISTERS(RVPObjectContext);

Ref<RVPObjectContext> RVPObjectContext::makeTemporaryWithDocumentContext(RVPObjectContext* documentContext) {
    // Given a temporary context, this takes the one it retains, so the factory builds no chains.
    // Given null, it makes a fresh document context, which has no root yet.
    Ref<RVPObjectContext> document = documentContext ? Ref<RVPObjectContext>(documentContext->documentContext())
                                                     : make();
    return adopt(new RVPObjectContext(std::move(document)));
}

Ref<RVKDocumentRoot> RVPObjectContext::documentRoot() {
    return _documentContext ? _documentContext->documentRoot() : _documentRoot.lock();
}

void RVPObjectContext::setDocumentRoot(RVKDocumentRoot* root) { documentContext()->_documentRoot = Weak<RVKDocumentRoot>(root); }

void RVPObjectContext::noteModification() {
    ++_modifications;
    // A change in a temporary context adds one here and one to the document's context.
    if (_documentContext) _documentContext->noteModification();
}

void RVPObjectContext::obRegister(OBRegistry& r) {
    r.def<RVPObjectContext, OBObject>("RVPObjectContext")
        .exposed("documentRoot", &RVPObjectContext::documentRoot)
        .exposed("isTemporary", &RVPObjectContext::isTemporary);
}
