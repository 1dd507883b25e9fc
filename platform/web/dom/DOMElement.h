#pragma once
// An element: a namespace, a name, attributes in document order (each with
// its own namespace), and the calls controllers make on them. In an HTML
// document the names of HTML elements and their attributes match without
// regard to case; in XML documents they match exactly.
#include "platform/web/dom/DOMNode.h"
#include <memory>
#include <optional>
#include <unordered_map>

class DOMNodeList;

inline constexpr std::string_view DOMXHTMLNamespace = "http://www.w3.org/1999/xhtml";
inline constexpr std::string_view DOMSVGNamespace = "http://www.w3.org/2000/svg";
inline constexpr std::string_view DOMMathMLNamespace = "http://www.w3.org/1998/Math/MathML";
inline constexpr std::string_view DOMXLinkNamespace = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view DOMXMLNamespace = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view DOMXMLNSNamespace = "http://www.w3.org/2000/xmlns/";

struct DOMAttribute {
    std::string namespaceURI;
    std::string prefix;
    std::string localName;
    std::string value;
    std::string qualifiedName() const { return prefix.empty() ? localName : prefix + ":" + localName; }
};

// Beside an element's ordered attributes when it has many: the position of each by qualified
// name and by namespace and local name, so each look-up or insertion costs the same however
// many there are. Made when first needed, dropped when an attribute goes.
struct DOMAttributeIndex {
    std::unordered_map<std::string, size_t> byQualifiedName;
    std::unordered_map<std::string, size_t> byExpandedName;  // the namespace, a NUL, the local name
};

class DOMElement : public DOMNode {
public:
    // Elements with more attributes than this look them up through an index.
    static constexpr size_t kIndexedAttributeCount = 16;

    std::string nodeName() const override { return tagName(); }
    // Upper case for HTML elements of an HTML document, as written otherwise.
    std::string tagName() const;
    bool isHTMLElementOfHTMLDocument() const;

    const std::vector<DOMAttribute>& attributes() const noexcept { return _attributes; }
    // An attribute that is missing reads as none.
    std::optional<std::string> attribute(std::string_view qualifiedName) const;
    std::string getAttribute(const std::string& name) const { return attribute(name).value_or(""); }
    std::string getAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) const;
    bool hasAttribute(const std::string& name) const { return attribute(name).has_value(); }
    bool hasAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) const;
    // A name that is not an XML name raises INVALID_CHARACTER_ERR.
    void setAttribute_value(const std::string& name, const std::string& value);
    void setAttributeNS_qualifiedName_value(const std::string& namespaceURI, const std::string& qualifiedName,
                                            const std::string& value);
    void removeAttribute(const std::string& name);
    void removeAttributeNS_localName(const std::string& namespaceURI, const std::string& localName);

    bool webkitMatchesSelector(const std::string& selectors) const;

    DOMElement* firstElementChild() const;
    DOMElement* nextElementSibling() const;
    DOMElement* previousElementSibling() const;

    std::string innerHTML() const;
    std::string outerHTML() const;

    // A click: a "click" mouse event that bubbles; its default action follows a link.
    void click();

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    friend class DOMDocumentBuilder;
    DOMElement(DOMDocument* document, std::string_view namespaceURI, std::string localName, std::string prefix);
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
    // What a click does once no listener prevented it (nothing for most elements).
    virtual void activate(DOMEvent* event);
    void appendParsedAttribute(DOMAttribute attribute) { appendAttribute(std::move(attribute)); }
    void appendAttribute(DOMAttribute attribute);
    // The position of the first attribute of the name, or of the namespace and local name; npos for none.
    size_t findQualifiedName(const std::string& qualifiedName) const;
    size_t findExpandedName(const std::string& namespaceURI, const std::string& localName) const;
    const DOMAttributeIndex* attributeIndex() const;
    void attributeDidChange(const std::string& qualifiedName);
    // A boolean attribute: present (with its own name as its value) or absent.
    void setBooleanAttribute(const std::string& name, bool on);
    // A URL attribute resolved against the document's base URL.
    std::string resolvedURLAttribute(std::string_view name) const;

    std::vector<DOMAttribute> _attributes;
    mutable std::unique_ptr<DOMAttributeIndex> _attributeIndex;
};
