#pragma once
// A node of a live document tree. Parents own their children; a child knows
// its parent without owning it. Every walk over the tree is a loop, never a
// recursion, so a deep tree (a hostile page, or one script built) cannot
// overflow the stack; tearing a tree down is a loop too.
#include "platform/core/OBObject.h"
#include "platform/web/dom/DOMEventListenerList.h"
#include "platform/web/dom/DOMEventTarget.h"
#include "platform/web/dom/DOMNodeArena.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DOMDocument;
class DOMElement;
class DOMEvent;
class DOMEventListener;
class DOMNodeList;
class LayoutBox;
class OBRegistry;

enum DOMNodeType : uint16_t {
    DOM_ELEMENT_NODE = 1,
    DOM_ATTRIBUTE_NODE = 2,
    DOM_TEXT_NODE = 3,
    DOM_CDATA_SECTION_NODE = 4,
    DOM_ENTITY_REFERENCE_NODE = 5,
    DOM_ENTITY_NODE = 6,
    DOM_PROCESSING_INSTRUCTION_NODE = 7,
    DOM_COMMENT_NODE = 8,
    DOM_DOCUMENT_NODE = 9,
    DOM_DOCUMENT_TYPE_NODE = 10,
    DOM_DOCUMENT_FRAGMENT_NODE = 11,
};

enum DOMDocumentPosition : uint16_t {
    DOM_DOCUMENT_POSITION_DISCONNECTED = 0x01,
    DOM_DOCUMENT_POSITION_PRECEDING = 0x02,
    DOM_DOCUMENT_POSITION_FOLLOWING = 0x04,
    DOM_DOCUMENT_POSITION_CONTAINS = 0x08,
    DOM_DOCUMENT_POSITION_CONTAINED_BY = 0x10,
    DOM_DOCUMENT_POSITION_IMPLEMENTATION_SPECIFIC = 0x20,
};

class DOMNode : public OBObject, public DOMEventTarget {
public:
    ~DOMNode() override;
    // A parse places its nodes together (DOMNodeArena); others come from the heap.
    static void* operator new(size_t size) { return DOMNodeArena::allocate(size); }
    static void operator delete(void* node) noexcept { DOMNodeArena::release(node); }

    DOMNodeType nodeType() const noexcept { return _nodeType; }
    virtual std::string nodeName() const;
    // Null for nodes without a value (elements, documents).
    virtual std::string nodeValue() const { return {}; }
    virtual void setNodeValue(const std::string&) {}
    const std::string& localName() const noexcept { return _localName; }
    const std::string& namespaceURI() const noexcept { return *_namespaceURI; }
    const std::string& prefix() const noexcept { return _prefix; }

    DOMDocument* ownerDocument() const;
    DOMNode* parentNode() const noexcept { return _parent; }
    DOMElement* parentElement() const;
    DOMNode* firstChild() const noexcept { return _children.empty() ? nullptr : _children.front().get(); }
    DOMNode* lastChild() const noexcept { return _children.empty() ? nullptr : _children.back().get(); }
    DOMNode* previousSibling() const noexcept;
    DOMNode* nextSibling() const noexcept;
    bool hasChildNodes() const noexcept { return !_children.empty(); }
    Ref<DOMNodeList> childNodes() const;
    const std::vector<Ref<DOMNode>>& children() const noexcept { return _children; }
    size_t indexInParent() const noexcept { return _index; }
    size_t childCount() const noexcept { return _children.size(); }
    DOMNode* childAt(size_t index) const noexcept { return index < _children.size() ? _children[index].get() : nullptr; }

    // The tree calls; wrong hierarchies raise HIERARCHY_REQUEST_ERR, a missing child NOT_FOUND_ERR.
    DOMNode* appendChild(DOMNode* child);
    DOMNode* insertBefore_refChild(DOMNode* child, DOMNode* refChild);
    Ref<DOMNode> replaceChild_oldChild(DOMNode* newChild, DOMNode* oldChild);
    Ref<DOMNode> removeChild(DOMNode* child);
    Ref<DOMNode> cloneNode(bool deep) const;

    std::string textContent() const;
    void setTextContent(const std::string& text);

    bool contains(const DOMNode* other) const;
    uint16_t compareDocumentPosition(const DOMNode* other) const;
    bool isSameNode(const DOMNode* other) const { return other == this; }

    // Pre-order walks, as loops: the next node after this one within `root`, or null.
    DOMNode* traverseNext(const DOMNode* root = nullptr) const;
    DOMNode* traverseNextSkippingChildren(const DOMNode* root = nullptr) const;
    DOMNode* traversePrevious(const DOMNode* root = nullptr) const;
    // Elements under this node by qualified name ("*": any), or by namespace and local name.
    Ref<DOMNodeList> getElementsByTagName(const std::string& name) const;
    Ref<DOMNodeList> getElementsByTagNameNS_localName(const std::string& namespaceURI, const std::string& localName) const;
    // Selectors level 3; a selector that does not parse raises SYNTAX_ERR.
    Ref<DOMElement> querySelector(const std::string& selectors) const;
    Ref<DOMNodeList> querySelectorAll(const std::string& selectors) const;
    // Every element under this node in document order (not this node itself).
    void forEachDescendantElement(const std::function<bool(DOMElement*)>& visit) const;

    // Events: listeners by type and phase; DOMEventListener objects, native or from script.
    void addEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener, bool useCapture);
    void removeEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener, bool useCapture);
    // False when a listener called preventDefault on a cancelable event.
    bool dispatchEvent(DOMEvent* event);
    // The listeners of one type and phase, in the order they were added (for dispatch).
    std::vector<Ref<OBObject>> listenersFor(const std::string& type, bool capture) const override;
    std::vector<Ref<OBObject>> allListenersFor(const std::string& type) const override;

    // The node's box in its document's layout, which owns it and clears the slot before the box
    // goes (and when the node leaves the document); none without one.
    LayoutBox* layoutBox() const noexcept { return _layoutBox; }
    void setLayoutBox(LayoutBox* box) noexcept { _layoutBox = box; }

    // Dispatched: the accessibility layer reads it by name.
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    DOMNode(DOMNodeType type, DOMDocument* document);
    friend class DOMDocument;
    friend class DOMParsedTreeBuilder;
    // The clone's own state, without children.
    virtual Ref<DOMNode> cloneShallow(DOMDocument* document) const = 0;
    std::string impl_description() const;
    void setNames(std::string localName, std::string_view namespaceURI, std::string prefix);
    void setOwnerDocument(DOMDocument* document);

    DOMNodeType _nodeType;
    std::string _localName;
    // The namespaces the web uses are shared by every node in them; another is the node's own.
    const std::string* _namespaceURI;
    std::unique_ptr<std::string> _ownNamespaceURI;
    std::string _prefix;

private:
    void checkInsertion(DOMNode* child, DOMNode* refChild) const;
    void insertAt(Ref<DOMNode> child, size_t index);
    Ref<DOMNode> detachAt(size_t index);
    void renumberFrom(size_t index);
    void collectText(std::string& out) const;

    DOMNode* _parent = nullptr;
    size_t _index = 0;
    std::vector<Ref<DOMNode>> _children;
    Weak<DOMDocument> _document;
    DOMEventListenerList _listeners;
    LayoutBox* _layoutBox = nullptr;
};
