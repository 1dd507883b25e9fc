/*
 * Drives the counting writer over a real libxml2 text writer and checks its depth and content
 * flag, then the markup produced.
 */
#include "app/import/reader/PFXStreamWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(PFXStreamWriter, CountsItsOwnElementsAndContent) {
    OBData out;
    xmlTextWriterPtr stream = QCXmlStreamWriter::createXmlTextWriterWithContext(&out);
    {
        auto writer = PFXStreamWriter::makeWithTextWriter(stream);
        // Nothing is open yet, so there is no element to end and no start tag to take an
        // attribute.
        EXPECT_FALSE(writer->endElement());
        EXPECT_FALSE(writer->writeAttribute("a", "b"));
        // An empty string is written successfully but does not count as content.
        EXPECT_TRUE(writer->writeString(""));
        EXPECT_FALSE(writer->contentAdded());
        for (const char* name : {"html", "body", "p"}) ASSERT_TRUE(writer->startElement(name));
        EXPECT_TRUE(writer->contentAdded());
        EXPECT_TRUE(writer->writeAnchorTarget("n1"));
        EXPECT_TRUE(writer->endElementsToBase());
        EXPECT_EQ(writer->currentDepth(), 0u);
        EXPECT_FALSE(writer->endElement());
    }
    // Freeing the text writer flushes it, so the output is examined only afterwards.
    xmlFreeTextWriter(stream);
    EXPECT_NE(out.toString().find("<html><body><p><span id=\"n1\"/></p></body></html>"), std::string::npos);
}

}  // namespace
