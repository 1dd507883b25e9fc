/*
 * Creates new CDATA sections from existing ones, as a copy or a sibling, so that the result keeps
 * its node type instead of becoming plain text.
 */
#include "platform/web/dom/DOMCDATASection.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMCDATASection);

Ref<DOMNode> DOMCDATASection::cloneShallow(DOMDocument* document) const { return adopt(new DOMCDATASection(document, _data)); }

Ref<DOMText> DOMCDATASection::makeSibling(std::string data) const {
    return adopt(new DOMCDATASection(ownerDocument(), std::move(data)));
}

void DOMCDATASection::obRegister(OBRegistry& r) { r.def<DOMCDATASection, DOMText>("DOMCDATASection"); }
