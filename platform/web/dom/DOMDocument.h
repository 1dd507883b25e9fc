#pragma once
// A document: the root of a tree, its URL and type, the factory of its
// nodes, and the hub that tells live ranges, iterators and the layout of
// every mutation.
#include "platform/web/dom/DOMNode.h"
#include <functional>

class DOMCDATASection;
class DOMCharacterData;
class DOMComment;
class DOMDocumentFragment;
class DOMDocumentType;
class DOMElement;
class DOMEvent;
class DOMGeometry;
class DOMNodeIterator;
class DOMNodeList;
class DOMProcessingInstruction;
class DOMRange;
class DOMText;
class DOMTreeObserver;
class OBURL;

class DOMDocument : public DOMNode {
public:
    // An HTML document (from "text/html") folds the case of HTML names; an XML one does not.
    static Ref<DOMDocument> make(Ref<OBURL> url, std::string contentType, bool isHTML);
    ~DOMDocument() override;

    std::string nodeName() const override { return "#document"; }
    const Ref<OBURL>& URL() const noexcept { return _URL; }
    // The first "base" element's href, else the document's URL.
    Ref<OBURL> baseURL() const;
    const std::string& contentType() const noexcept { return _contentType; }
    bool isHTMLDocument() const noexcept { return _isHTML; }
    const std::string& characterSet() const noexcept { return _characterSet; }
    void setCharacterSet(std::string name) { _characterSet = std::move(name); }

    DOMElement* documentElement() const;
    DOMDocumentType* doctype() const;
    DOMElement* body() const;
    DOMElement* head() const;
    std::string title() const;
    DOMElement* getElementById(const std::string& elementId) const;

    // In an HTML document createElement makes an XHTML element with the name in lower case.
    Ref<DOMElement> createElement(const std::string& tagName);
    Ref<DOMElement> createElementNS_qualifiedName(const std::string& namespaceURI, const std::string& qualifiedName);
    // For the parsers: the names are split and valid already.
    Ref<DOMElement> createParsedElement(std::string_view namespaceURI, std::string localName, std::string prefix);
    Ref<DOMText> createTextNode(std::string data);
    Ref<DOMComment> createComment(std::string data);
    Ref<DOMCDATASection> createCDATASection(std::string data);
    Ref<DOMProcessingInstruction> createProcessingInstruction_data(std::string target, std::string data);
    Ref<DOMDocumentFragment> createDocumentFragment();
    Ref<DOMDocumentType> createDocumentType(const std::string& name, const std::string& publicId, const std::string& systemId);
    Ref<DOMRange> createRange();
    Ref<DOMNodeIterator> createNodeIterator_whatToShow_filter_expandEntityReferences(DOMNode* root, uint32_t whatToShow,
                                                                                     OBObject* filter, bool expand);
    // "Event", "Events", "CustomEvent", "UIEvent", "UIEvents", "MouseEvent", "MouseEvents";
    // any other type raises NOT_SUPPORTED_ERR.
    Ref<DOMEvent> createEvent(const std::string& eventType);

    // Style sources for the cascade, in document order: "style" elements and
    // "link" elements with rel "stylesheet".
    std::vector<DOMElement*> styleSources() const;

    // Mutations reach every observer (ranges, iterators, engine 2's layout).
    void addTreeObserver(DOMTreeObserver* observer);
    void removeTreeObserver(DOMTreeObserver* observer);
    void notifyWillRemove(DOMNode* node);
    void notifyInserted(DOMNode* node);
    void notifyCharacterDataReplaced(DOMCharacterData* node, uint64_t offset, uint64_t removed, uint64_t inserted);
    void notifyTextSplit(DOMText* original, DOMText* created, uint64_t offset);
    void notifyAttributeChanged(DOMElement* element, const std::string& qualifiedName);

    // The frame that shows the document follows activated links through this.
    using LinkHandler = std::function<void(DOMElement* link, const std::string& url, const std::string& target, DOMEvent* event)>;
    void setLinkHandler(LinkHandler handler) { _linkHandler = std::move(handler); }
    void linkActivated(DOMElement* link, const std::string& url, const std::string& target, DOMEvent* event);

    // Geometry comes from engine 2; without it every answer is none.
    DOMGeometry* geometry() const;
    void setGeometry(Ref<OBObject> geometry);

    // The window the document is shown in, as the event path's last stop (set by the bindings).
    OBObject* defaultView() const { return _defaultView.lock().get(); }
    void setDefaultView(OBObject* view) { _defaultView = view; }

    static void obRegister(OBRegistry&);

    // The class of HTML elements of a name, for libraries above this one (media elements): set while
    // the libraries register, before any document is made.
    using ElementMaker = Ref<DOMElement> (*)(DOMDocument*, std::string_view ns, std::string local, std::string prefix);
    static void registerHTMLElementMaker(std::string localName, ElementMaker maker);

private:
    DOMDocument(Ref<OBURL> url, std::string contentType, bool isHTML);
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
    template <class F>
    void eachObserver(F&& f);
    // The class of an element by its namespace and name.
    template <class T>
    static Ref<DOMElement> makeElement(DOMDocument* doc, std::string_view ns, std::string local, std::string prefix) {
        return adopt(new T(doc, ns, std::move(local), std::move(prefix)));
    }

    Ref<OBURL> _URL;
    std::string _contentType;
    std::string _characterSet = "UTF-8";
    bool _isHTML;
    std::vector<DOMTreeObserver*> _observers;
    LinkHandler _linkHandler;
    Ref<OBObject> _geometry;
    Weak<OBObject> _defaultView;
};
