/*
 * Holds the three strings of a document type node, which are set at construction and read through
 * accessors that have no matching setters.
 */
#pragma once
// The document type declaration: its name and identifiers (never loaded).
#include "platform/web/dom/DOMNode.h"

class DOMDocumentType : public DOMNode {
public:
    std::string nodeName() const override { return _name; }
    // The three accessors return references into the node, so a caller must copy the string to
    // keep it longer.
    const std::string& name() const noexcept { return _name; }
    const std::string& publicId() const noexcept { return _publicId; }
    const std::string& systemId() const noexcept { return _systemId; }
    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    DOMDocumentType(DOMDocument* document, std::string name, std::string publicId, std::string systemId)
        : DOMNode(DOM_DOCUMENT_TYPE_NODE, document), _name(std::move(name)), _publicId(std::move(publicId)),
          _systemId(std::move(systemId)) {}
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
    std::string _name, _publicId, _systemId;
};
