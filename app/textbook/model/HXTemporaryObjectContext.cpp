/*
 * Hands out temporary contexts, each over a document's context or over a fresh one made for it.
 */
#include "HXTemporaryObjectContext.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXTemporaryObjectContext);

Ref<HXTemporaryObjectContext> HXTemporaryObjectContext::temporaryContextForDocumentContext(RVPObjectContext* documentContext) {
    // Reuses a temporary context, so they are not stacked on each other. A null argument fails the
    // cast and goes on below.
    if (auto* temporary = dynamic_cast<HXTemporaryObjectContext*>(documentContext)) return Ref<HXTemporaryObjectContext>(temporary);
    // Without a document the objects still need a context of their own to count changes in,
    // one no document root ever reads.
    Ref<RVPObjectContext> document = documentContext ? Ref<RVPObjectContext>(documentContext->documentContext())
                                                     : RVPObjectContext::make();
    return adopt(new HXTemporaryObjectContext(std::move(document), documentContext != nullptr));
}

void HXTemporaryObjectContext::obRegister(OBRegistry& r) {
    using C = HXTemporaryObjectContext;
    r.def<C, RVPObjectContext>("HXTemporaryObjectContext")
        .factory([] { return Ref<OBObject>(C::context()); })
        .classMethod("temporaryContextForDocumentContext:", &C::temporaryContextForDocumentContext)
        .classMethod("context", &C::context)
        .exposed("documentContext", &C::openDocumentContext);
}
