/*
 * Checks the indexed look-up against the linear functions of VXLibraryPlist over one small plist.
 * The expected values are computed by those functions from the same contents, so the test pins
 * agreement rather than particular entries. One loop goes through identifiers and the other
 * through paths, including empty and unmatched ones.
 */
#include "app/library/datasources/FLLibraryPlistLookup.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The look-up answers what the plist's linear look-ups answer, for every kind of folder and identifier.
TEST(FLLibraryPlistLookup, AnswersAsTheLinearLookUpsDo) {
    OBTemporaryDeviceRoot root;
    // The number 7 and the text "7" sit in different entries, so that identifier tests which entry
    // is taken. The last two entries carry no path, and the final one isn't even a dictionary, so
    // building the index has to cope with both.
    const OBDictionary contents{
        {"Books", OBValue::array({OBValue::dictionary({{"s", 7}, {"Path", "A.epub"}}),
                                  OBValue::dictionary({{"Unique Identifier", "u-b"}, {"Path", "sub/B.epub/"}}),
                                  OBValue::dictionary({{"Unique Identifier", "7"}, {"Path", "Again/A.epub"}}),
                                  OBValue::dictionary({{"Unique Identifier", "u-c"}, {"Path", "/var/mobile/Media/Books/C.pdf"}}),
                                  OBValue::dictionary({{"Unique Identifier", "u-d"}, {"Path", "/"}}),
                                  OBValue::dictionary({{"Name", "no folder"}}), OBValue("not a book")})}};
    const FLLibraryPlistLookup lookup(contents);
    for (const std::string& id : std::vector<std::string>{"7", "u-b", "u-c", "u-d", "", "absent"}) {
        // Names the input in a failure message, as the same expectation runs for each one.
        SCOPED_TRACE(id);
        EXPECT_EQ(lookup.entryForAssetID(id), VXLibraryPlist::entryForAssetID_contents(id, contents));
    }
    const std::string books = OBDeviceRoot::hostPath("/var/mobile/Media/Books");
    // The path ending in "Again/A.epub" fits two relative folders, "A.epub" and "Again/A.epub",
    // while "/xsub/B.epub" lacks the slash needed before "sub/B.epub". C.pdf is asked for in both
    // host and device form.
    for (const std::string& path : std::vector<std::string>{books + "/Purchases/A.epub", books + "/Purchases/Again/A.epub", "/x/sub/B.epub",
                                   "/x/sub/B.epub//", "/xsub/B.epub", books + "/C.pdf", "/var/mobile/Media/Books/C.pdf",
                                   OBDeviceRoot::hostPath("/"), "/", "", "/elsewhere/D.epub"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(lookup.entryForPath(path), VXLibraryPlist::entryForAssetURL_contents(OBURL::fileURLWithPath(path).get(), contents));
    }
}

}  // namespace
