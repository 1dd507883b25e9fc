/*
 * Exercises the stream writers, the enum map, the node lookup helpers and the whitespace splitter.
 * The writer test builds one document in memory and compares its whole text, so a change in
 * prefixes, escaping or attribute order shows up there. The lookup tests parse small literals and
 * free each document at the end.
 */
#include "app/import/reader/QCXmlStreamWriter.h"

#include "app/import/reader/CXCommon.h"
#include "app/import/reader/OBString+QCXmlString.h"
#include "app/import/reader/QCXmlEnumMap.h"
#include "app/import/reader/QCXmlPrefixStreamWriter.h"
#include "platform/core/OBException.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

namespace {

std::string text(const OBData& data) { return std::string(reinterpret_cast<const char*>(data.bytes()), data.length()); }

// The third name has 28 characters, which takes it through the hash's long-name branch. The entry
// with a null name ends the table, and its 0 is not a mapping.
const QCXmlEnumDescription kAlign[] = {{0, "left"}, {1, "center"}, {2, "a-rather-long-alignment-name"}, {0, nullptr}};

}  // namespace

TEST(QCXmlStreamWriter, RefusesWhatNoOpenElementTakesAndWritesPrefixedElements) {
    OBData data;
    xmlTextWriterPtr stream = QCXmlStreamWriter::createXmlTextWriterWithContext(&data);
    ASSERT_TRUE(stream);
    {
        // The wrapper lives in an inner block so that it is gone before the stream it borrows is
        // freed.
        auto writer = QCXmlPrefixStreamWriter::makeWithTextWriter(stream);
        EXPECT_FALSE(writer->endElement());
        // The qualified call picks the base overload, which adds no prefix.
        EXPECT_FALSE(writer->QCXmlStreamWriter::writeAttribute("a", std::optional<std::string>("b")));
        // Refused calls leave the flag unset.
        EXPECT_FALSE(writer->contentAdded());
        EXPECT_TRUE(writer->QCXmlStreamWriter::startElement("doc"));
        // Written while the start tag of "doc" is still open, so that the "w" prefix used below is
        // declared.
        EXPECT_TRUE(writer->writeNamespace("w", "urn:w"));
        writer->pushStateWithSharedPrefix("w");
        // No content means no attribute, hence <w:e/> in the expected text.
        EXPECT_TRUE(writer->writeOneAttributeElementWithName("e", "x", std::nullopt));
        EXPECT_TRUE(writer->writeValAttributeOnlyElementWithName("v", std::optional<std::string>("3")));
        writer->popState();
        // The counter is global; resetting it makes the id "b1" whatever ran earlier.
        QCXmlStreamWriter::resetElementIds();
        EXPECT_TRUE(writer->startElement("p"));
        EXPECT_TRUE(writer->writeElementId(std::nullopt));
        EXPECT_TRUE(writer->writeAttributeEnum("align", 1, QCXmlEnumMap::makeWithDescriptions(kAlign).get()));
        EXPECT_TRUE(writer->QCXmlStreamWriter::writeAttribute("n", 2.5));
        EXPECT_TRUE(writer->writeString("a&b"));
        // Closes "p" and then "doc", taking the depth from 2 to 0, so the next end is refused.
        EXPECT_TRUE(writer->endElementsToBase());
        EXPECT_FALSE(writer->endElement());
    }
    // The text is compared only after this call, which flushes what libxml2 still buffers.
    EXPECT_TRUE(QCXmlStreamWriter::cleanUpXmlTextWriter(stream));
    EXPECT_EQ(text(data), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<doc xmlns:w=\"urn:w\"><w:e/><w:v w:val=\"3\"/><p id=\"b1\" align=\"center\" n=\"2.5\">a&amp;b</p></doc>\n");
}

TEST(QCXmlEnumMap, MapsKnownValuesAndRaisesOnOthers) {
    const char* xml = "<r a='center' b='wrong'/>";
    xmlDocPtr doc = xmlReadMemory(xml, int(strlen(xml)), nullptr, nullptr, XML_PARSE_NONET);
    auto map = QCXmlEnumMap::makeWithDescriptions(kAlign);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    EXPECT_EQ(map->readFromNode_ns_name(root, nullptr, "a"), 1);
    // The fallback 7 is not a value in the table, so it can only have come from the argument.
    EXPECT_EQ(map->readFromNode_ns_name_def(root, nullptr, "missing", 7), 7);
    EXPECT_EQ(map->valueForName("a-rather-long-alignment-name"), 2);
    try {
        map->readFromNode_ns_name(root, nullptr, "b");
        // Reached only if the unknown value did not raise.
        ADD_FAILURE() << "no exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), "QCXmlException");
        EXPECT_EQ(e.reason(), "Attribute \"b\" has bad value: wrong");
    }
    EXPECT_THROW(map->readFromNode_ns_name(root, nullptr, "missing"), OBException);
    xmlFreeDoc(doc);
}

TEST(CXCommon, WalksByNameNamespaceAndFirstAttribute) {
    const char* xml = "<a:r xmlns:a='urn:x'><b:c xmlns:b='urn:x' k='1' k2='z'/><a:c k='2'/><c k='2'/></a:r>";
    xmlDocPtr doc = xmlReadMemory(xml, int(strlen(xml)), nullptr, nullptr, XML_PARSE_NONET);
    xmlNodePtr root = CXDocumentRootElement(doc);
    auto ns = CXNamespace::makeUnsupportedNsWithUri("urn:x");
    xmlNodePtr first = CXFirstChildNamed(root, ns.get(), "c");
    // Matching goes by URI: "b" and "a" are both bound to urn:x, so the "b:c" element is found.
    ASSERT_TRUE(first);  // another prefix, the same URI
    EXPECT_EQ(qc_stringFromXmlNode(first, nullptr, "k"), "1");
    // The first "c" has k='1' and is passed over, which leaves its next sibling of that name.
    xmlNodePtr second = CXFirstChildNamedWithAttributeValue(root, ns.get(), "c", "k", "2");
    EXPECT_EQ(second, CXNextSiblingNamed(first, ns.get(), "c"));
    xmlNodePtr plain = CXFirstChildNamed(root, CXCommon::unqualifiedNamespace(), "c");
    ASSERT_TRUE(plain);
    // The document declares no default namespace, so the unprefixed "c" belongs to none.
    EXPECT_EQ(plain->ns, nullptr);
    std::string value;
    EXPECT_TRUE(CXGetAttributeString(first, CXCommon::unqualifiedNamespace(), "k2", &value));
    EXPECT_EQ(value, "z");
    // An unprefixed attribute has no namespace, even on an element that has one.
    EXPECT_FALSE(CXGetAttributeString(first, ns.get(), "k2", &value));
    xmlFreeDoc(doc);
}

TEST(QCStringAdditions, SplitsAtRunsOfWhitespace) {
    using V = std::vector<std::string>;
    // A run of spaces separates once, and runs at the ends leave an empty component there.
    EXPECT_EQ(qc_componentsSeparatedByWhitespace(" a  b "), (V{"", "a", "b", ""}));
    EXPECT_EQ(qc_componentsSeparatedByWhitespace(""), (V{""}));
    // A space, a tab and a space form one run, with an empty component on either side.
    EXPECT_EQ(qc_componentsSeparatedByWhitespace(" \t "), (V{"", ""}));
    EXPECT_EQ(qc_stringWithXmlString(nullptr), std::nullopt);
}
