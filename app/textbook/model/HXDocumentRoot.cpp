#include "HXDocumentRoot.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXDocumentRoot);

Ref<HXDocumentRoot> HXDocumentRoot::makeWithContext(RVPObjectContext* context) {
    auto root = adopt(new HXDocumentRoot());
    if (context) root->attachToContext(context);
    return root;
}

void HXDocumentRoot::obRegister(OBRegistry& r) {
    r.def<HXDocumentRoot, RVADocumentRoot>("HXDocumentRoot")
        .exposed("orivanePubDocId", &HXDocumentRoot::orivanePubDocId)
        .exposed("isCorrupt", &HXDocumentRoot::isCorrupt);
}
