// folians-library car browse, run as the program it is, over a media library written by vyn-media.
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

OBTestProcess::Result car(const std::string& root, std::vector<std::string> words) {
    words.insert(words.begin(), {FOLIANS_LIBRARY_TOOL, "--root", root, "car"});
    return OBTestProcess::run(words);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{", 0) == 0) out.push_back(line);
    return out;
}

}  // namespace

TEST(FoliansLibraryCar, BrowseListsTheAppsTreeALineAnEntry) {
    OBTemporaryDeviceRoot root;
    OBTestProcess::Result empty = car(root.path(), {"browse"});
    ASSERT_EQ(empty.status, 0) << empty.output;
    EXPECT_EQ(lines(empty.output),
              std::vector<std::string>{R"({"identifier":"NO_AUDIO_BOOKS","title":"No Audiobooks","playable":false,"container":false,"children":0})"});

    const std::string part = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F4-media-overlays/OEBPS/audio/ch1.mp3";
    OBTestProcess::Result added = OBTestProcess::run({VYN_MEDIA_TOOL, "library", "add", "--album", "The Long Book", part});
    ASSERT_EQ(added.status, 0) << added.output;
    OBTestProcess::Result top = car(root.path(), {"browse"});
    ASSERT_EQ(top.status, 0) << top.output;
    const std::vector<std::string> sections = lines(top.output);
    ASSERT_EQ(sections.size(), 5u) << top.output;
    EXPECT_NE(sections[0].find("&toplevel=YES\",\"title\":\"The Long Book\",\"playable\":true,\"container\":false,\"children\":0"),
              std::string::npos)
        << sections[0];
    EXPECT_NE(sections[1].find("\"ALL_AUDIOBOOKS_COLLECTION\",\"title\":\"Recent\",\"playable\":false,\"container\":true,\"children\":1"),
              std::string::npos)
        << sections[1];
    OBTestProcess::Result chapters = car(root.path(), {"browse", "2.0"});
    ASSERT_EQ(chapters.status, 0) << chapters.output;
    ASSERT_EQ(lines(chapters.output).size(), 1u) << chapters.output;
    EXPECT_NE(lines(chapters.output)[0].find("&itemID="), std::string::npos);

    OBTestProcess::Result past = car(root.path(), {"browse", "1.3"});
    EXPECT_EQ(past.status, 1) << past.output;
    EXPECT_TRUE(lines(past.output).empty()) << "nothing listed for a path past the end";
    EXPECT_EQ(car(root.path(), {"browse", "1..2"}).status, 2);
    EXPECT_EQ(car(root.path(), {"play", "0"}).status, 2);
}
