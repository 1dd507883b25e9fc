/*
 * Sends a document's load and close notices by selector, so a subclass can register its own
 * handling; the versions registered here just set the flags that isLoaded and isClosing read.
 */
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVADocumentRoot);

void RVADocumentRoot::documentDidLoad() {
    static const OBSel sel = obSel("documentDidLoad");
    obSend<void>(this, sel);
}

void RVADocumentRoot::willClose() {
    static const OBSel sel = obSel("willClose");
    obSend<void>(this, sel);
}

void RVADocumentRoot::obRegister(OBRegistry& r) {
    r.def<RVADocumentRoot, RVKDocumentRoot>("RVADocumentRoot")
        .dispatched("documentDidLoad", &RVADocumentRoot::impl_documentDidLoad)
        .dispatched("willClose", &RVADocumentRoot::impl_willClose)
        .exposed("isLoaded", &RVADocumentRoot::isLoaded);
}
