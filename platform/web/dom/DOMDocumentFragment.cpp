/*
 * Makes fragment nodes: a clone is a new, empty fragment owned by the given document, without
 * children.
 */
#include "platform/web/dom/DOMDocumentFragment.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMDocumentFragment);

Ref<DOMNode> DOMDocumentFragment::cloneShallow(DOMDocument* document) const { return adopt(new DOMDocumentFragment(document)); }

void DOMDocumentFragment::obRegister(OBRegistry& r) { r.def<DOMDocumentFragment, DOMNode>("DOMDocumentFragment"); }
