/*
 * Covers the two readers that take outside content: property-list bytes into a dictionary, and a
 * file URL into its bytes. The list tests write a value out and read it back, then feed in damaged
 * or wrongly typed input and check which failures are reported and which stay quiet.
 */
#include "OBDictionary+HXAdditions.h"

#include "app/textbook/model/additions/OBData+HXAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

OBData plist(const OBValue& value, OBPropertyListFormat format) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, format, 0, nullptr).value();
}

}  // namespace

TEST(OBDictionary_HXAdditions, OnlyADictionaryIsAnswered) {
    const OBValue dictionary(OBDictionary{{"book-info-title", OBValue(std::string("Biology"))}});
    for (OBPropertyListFormat format : {OBPropertyListXMLFormat_v1_0, OBPropertyListBinaryFormat_v1_0}) {
        std::optional<OBDictionary> read = dictionaryWithContentsOfPlistData(plist(dictionary, format));
        ASSERT_TRUE(read);
        EXPECT_EQ((*read)["book-info-title"].string(), "Biology");
    }
    // Starts ahead of the malformed inputs, so the later check for no reports covers all three of
    // them.
    OBAssertionCapture capture;
    EXPECT_FALSE(dictionaryWithContentsOfPlistData(OBData::fromString("garbage, not a property list")));
    EXPECT_FALSE(dictionaryWithContentsOfPlistData(OBData()));
    // Binary lists whose offsets point past the bytes are refused by the reader, never followed.
    OBData truncated = plist(dictionary, OBPropertyListBinaryFormat_v1_0);
    // A binary list ends in a 32-byte trailer that locates its tables. With 9 bytes cut off, the
    // reader takes shifted bytes for that trailer.
    EXPECT_FALSE(dictionaryWithContentsOfPlistData(truncated.subdata(0, truncated.length() - 9)));
    EXPECT_TRUE(capture.reports().empty());
    // A well-formed array is the one refusal here that has to be reported.
    EXPECT_FALSE(dictionaryWithContentsOfPlistData(plist(OBValue(OBArray{OBValue(int64_t(1))}), OBPropertyListXMLFormat_v1_0)));
    EXPECT_TRUE(capture.contains("invalid nil value for 'plistDict'"));
}

TEST(OBData_HXAdditions, ReadsAFileURLWhole) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/widget.html";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "<html/>";
    EXPECT_EQ(hx_dataWithContentsOfURL(OBURL::fileURLWithPath(path).get())->toString(), "<html/>");
    EXPECT_FALSE(hx_dataWithContentsOfURL(OBURL::fileURLWithPath(root.path() + "/missing").get()));
    EXPECT_FALSE(hx_dataWithContentsOfURL(OBURL::fileURLWithPath(root.path()).get()));  // a folder
    EXPECT_FALSE(hx_dataWithContentsOfURL(nullptr));
}
