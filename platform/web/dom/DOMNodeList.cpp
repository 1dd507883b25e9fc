/*
 * Builds fixed lists of nodes, either from a given vector or by collecting matching elements under
 * a root in document order. The list holds references, so its nodes stay alive after leaving the
 * tree.
 */
#include "platform/web/dom/DOMNodeList.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMElement.h"
#include <cctype>

OB_REGISTERS(DOMNodeList);

namespace {

// Compares byte by byte. The cast matters because tolower is undefined for negative values other
// than EOF, which a plain char can hold.
bool equalFolding(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

Ref<DOMNodeList> DOMNodeList::make(std::vector<Ref<DOMNode>> nodes) { return adopt(new DOMNodeList(std::move(nodes))); }

Ref<DOMNodeList> DOMNodeList::elementsByTagName(const DOMNode* root, const std::string& name) {
    std::vector<Ref<DOMNode>> found;
    root->forEachDescendantElement([&](DOMElement* e) {
        // The qualified call bypasses any override of nodeName, so matching uses the stored prefix
        // and local name.
        const std::string qualified = e->DOMNode::nodeName();
        if (name == "*" || qualified == name || (e->isHTMLElementOfHTMLDocument() && equalFolding(qualified, name)))
            found.emplace_back(e);
        // Returning true keeps the walk going, so every match is collected.
        return true;
    });
    return make(std::move(found));
}

Ref<DOMNodeList> DOMNodeList::elementsByTagNameNS(const DOMNode* root, const std::string& namespaceURI,
                                                  const std::string& localName) {
    std::vector<Ref<DOMNode>> found;
    root->forEachDescendantElement([&](DOMElement* e) {
        // Each "*" lifts only its own condition; otherwise both comparisons are exact, including
        // case.
        if ((namespaceURI == "*" || e->namespaceURI() == namespaceURI) && (localName == "*" || e->localName() == localName))
            found.emplace_back(e);
        return true;
    });
    return make(std::move(found));
}

void DOMNodeList::obRegister(OBRegistry& r) {
    r.def<DOMNodeList, OBObject>("DOMNodeList").exposed("length", &DOMNodeList::length).exposed("item:", &DOMNodeList::item);
}
