#include "platform/web/dom/DOMElement.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMException.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Past the indexed count, look-ups go through the index: the same answers as the plain list,
// through additions, replacements, prefixes changed and removals.
TEST(DOMElement, ManyAttributesAnswerAsFewDo) {
    for (bool html : {true, false}) {
        SCOPED_TRACE(html ? "HTML" : "XML");
        Ref<DOMDocument> doc = DOMDocument::make(OBURL::URLWithString("book://b/c.html"), html ? "text/html" : "application/xhtml+xml", html);
        Ref<DOMElement> e = doc->createElementNS_qualifiedName(std::string(DOMXHTMLNamespace), "p");
        const size_t n = 100000;  // each insertion costs the same: this is quick
        for (size_t i = 0; i < n; ++i) e->setAttribute_value("a" + std::to_string(i), std::to_string(i));
        ASSERT_EQ(e->attributes().size(), n);
        EXPECT_EQ(e->getAttribute("a12345"), "12345");
        EXPECT_EQ(e->getAttribute(html ? "A7" : "a7"), "7");
        EXPECT_EQ(e->hasAttribute("A7"), html);
        e->setAttribute_value("a5", "five");
        EXPECT_EQ(e->getAttribute("a5"), "five");
        EXPECT_EQ(e->attributes().size(), n);
        e->setAttributeNS_qualifiedName_value("urn:x", "x:k", "1");
        e->setAttributeNS_qualifiedName_value("urn:x", "y:k", "2");  // same attribute, new prefix
        EXPECT_FALSE(e->hasAttribute("x:k"));
        EXPECT_EQ(e->getAttribute("y:k"), "2");
        EXPECT_EQ(e->getAttributeNS_localName("urn:x", "k"), "2");
        e->removeAttribute("a0");
        e->removeAttributeNS_localName("urn:x", "k");
        EXPECT_FALSE(e->hasAttribute("a0"));
        EXPECT_FALSE(e->hasAttributeNS_localName("urn:x", "k"));
        EXPECT_EQ(e->getAttribute("a1"), "1");
        EXPECT_EQ(e->attributes().front().localName, "a1");  // document order kept
        EXPECT_EQ(e->attributes().back().localName, std::string("a") + std::to_string(n - 1));
    }
}

}  // namespace
