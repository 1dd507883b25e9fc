#pragma once
// Turns a document's bytes into our DOM: XML (XHTML, SVG, other XML) with
// libxml2 — no DTD, no network, external entities refused, libxml2's entity
// limits on — and "text/html" with gumbo, whose HTML5 tree building keeps SVG
// and MathML namespaces, "viewBox"'s case, implied "tbody" and foster
// parenting. Ill-formed XHTML (some real chapters are) is parsed again as
// HTML, and logged. Outside documents are bounded: in size, in nesting and in
// the nodes entities may expand to; past a bound the build fails with an error.
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include <string>
#include <string_view>

class DOMDocument;
class DOMElement;
struct DOMAttribute;
class OBError;
class OBURL;

inline constexpr std::string_view DOMDocumentBuilderErrorDomain = "DOMDocumentBuilderErrorDomain";
enum DOMDocumentBuilderError : int64_t {
    DOMDocumentBuilderErrorTooLarge = 1,
    DOMDocumentBuilderErrorTooDeep = 2,
    DOMDocumentBuilderErrorTooManyNodes = 3,
    DOMDocumentBuilderErrorNotWellFormed = 4,
    DOMDocumentBuilderErrorExternalEntity = 5,
    DOMDocumentBuilderErrorTooManyAttributes = 6,
};

class DOMDocumentBuilder {
public:
    static constexpr size_t kMaximumDocumentSize = size_t(64) * 1024 * 1024;
    static constexpr size_t kMaximumDepth = 512;
    static constexpr size_t kMaximumNodes = size_t(1024) * 1024;
    // Nodes that entity references may add in all: a small document cannot expand into a huge one.
    static constexpr size_t kMaximumEntityNodes = 64 * 1024;
    // Bytes entities may expand to: a document in all (its own bytes with each reference's
    // replacement), and any one attribute value.
    static constexpr size_t kMaximumExpandedBytes = kMaximumDocumentSize;
    static constexpr size_t kMaximumExpandedAttributeBytes = size_t(1) << 20;
    // Attributes on one element (the parsers check each new one against all before it).
    static constexpr size_t kMaximumAttributes = 4096;

    // By MIME type: "text/html" as HTML, XML types ("…/xml", "…+xml") as XML; others as HTML.
    // HTML is decoded from its encoding (`DOMCharset`: a byte order mark, the transport's
    // encoding given here, the page's own declaration, else UTF-8); XML declares its own.
    static Ref<DOMDocument> documentWithData(const OBData& data, const std::string& MIMEType, Ref<OBURL> url,
                                             Ref<OBError>* outError, const std::string& textEncodingName = {});
    static Ref<DOMDocument> documentWithHTML(std::string_view html, Ref<OBURL> url, Ref<OBError>* outError,
                                             const std::string& textEncodingName = {});
    static Ref<DOMDocument> documentWithXML(std::string_view xml, const std::string& MIMEType, Ref<OBURL> url,
                                            Ref<OBError>* outError);
    static bool isXMLType(std::string_view MIMEType);
    // The parsers' attributes go in as read: valid already, and no one hears of them yet.
    static void addParsedAttribute(DOMElement* element, DOMAttribute attribute);
    static void reserveParsedAttributes(DOMElement* element, size_t count);


private:
    DOMDocumentBuilder() = delete;
};
