#pragma once
// An XML document of a book, parsed whole with libxml2 under rules that keep
// hostile books harmless: nothing is fetched from the network, no DTD is
// loaded, a document that declares an external or parameter entity, or an
// entity whose text refers to other entities, is refused, and libxml2's depth
// and size limits stay on. Entities stay references in the tree, so what one
// large entity referenced many times would expand to is bounded: for the
// document as a whole and for each attribute value when it is parsed, and for
// each text the helpers read (which reads as empty past its bound, and the
// reader's check then fails). The node helpers read the tree the parsers walk.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBError;
struct _xmlDoc;
struct _xmlNode;

inline constexpr std::string_view FLEpubBookParserErrorDomain = "FLEpubBookParserErrorDomain";

// Why a book could not be read; the parser's errors carry these codes.
enum FLEpubBookParserError : int64_t {
    FLEpubBookParserErrorMissingFile = 1,        // a file the book needs is absent or unreadable
    FLEpubBookParserErrorMalformedXML = 2,       // not well-formed, or past libxml2's limits
    FLEpubBookParserErrorForbiddenEntity = 3,    // an external, parameter or nested entity
    FLEpubBookParserErrorUnsafePath = 4,         // an href that leaves the book's folder
    FLEpubBookParserErrorSymbolicLink = 5,       // a link inside the book's folder
    FLEpubBookParserErrorInvalidPackage = 6,     // no rootfile, no spine, a spine item the manifest lacks
    FLEpubBookParserErrorProtectedContent = 7,   // encrypted other than by font obfuscation
    FLEpubBookParserErrorTooLarge = 8,           // a file past the size a book's document may have, or a
                                                 // document or text whose entities expand past their bound
    FLEpubBookParserErrorSpecialFile = 9,        // a device, pipe or socket inside the book's folder
};

// An error of FLEpubBookParserErrorDomain naming the file it concerns.
Ref<OBError> FLEpubBookParserMakeError(FLEpubBookParserError code, const std::string& description,
                                       const std::string& path = {});

namespace FLEpubNamespace {
inline constexpr std::string_view OPF = "http://www.idpf.org/2007/opf";
inline constexpr std::string_view DC = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view OPS = "http://www.idpf.org/2007/ops";
inline constexpr std::string_view XHTML = "http://www.w3.org/1999/xhtml";
inline constexpr std::string_view NCX = "http://www.daisy.org/z3986/2005/ncx/";
inline constexpr std::string_view SMIL = "http://www.w3.org/ns/SMIL";
inline constexpr std::string_view Container = "urn:oasis:names:tc:opendocument:xmlns:container";
inline constexpr std::string_view XMLEnc = "http://www.w3.org/2001/04/xmlenc#";
}  // namespace FLEpubNamespace

class FLEpubXMLDocument : public OBObject {
public:
    using Node = _xmlNode;

    // Null with an error of FLEpubBookParserErrorDomain when the bytes are not
    // a well-formed, acceptable document. `name` names it in the error's text,
    // `path` (the file's own path, when it has one) in its file-path key.
    static Ref<FLEpubXMLDocument> makeWithData(const OBData& data, const std::string& name, Ref<OBError>* outError,
                                               const std::string& path = {});
    ~FLEpubXMLDocument() override;

    Node* root() const;
    const std::string& name() const noexcept { return _name; }

    // What a document may expand to, its bytes and every entity reference's text in all.
    static constexpr uint64_t kMaxExpandedSize = uint64_t(64) << 20;
    // What one text read from it may expand to: an element's text, an attribute value.
    static constexpr uint64_t kMaxTextSize = uint64_t(1) << 20;
    // False with an error of FLEpubBookParserErrorTooLarge when a text read
    // from the document passed kMaxTextSize (and so read as empty). Readers ask
    // when they are done with the document.
    bool checkTextReads(Ref<OBError>* outError) const;

    // Node helpers. A namespace of "" matches any namespace.
    static bool isElement(const Node* node, std::string_view localName, std::string_view ns = {});
    static std::string localName(const Node* node);
    static std::string namespaceURI(const Node* node);
    static std::vector<Node*> childElements(const Node* node);
    // The first child element of that name, or null.
    static Node* firstChild(const Node* node, std::string_view localName, std::string_view ns = {});
    // An attribute without a namespace; "" when absent.
    static std::string attribute(const Node* node, std::string_view name);
    static bool hasAttribute(const Node* node, std::string_view name);
    static std::string attribute(const Node* node, std::string_view name, std::string_view ns);
    // The text of the node and everything below it, entity references
    // replaced; empty past kMaxTextSize (see checkTextReads).
    static std::string text(const Node* node);
    // The text with runs of white space made one blank and the ends trimmed.
    static std::string collapsedText(const Node* node);
    // The markup of the node's children, as written.
    static std::string innerXML(const Node* node);
    // The 1-based position of an element among its parent's element children.
    static int64_t elementIndex(const Node* node);
    static Node* parentElement(const Node* node);

    static void obRegister(OBRegistry&);

private:
    FLEpubXMLDocument(_xmlDoc* doc, std::string name);

    _xmlDoc* _doc = nullptr;
    std::string _name;
    mutable bool _textTooLarge = false;  // a text read passed kMaxTextSize
};
