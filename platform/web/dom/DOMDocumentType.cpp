/*
 * Clones a document type by passing its three strings to a new node owned by the given document.
 */
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMDocumentType);

Ref<DOMNode> DOMDocumentType::cloneShallow(DOMDocument* document) const {
    return adopt(new DOMDocumentType(document, _name, _publicId, _systemId));
}

void DOMDocumentType::obRegister(OBRegistry& r) { r.def<DOMDocumentType, DOMNode>("DOMDocumentType"); }
