// folians-library car browse, play and queue, run as the program it is, over a media library written by vyn-media.
#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Each call is a new process, so whatever one command leaves for the next has to be kept outside
// it.
OBTestProcess::Result car(const std::string& root, std::vector<std::string> words) {
    words.insert(words.begin(), {FOLIANS_LIBRARY_TOOL, "--root", root, "car"});
    return OBTestProcess::run(words);
}

// Keeps the lines that begin with a brace, so other text in the output does not count as an entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{", 0) == 0) out.push_back(line);
    return out;
}

}  // namespace

// Goes from an empty library to one with a single book, then follows paths down to its chapters
// and past the end of a list.
TEST(FoliansLibraryCar, BrowseListsTheAppsTreeALineAnEntry) {
    OBTemporaryDeviceRoot root;
    OBTestProcess::Result empty = car(root.path(), {"browse"});
    ASSERT_EQ(empty.status, 0) << empty.output;
    // The whole line is compared, so the order of the keys is held fixed as well as their values.
    EXPECT_EQ(lines(empty.output),
              std::vector<std::string>{R"({"identifier":"NO_AUDIO_BOOKS","title":"No Audiobooks","playable":false,"container":false,"children":0})"});

    const std::string part = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F4-media-overlays/OEBPS/audio/ch1.mp3";
    OBTestProcess::Result added = OBTestProcess::run({VYN_MEDIA_TOOL, "library", "add", "--album", "The Long Book", part});
    ASSERT_EQ(added.status, 0) << added.output;
    OBTestProcess::Result top = car(root.path(), {"browse"});
    ASSERT_EQ(top.status, 0) << top.output;
    const std::vector<std::string> sections = lines(top.output);
    // The book itself comes first as a playable entry; the collections follow as containers,
    // beginning with Recent, which counts the one book as its child.
    ASSERT_EQ(sections.size(), 5u) << top.output;
    EXPECT_NE(sections[0].find("&toplevel=YES\",\"title\":\"The Long Book\",\"playable\":true,\"container\":false,\"children\":0"),
              std::string::npos)
        << sections[0];
    EXPECT_NE(sections[1].find("\"ALL_AUDIOBOOKS_COLLECTION\",\"title\":\"Recent\",\"playable\":false,\"container\":true,\"children\":1"),
              std::string::npos)
        << sections[1];
    // Index 2 is the third top entry and 0 the first book in it. One audio file makes one chapter
    // row.
    OBTestProcess::Result chapters = car(root.path(), {"browse", "2.0"});
    ASSERT_EQ(chapters.status, 0) << chapters.output;
    ASSERT_EQ(lines(chapters.output).size(), 1u) << chapters.output;
    EXPECT_NE(lines(chapters.output)[0].find("&itemID="), std::string::npos);

    // Recent has one child, so only index 0 exists there and 3 is past its end.
    OBTestProcess::Result past = car(root.path(), {"browse", "1.3"});
    EXPECT_EQ(past.status, 1) << past.output;
    EXPECT_TRUE(lines(past.output).empty()) << "nothing listed for a path past the end";
    // The empty part between the dots makes this no path at all, which is status 2, not the 1 of a
    // path that leads nowhere.
    EXPECT_EQ(car(root.path(), {"browse", "1..2"}).status, 2);
}

// The steps build on each other: play leaves a place in the book, browse must offer it for
// resuming, and queue must open the book there.
TEST(FoliansLibraryCar, PlayOpensTheEntryInTheAppsLaunchAndQueueOpensTheLatestBookWithoutPlaying) {
    OBTemporaryDeviceRoot root;
    const std::string audio = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F4-media-overlays/OEBPS/audio/";
    // Two files under one album name become one book with two parts.
    OBTestProcess::Result added = OBTestProcess::run({VYN_MEDIA_TOOL, "library", "add", "--album", "Two Tracks", audio + "ch1.mp3", audio + "ch2.mp3"});
    ASSERT_EQ(added.status, 0) << added.output;
    constexpr double kFirstTrack = 7.596, kSecondTrack = 2.592;  // the fixture files' lengths

    // The second part's entry under Titles, heard for a second on the silent sink: the book's time runs on from
    // the first part's end.
    OBTestProcess::Result played = car(root.path(), {"play", "2.0.1", "--for", "1"});
    ASSERT_EQ(played.status, 0) << played.output;
    ASSERT_EQ(lines(played.output).size(), 1u) << played.output;
    OBValue heard = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(lines(played.output)[0]), 0, nullptr);
    // rfind with start 0 can match only at the beginning, so this checks the prefix.
    EXPECT_EQ(heard["assetID"].stringValue().rfind("sha1-", 0), 0u) << played.output;
    // Chapters count from zero, so the second part is 1.
    EXPECT_EQ(heard["chapter"].intValue(), 1) << played.output;
    // The position must lie between 8.096 and 10.188 seconds. A time counted from the start of the
    // second part could not pass, as that part is only 2.592 long. The half second leaves room for
    // a slow start within the one second of listening.
    EXPECT_GT(heard["position"].doubleValue(), kFirstTrack + 0.5) << played.output;
    EXPECT_LT(heard["position"].doubleValue(), kFirstTrack + kSecondTrack) << played.output;

    // The car resumes in the second part.
    OBTestProcess::Result chapters = car(root.path(), {"browse", "2.0"});
    // The resume entry is added to the two parts and takes index 0, so paths below this book shift
    // once it has been played.
    ASSERT_EQ(lines(chapters.output).size(), 3u) << chapters.output;
    EXPECT_NE(lines(chapters.output)[0].find("&action=resume\",\"title\":\"Resume: ch2\""), std::string::npos) << chapters.output;

    // The queue opens the same book at that place and plays nothing.
    OBTestProcess::Result queued = car(root.path(), {"queue"});
    ASSERT_EQ(queued.status, 0) << queued.output;
    ASSERT_EQ(lines(queued.output).size(), 1u) << queued.output;
    OBValue opened = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(lines(queued.output)[0]), 0, nullptr);
    EXPECT_EQ(opened["assetID"].stringValue(), heard["assetID"].stringValue());
    EXPECT_EQ(opened["chapter"].intValue(), 1);
    // The allowed 0.05 seconds is small against the second that was played, so a lost place would
    // show.
    EXPECT_NEAR(opened["position"].doubleValue(), heard["position"].doubleValue(), 0.05);

    // A path past the end, or to a container, opens nothing; words that are no path are a usage error.
    for (const char* path : {"2.0.5", "7", "1.0"}) {
        // The book has three rows by now, so 2.0.5 is past its end, and 7 is past the top level.
        // 1.0 does exist, but is a container.
        OBTestProcess::Result refused = car(root.path(), {"play", path});
        EXPECT_EQ(refused.status, 1) << path << ": " << refused.output;
        EXPECT_TRUE(lines(refused.output).empty()) << path;
    }
    // Play without a path, a length that is no number, and a word too many after queue.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{{"play"}, {"play", "0", "--for", "x"}, {"queue", "0"}})
        EXPECT_EQ(car(root.path(), words).status, 2) << words.back();
}
