#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// vendord's keys, written by a plain plist writer: the library lists the book
// whose folder is there and drops the entry of the missing one from the file.
TEST(FoliansLibrary, ListsThePurchasesAnIndependentWriterMade) {
    OBTemporaryDeviceRoot root;
    const fs::path books = fs::path(root.path()) / "var/mobile/Media/Books/Purchases";
    fs::create_directories(books / "Here.epub");
    fs::create_directories(fs::path(root.path()) / "var/mobile/Media/Books/Sync");
    const OBValue entry = OBValue::dictionary({{"s", 1234567}, {"Path", "Here.epub"}, {"Name", "Here"}, {"Artist", "A. Writer"},
                                               {"Persistent ID", "987"}, {"Kind", "ebook"}, {"Genre", "Fiction"}});
    const OBValue gone = OBValue::dictionary({{"s", 7654321}, {"Path", "Gone.epub"}, {"Name", "Gone"}});
    const std::string plist = (books / "Purchases.plist").string();
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue::array({entry, gone})}, {"Version", 3}}), plist, OBPropertyListXMLFormat_v1_0,
        nullptr));

    const std::string out = root.path() + "/out", err = root.path() + "/err";
    const std::string command = std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root.path() + "' list > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << read(err);
    const std::string lines = read(out);
    EXPECT_NE(lines.find("\"assetID\":\"1234567\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"title\":\"Here\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"dataSourceIdentifier\":\"com.orivane.folians.plist.untethered\""), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Gone"), std::string::npos) << lines;

    OBValue file = OBPropertyListSerialization::propertyListWithContentsOfFile(plist, 0, nullptr, nullptr);
    EXPECT_EQ(file["Version"].longLongValue(), 3);
    ASSERT_EQ(file["Books"].count(), 1u);
    EXPECT_EQ(file["Books"][0]["Kind"].string(), "ebook");  // keys we do not read stay

    EXPECT_EQ(WEXITSTATUS(std::system((std::string(FOLIANS_LIBRARY_TOOL) + " nonsense 2>/dev/null").c_str())), 2);
}
