/*
 * Clones, splits and joins text nodes, and tells the document's observers about a split once both
 * nodes hold their final text.
 */
#include "platform/web/dom/DOMText.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMException.h"

OB_REGISTERS(DOMText);

Ref<DOMNode> DOMText::cloneShallow(DOMDocument* document) const {
    return adopt(new DOMText(DOM_TEXT_NODE, document, _data));
}

// Virtual, so that splitText can get a node of a subclass's own kind.
Ref<DOMText> DOMText::makeSibling(std::string data) const {
    return adopt(new DOMText(DOM_TEXT_NODE, ownerDocument(), std::move(data)));
}

// An offset equal to the length is allowed and gives an empty new node. Splitting "abcd" at 1
// leaves "a", creates "bcd" and reports 3 units removed at 1. Without a parent the new node is
// only returned.
Ref<DOMText> DOMText::splitText(uint64_t offset) {
    if (offset > length()) DOMRaise(DOM_INDEX_SIZE_ERR);
    const size_t cut = obUTF8Offset(_data, offset);
    Ref<DOMText> created = makeSibling(_data.substr(cut));
    // Taken before the resize, which shortens what length() measures.
    const uint64_t tail = length() - offset;
    _data.resize(cut);
    if (DOMNode* parent = parentNode()) parent->insertBefore_refChild(created.get(), nextSibling());
    if (DOMDocument* doc = ownerDocument()) {
        doc->notifyTextSplit(this, created.get(), offset);
        doc->notifyCharacterDataReplaced(this, offset, tail, 0);
    }
    return created;
}

std::string DOMText::wholeText() const {
    auto isText = [](const DOMNode* n) { return n && (n->nodeType() == DOM_TEXT_NODE || n->nodeType() == DOM_CDATA_SECTION_NODE); };
    // Backs up to the start of the run, so the result is the same from whichever node of it is
    // asked.
    const DOMNode* first = this;
    while (isText(first->previousSibling())) first = first->previousSibling();
    std::string out;
    for (const DOMNode* n = first; isText(n); n = n->nextSibling()) out += static_cast<const DOMText*>(n)->data();
    return out;
}

void DOMText::obRegister(OBRegistry& r) {
    r.def<DOMText, DOMCharacterData>("DOMText").exposed("wholeText", &DOMText::wholeText);
}
