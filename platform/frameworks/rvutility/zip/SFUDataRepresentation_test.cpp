/*
 * Checks that a file, a memory buffer and a zip entry give the same bytes and the same XML through
 * their shared base class, and that XML saved through libxml2's output callbacks lands in a zip
 * that opens again. The first two tests get their three sources from one helper, which writes the
 * text under a temporary folder, and put each source through the same expectations. Two small
 * helpers reduce a parsed document or a reader to an element name and free it, so tests hand
 * ownership straight to them.
 */
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include "platform/frameworks/rvutility/zip/SFUFileDataRepresentation.h"
#include "platform/frameworks/rvutility/zip/SFUMemoryDataRepresentation.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream+XML.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlsave.h>

#include <cstdlib>
#include <functional>

namespace {

const std::string kBook = "<?xml version=\"1.0\"?><book><title>Cells</title></book>";
// The root's only content is an external entity, so a parser that expanded it would pull in a
// local file.
const std::string kExternal =
    "<?xml version=\"1.0\"?><!DOCTYPE book [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]><book>&secret;</book>";
// Entity b holds four references to a, so expanding &b; would give "haha" four times, 16
// characters.
const std::string kLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"haha\"><!ENTITY b \"&a;&a;&a;&a;\">]><book>&b;</book>";
const std::string kBroken = "<book><title></book>";

// The same bytes as a file, in memory and as an entry of a real zip.
std::vector<Ref<SFUDataRepresentation>> representationsOf(const std::string& text, const std::string& folder) {
    const std::string file = folder + "/doc.xml";
    EXPECT_TRUE(OBData::fromString(text).writeToFile_atomically(file, true));
    auto zip = SFUZipOutputStream::makeWithPath(folder + "/doc.zip");
    zip->beginEntryWithName_isCompressed_uncompressedSize("OPS/doc.xml", true, text.size());
    zip->writeBuffer_size(text.data(), text.size());
    // A zip's central directory sits at its end, so the stream is closed before the archive is
    // opened for reading.
    EXPECT_TRUE(zip->close());
    auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(folder + "/doc.zip", false);
    // The local archive reference ends with this function; the entry holds its own, so it can
    // still be read by the caller.
    return {SFUFileDataRepresentation::makeWithPath(file), SFUMemoryDataRepresentation::makeWithDataNoCopy(OBData::fromString(text)),
            archive->entryWithName("OPS/doc.xml")};
}

// Takes ownership of the document, so the name is copied out before the free. A null document
// gives an empty string.
std::string rootName(xmlDocPtr doc) {
    std::string name = doc ? reinterpret_cast<const char*>(xmlDocGetRootElement(doc)->name) : "";
    if (doc) xmlFreeDoc(doc);
    return name;
}

std::string firstElement(xmlTextReaderPtr reader) {
    if (!reader) return "";
    std::string name;
    // For kBook the first node read is the root element, as libxml2's reader does not report the
    // XML declaration as a node.
    if (xmlTextReaderRead(reader) == 1) name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
    xmlFreeTextReader(reader);
    return name;
}

}  // namespace

TEST(SFUDataRepresentation, AFileMemoryAndAZipEntryReadAlike) {
    OBTemporaryDeviceRoot root;
    for (const auto& rep : representationsOf(kBook, root.path())) {
        ASSERT_TRUE(rep);
        EXPECT_EQ(rep->dataLength(), kBook.size());
        // Starting with two bytes shows that reading appends to what the caller already has
        // instead of replacing it.
        OBData data = OBData::fromString("<<");
        ASSERT_TRUE(rep->readIntoData(&data));
        EXPECT_EQ(data.view(), "<<" + kBook);
        EXPECT_EQ(rootName(rep->xmlDocument()), "book");
        EXPECT_EQ(firstElement(rep->xmlReader()), "book");
    }
    auto missing = SFUFileDataRepresentation::makeWithPath(root.path() + "/none.xml");
    OBData untouched;
    EXPECT_FALSE(missing->readIntoData(&untouched));
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(missing->dataLength(), 0u);
    EXPECT_EQ(missing->xmlReader(), nullptr);
}

TEST(SFUDataRepresentation, ExternalNestedAndBrokenDocumentsAreRefused) {
    OBTemporaryDeviceRoot root;
    for (const std::string& text : {kExternal, kLaughs, kBroken}) {
        // The list of one round is destroyed before the next round writes the same two paths
        // again.
        for (const auto& rep : representationsOf(text, root.path())) {
            EXPECT_EQ(rep->xmlDocument(), nullptr) << text;
            EXPECT_EQ(rep->xmlReader(), nullptr) << text;
        }
    }
}

TEST(SFUDataRepresentation, AZipWrittenThroughTheXMLCallbacksIsAValidZip) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/out.zip";
    auto stream = SFUZipOutputStream::makeWithPath(path);
    xmlDocPtr doc = xmlReadMemory(kBook.data(), int(kBook.size()), nullptr, nullptr, XML_PARSE_NONET);
    for (bool compressed : {false, true}) {
        ASSERT_TRUE(stream->beginUnknownSizeEntryWithName_isCompressed(compressed ? "deflated.xml" : "stored.xml", compressed));
        // The same stream is the context for both entries, so it must still take a second entry
        // after the close callback has run for the first.
        xmlOutputBufferPtr out = xmlOutputBufferCreateIO(SFUZipOutputStreamXMLWrite, SFUZipOutputStreamXMLClose,
                                                         stream.get(), nullptr);
        // xmlSaveFormatFileTo closes the output buffer itself, which runs the close callback, so
        // out must not be used or freed afterwards.
        ASSERT_GT(xmlSaveFormatFileTo(out, doc, "UTF-8", 0), 0);
    }
    xmlFreeDoc(doc);
    ASSERT_TRUE(stream->close());

    auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->allEntryNames(), (std::vector<std::string>{"stored.xml", "deflated.xml"}));
    for (const auto& name : archive->allEntryNames()) EXPECT_EQ(rootName(archive->entryWithName(name)->xmlDocument()), "book");
    // Has the unzip tool test the archive independently of the reader here; the single quotes keep
    // the path one shell word.
    EXPECT_EQ(std::system(("unzip -tqq '" + path + "' >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(SFUZipOutputStreamXMLWrite(nullptr, "x", 1), -1);
}
