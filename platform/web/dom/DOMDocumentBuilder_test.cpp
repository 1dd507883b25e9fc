/*
 * Feeds literal and generated documents to DOMDocumentBuilder and checks either the tree that
 * comes back or the error that comes back in its place. A refused document shows as a null result
 * with the error filled in, and tests of one particular bound also check its code. Generated
 * inputs are sized against the builder's constants, so changing a limit can move a case to the
 * other side of it. Most tests go through one helper that gives no transport encoding; the table
 * of encodings calls documentWithData itself for that reason. The tests share no state and can run
 * in any order.
 */
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMSVGElement.h"
#include "platform/web/dom/DOMText.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// With `error` left null the caller learns of a failure from the null result alone, so callers
// test the returned document before using it.
Ref<DOMDocument> parse(const std::string& text, const std::string& type, Ref<OBError>* error = nullptr) {
    return DOMDocumentBuilder::documentWithData(OBData::fromString(text), type, OBURL::URLWithString("book://b/OPS/c.xhtml"), error);
}

}  // namespace

TEST(DOMDocumentBuilder, XHTMLKeepsNamespacesAttributesAndNodeTypes) {
    auto doc = parse("<?xml version='1.0'?><?xml-stylesheet href='a.css'?><!DOCTYPE html>"
                     "<html xmlns='http://www.w3.org/1999/xhtml' xmlns:epub='http://www.idpf.org/2007/ops'>"
                     "<body><p epub:type='footnote' id='n1'>A <![CDATA[b<c]]><!--note--></p>"
                     "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><g><rect/></g></svg></body></html>",
                     "application/xhtml+xml");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->isHTMLDocument());
    DOMElement* p = doc->getElementById("n1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getAttributeNS_localName("http://www.idpf.org/2007/ops", "type"), "footnote");
    EXPECT_EQ(p->tagName(), "p");
    // The comment node adds nothing to the text: "A " and the CDATA's "b<c" join to "A b<c". The
    // next two checks rely on the same child order: text at 0, CDATA at 1, comment at 2.
    EXPECT_EQ(p->textContent(), "A b<c");
    EXPECT_EQ(p->childAt(1)->nodeType(), DOM_CDATA_SECTION_NODE);
    EXPECT_EQ(p->childAt(2)->nodeType(), DOM_COMMENT_NODE);
    // The XML declaration is not a node, so the stylesheet instruction after it comes first in the
    // document.
    EXPECT_EQ(doc->firstChild()->nodeType(), DOM_PROCESSING_INSTRUCTION_NODE);
    EXPECT_EQ(doc->doctype()->name(), "html");
    auto rects = doc->getElementsByTagNameNS_localName(std::string(DOMSVGNamespace), "rect");
    ASSERT_EQ(rects->length(), 1u);
    // The namespace lookup alone would pass with a plain element; the cast also proves that the
    // builder made the SVG class, which ownerSVGElement below needs.
    auto* rect = dynamic_cast<DOMSVGElement*>(rects->item(0));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->ownerSVGElement()->getAttribute("viewBox"), "0 0 10 10");
    // The xhtml and epub namespaces are declared on the root, so the paragraph's own markup
    // repeats neither declaration, while the "epub" prefix and the attribute order stay as
    // written.
    EXPECT_EQ(p->outerHTML(), "<p epub:type=\"footnote\" id=\"n1\">A <![CDATA[b<c]]><!--note--></p>");
}

TEST(DOMDocumentBuilder, HTMLKeepsForeignNamespacesTbodyAndFosterParenting) {
    auto doc = parse("<!DOCTYPE html><title>T</title><table><tr><td>1</td></tr>lost<div>x</div></table>"
                     "<svg viewBox='0 0 5 5'><foreignObject/></svg><math><mi>x</mi></math>",
                     "text/html");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isHTMLDocument());
    EXPECT_EQ(doc->title(), "T");
    DOMElement* body = doc->body();
    ASSERT_TRUE(body);
    // The source has no tbody tag, so the one found is the implied one. The upper-case query also
    // shows that names match without regard to case in an HTML document.
    EXPECT_EQ(body->getElementsByTagName("TBODY")->length(), 1u);
    // Foster parenting puts the stray text and the div before the table.
    EXPECT_EQ(body->firstChild()->nodeValue(), "lost");
    // localName stays lower case in an HTML document; tagName, checked on the body at the end, is
    // upper case.
    EXPECT_EQ(static_cast<DOMElement*>(body->childAt(1))->localName(), "div");
    auto svg = doc->getElementsByTagNameNS_localName(std::string(DOMSVGNamespace), "svg");
    ASSERT_EQ(svg->length(), 1u);
    // HTML tokenizing lowers attribute names, so finding "viewBox" in this case shows that the
    // tree building restored it. The same goes for the element name "foreignObject" below.
    EXPECT_EQ(static_cast<DOMElement*>(svg->item(0))->getAttribute("viewBox"), "0 0 5 5");
    EXPECT_EQ(doc->getElementsByTagNameNS_localName(std::string(DOMSVGNamespace), "foreignObject")->length(), 1u);
    EXPECT_EQ(doc->getElementsByTagNameNS_localName(std::string(DOMMathMLNamespace), "mi")->length(), 1u);
    EXPECT_EQ(body->tagName(), "BODY");
}

TEST(DOMDocumentBuilder, IllFormedXHTMLIsReadAsHTMLAndLogged) {
    // The capture has to exist before the parse, since the message is logged while the builder
    // runs.
    OBLogCapture capture;
    // Three things here break XML: an unclosed br, an nbsp entity that nothing declares, and a b
    // still open when its p ends. HTML accepts them all.
    auto doc = parse("<html xmlns='http://www.w3.org/1999/xhtml'><body><p>one<br>two &nbsp; <b>three</p></body></html>",
                     "application/xhtml+xml");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isHTMLDocument());
    EXPECT_EQ(doc->body()->getElementsByTagName("br")->length(), 1u);
    ASSERT_FALSE(capture.records().empty());
    EXPECT_NE(capture.records()[0].message.find("Ill-formed XHTML"), std::string::npos);
}

TEST(DOMDocumentBuilder, HostileDocumentsFailCleanly) {
    // Neither string closes a tag. At 100000 levels both are far past kMaximumDepth (512), and the
    // XHTML case must fail even though that type can be read again as HTML.
    std::string deepXML, deepHTML;
    for (int i = 0; i < 100000; ++i) deepXML += "<d>", deepHTML += "<div>";
    std::string laughs = "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY a 'aaaaaaaaaa'>";
    // Each entity is ten references to the one before it. "a" is 10 bytes, "b" 100, and nine steps
    // on "j" would be 10,000,000,000 bytes, from a source of well under a kilobyte.
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string refs;
        for (int k = 0; k < 10; ++k) refs += std::string("&") + char(c - 1) + ";";
        laughs += std::string("<!ENTITY ") + c + " '" + refs + "'>";
    }
    laughs += "]><l>&j;</l>";
    struct Case { std::string text; std::string type; };
    const Case cases[] = {
        {deepXML, "application/xhtml+xml"},
        {deepXML, "image/svg+xml"},
        {deepHTML, "text/html"},
        {laughs, "application/xml"},
        {"<?xml version='1.0'?><!DOCTYPE x [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><x>&e;</x>", "application/xml"},
        {std::string(DOMDocumentBuilder::kMaximumDocumentSize + 1, ' '), "text/html"},
        {"<unclosed>", "image/svg+xml"},
    };
    // Only a null result and a described error are asked for, not a code, because some inputs
    // break more than one rule: the deep XML is also unclosed.
    for (const Case& c : cases) {
        OBLogCapture quiet;
        Ref<OBError> error;
        EXPECT_FALSE(parse(c.text, c.type, &error)) << c.type;
        ASSERT_TRUE(error) << c.type;
        EXPECT_FALSE(error->localizedDescription().empty());
    }
}

// Valid HTML whose ends are implied stays flat, whatever its length: paragraphs, list items,
// rows and cells, definitions, options, and tags that are only text inside attribute values.
TEST(DOMDocumentBuilder, FlatHTMLWithImpliedEndsIsRead) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case { std::string body; const char* tag; size_t count; };
    // Each repeated case has 3000 items, well over kMaximumDepth (512). If a new "<p>" were
    // counted as nested in the last one instead of ending it, the build would fail as too deep.
    // The anchors and the script hold tag-like text that must not count as nesting either.
    const Case cases[] = {
        {repeat("<p>text ", 3000), "p", 3000},
        {"<ul>" + repeat("<li>item", 3000) + "</ul>", "li", 3000},
        {"<ol>" + repeat("<li><p>item<div>more</div>", 3000) + "</ol>", "li", 3000},
        {"<table>" + repeat("<tr><td>a<td>b", 3000) + "</table>", "tr", 3000},
        {"<table><tbody>" + repeat("<tr><th>a<td>b", 3000) + "</tbody></table>", "td", 3000},
        {"<dl>" + repeat("<dt>term<dd>definition", 3000) + "</dl>", "dd", 3000},
        {"<select>" + repeat("<option>choice", 3000) + "</select>", "option", 3000},
        {repeat("<a title='<div><div><div>' href=\"<span>\">link</a>", 3000), "a", 3000},
        {repeat("<h2>one<h3>two", 3000), "h3", 3000},
        {"<script>var s = '" + repeat("<div>", 3000) + "';</script>", "script", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        Ref<OBError> error;
        auto doc = parse("<!DOCTYPE html><html><body>" + c.body + "</body></html>", "text/html", &error);
        ASSERT_TRUE(doc) << (error ? error->localizedDescription() : "");
        // An exact count catches items that were dropped as well as items made twice; the script
        // case expects 1 because its "<div>" strings are text.
        EXPECT_EQ(doc->getElementsByTagName(c.tag)->length(), c.count);
    }
}

TEST(DOMDocumentBuilder, NestingThatHTMLKeepsIsStillRefusedBeforeItIsBuilt) {
    std::string selfClosed, formatting;
    // HTML ignores the slash in "<div/>", so each one opens a level, and a "<b>" is not ended by
    // the next "<b>". Both strings therefore nest 100000 deep, unlike the implied ends in the test
    // above.
    for (int i = 0; i < 100000; ++i) selfClosed += "<div/>", formatting += "<b>";
    for (const std::string& text : {selfClosed, formatting}) {
        Ref<OBError> error;
        EXPECT_FALSE(parse(text, "text/html", &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), DOMDocumentBuilderErrorTooDeep);
    }
}

TEST(DOMDocumentBuilder, EntityExpansionIsBoundedByBytes) {
    // The size is chosen so that bytes run out first. 1200 references make 72,000,000 bytes, over
    // the 67,108,864 allowed, yet far fewer nodes than kMaximumEntityNodes (65,536). In an
    // attribute, 17 references (1,020,000) would fit under 1,048,576 and 20 do not.
    const std::string entity(60000, 'e');
    auto document = [&](const std::string& body) {
        return "<?xml version='1.0'?><!DOCTYPE html [<!ENTITY big '" + entity + "'><!ENTITY nb '&#160;'>]>"
               "<html xmlns='http://www.w3.org/1999/xhtml'><body>" + body + "</body></html>";
    };
    std::string manyInText, manyInAttribute;
    for (int i = 0; i < 1200; ++i) manyInText += "<p>&big;</p>";  // 72 MB expanded, from 15 KB
    for (int i = 0; i < 20; ++i) manyInAttribute += "&big;";      // 1.2 MB in one value
    for (const std::string& body : {manyInText, "<p title='" + manyInAttribute + "'>x</p>"}) {
        Ref<OBError> error;
        // The type is XHTML, so this also checks that passing a bound ends the build and does not
        // lead to a second reading as HTML.
        EXPECT_FALSE(parse(document(body), "application/xhtml+xml", &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), DOMDocumentBuilderErrorTooLarge);
    }
    // Entities used as books use them still expand, in text and in attributes.
    auto doc = parse(document("<p id='a' title='x&nb;&big;'>&big;&nb;&amp;</p>"), "application/xhtml+xml");
    ASSERT_TRUE(doc);
    DOMElement* p = doc->getElementById("a");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->textContent(), entity + "\u00A0&");
    EXPECT_EQ(p->getAttribute("title"), "x\u00A0" + entity);
}

TEST(DOMDocumentBuilder, ElementsWithHundredsOfThousandsOfAttributesAreRefused) {
    std::string attributes;
    // The names are all different, a0 to a199999, because a repeated attribute would make the XML
    // case ill-formed and hide the limit being tested.
    for (int i = 0; i < 200000; ++i) attributes += " a" + std::to_string(i) + "='v'";
    for (const auto& [text, type] : {std::pair{"<p" + attributes + ">x</p>", "text/html"},
                                     std::pair{"<x xmlns='urn:x'" + attributes + "/>", "application/xml"}}) {
        Ref<OBError> error;
        EXPECT_FALSE(parse(text, type, &error)) << type;
        ASSERT_TRUE(error) << type;
        EXPECT_EQ(error->code(), DOMDocumentBuilderErrorTooManyAttributes) << type;
    }
    // Hundreds are an element's own.
    std::string some;
    for (int i = 0; i < 500; ++i) some += " data-a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    auto doc = parse("<p id='p'" + some + ">x</p>", "text/html");
    ASSERT_TRUE(doc);
    // The last attribute is read back, so a list cut short would show. With the id there are 501,
    // under the 4096 allowed.
    EXPECT_EQ(doc->getElementById("p")->getAttribute("data-a499"), "499");
}

// Pages in the encodings books declare read as their authors wrote them.
TEST(DOMDocumentBuilder, HTMLIsDecodedFromTheEncodingItDeclares) {
    // Widens ASCII only: "<" (3C) becomes 00 3C in big-endian order and 3C 00 in little-endian.
    // The pairs are built as std::string from a character list because a C string would stop at
    // the zero byte.
    auto utf16 = [](const std::string& ascii, bool bigEndian, bool mark) {
        std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    // Each hex escape must be followed by a character that is not a hex digit, as here, or the
    // compiler would read it as part of the escape.
    const std::string latin = "<p id='t'>caf\xE9 \x93quoted\x94</p>";  // é and curly quotes in Windows-1252
    struct Case {
        std::string bytes, type, transport;
        const char* text;
        const char* charset;
    };
    // The rows fix the order of precedence: a byte order mark beats the page's meta, and so does
    // the transport's encoding. A meta inside a comment is skipped, UTF-16 is recognized even
    // without a mark, and a page that claims utf-16 in plain ASCII bytes is read as UTF-8.
    // ISO-8859-1 is reported as windows-1252, which is what gives 93 and 94 their curly quotes.
    const Case cases[] = {
        {"<!DOCTYPE html><html><head><meta charset='ISO-8859-1'></head><body>" + latin, "text/html", "", "caf\u00E9 \u201Cquoted\u201D", "windows-1252"},
        {"<html><head><!-- <meta charset=utf-8> --><meta http-equiv='Content-Type' content='text/html; charset=windows-1252'/></head><body>" + latin,
         "text/html", "", "caf\u00E9 \u201Cquoted\u201D", "windows-1252"},
        {"<?xml version='1.0' encoding='iso-8859-1'?><html><body>" + latin, "text/html", "", "caf\u00E9 \u201Cquoted\u201D", "windows-1252"},
        {"<html><head><meta charset='utf-8'></head><body>" + latin, "text/html", "Windows-1252", "caf\u00E9 \u201Cquoted\u201D", "windows-1252"},
        {utf16("<html><body><p id='t'>utf sixteen</p>", false, true), "text/html", "", "utf sixteen", "UTF-16LE"},
        {utf16("<html><body><p id='t'>big end</p>", true, false), "text/html", "", "big end", "UTF-16BE"},
        {"<meta charset='utf-16'><p id='t'>ascii \xC3\xA9</p>", "text/html", "", "ascii \u00E9", "UTF-8"},
        {"\xEF\xBB\xBF<meta charset='windows-1252'><p id='t'>marked \xC3\xA9</p>", "text/html", "", "marked \u00E9", "UTF-8"},
        {"<p id='t'>plain \xC3\xA9</p>", "text/html", "", "plain \u00E9", "UTF-8"},
        // Ill-formed XHTML read again as HTML keeps its declared encoding.
        {"<?xml version='1.0' encoding='windows-1252'?><html xmlns='http://www.w3.org/1999/xhtml'><body>" + latin + "<br></body></html>",
         "application/xhtml+xml", "", "caf\u00E9 \u201Cquoted\u201D", "windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset + std::string(" ") + c.text);
        OBLogCapture quiet;
        Ref<OBError> error;
        auto doc = DOMDocumentBuilder::documentWithData(OBData::fromString(c.bytes), c.type, OBURL::URLWithString("book://b/c.html"),
                                                        &error, c.transport);
        ASSERT_TRUE(doc) << (error ? error->localizedDescription() : "");
        ASSERT_TRUE(doc->getElementById("t"));
        EXPECT_EQ(doc->getElementById("t")->textContent(), c.text);
        EXPECT_EQ(doc->characterSet(), c.charset);
    }
    // Well-formed XHTML declares its own, and libxml2 reads it.
    auto xhtml = parse("<?xml version='1.0' encoding='windows-1252'?><html xmlns='http://www.w3.org/1999/xhtml'><body>" + latin +
                       "</body></html>", "application/xhtml+xml");
    ASSERT_TRUE(xhtml);
    EXPECT_EQ(xhtml->getElementById("t")->textContent(), "caf\u00E9 \u201Cquoted\u201D");
}

// An internal entity's content stands in its place as the parser reads it: its elements are in
// the namespace in scope there, and its text stays a node of its own beside the text around it.
TEST(DOMDocumentBuilder, EntityContentTakesTheNamespaceInScopeAndKeepsItsOwnTextNodes) {
    // "note" refers to "f" before "f" is declared; this works because a general entity inside an
    // entity's value is expanded where it is used, not where it is declared.
    auto doc = parse("<?xml version='1.0'?><!DOCTYPE html [<!ENTITY note '<b>n &f;</b>.'><!ENTITY f 'F'>]>"
                     "<html xmlns='http://www.w3.org/1999/xhtml'><body><p id='p'>a &note; &f;&f;</p></body></html>",
                     "application/xhtml+xml");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->isHTMLDocument());
    DOMElement* p = doc->getElementById("p");
    ASSERT_TRUE(p);
    auto* b = dynamic_cast<DOMElement*>(p->childAt(1));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->namespaceURI(), DOMXHTMLNamespace);
    // The namespace comes from the scope around the reference and must not turn up as an xmlns
    // attribute on the element.
    EXPECT_TRUE(b->attributes().empty());
    EXPECT_EQ(b->textContent(), "n F");
    std::vector<std::string> texts;
    for (DOMNode* n = p->firstChild(); n; n = n->nextSibling())
        if (n->nodeType() == DOM_TEXT_NODE) texts.push_back(n->nodeValue());
    // Traced through the paragraph: "a " is literal, "." ends the note after its b element, " " is
    // literal, and each &f; gives its own "F". Adjacent texts are not merged, though the markup
    // below reads as if they were.
    EXPECT_EQ(texts, (std::vector<std::string>{"a ", ".", " ", "F", "F"}));
    EXPECT_EQ(p->innerHTML(), "a <b>n F</b>. FF");
}

// A parse places its nodes together; a node kept after its document is gone stays whole, and
// can go into another document beside nodes made there.
TEST(DOMDocumentBuilder, ParsedNodesOutliveTheirDocument) {
    // Declared outside the block so that it outlives `doc`, whose Ref is released at the closing
    // brace.
    Ref<DOMElement> kept;
    {
        auto doc = parse("<html xmlns='http://www.w3.org/1999/xhtml'><body><p id='k' class='c'>kept <i>text</i></p>"
                         "<p>other</p></body></html>",
                         "application/xhtml+xml");
        ASSERT_TRUE(doc);
        kept = doc->getElementById("k");
        ASSERT_TRUE(kept);
        // The element is taken out while its document is still alive, and `kept` already holds a
        // reference, so leaving the tree cannot destroy it.
        kept->parentNode()->removeChild(kept.get());
    }
    EXPECT_EQ(kept->getAttribute("class"), "c");
    EXPECT_EQ(kept->outerHTML(), "<p id=\"k\" class=\"c\">kept <i>text</i></p>");
    auto other = parse("<r/>", "application/xml");
    ASSERT_TRUE(other);
    // No import step comes first: appending is enough to move the node, and the ownerDocument
    // check at the end confirms that it now belongs to `other`.
    other->documentElement()->appendChild(kept.get());
    other->documentElement()->appendChild(other->createTextNode("made here").get());
    EXPECT_EQ(other->documentElement()->textContent(), "kept textmade here");
    EXPECT_EQ(kept->ownerDocument(), other.get());
}
