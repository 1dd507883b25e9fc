// The real library screen's covers for the screen reader: one element per visible cover with title and
// author, a download's progress as its value, an audiobook's play/pause action, in grid order; and the
// action performed on the focused cover.
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The order is neither by title (Apple, Kiwi, Mango, Zebra) nor by author (Mango, Zebra, Apple,
// Kiwi), so a grid sorted by either would fail the order check. Four books are needed to fill a
// row of three and start a second.
const char* const kLibrary = R"({"library": [{"title": "Apple", "author": "Carter"},
    {"title": "Mango", "author": "Adams", "state": "downloading", "progress": 0.5},
    {"title": "Zebra", "author": "Baker", "kind": "audiobook"},
    {"title": "Kiwi", "author": "Dunn"}]})";

class UXRenderLibraryCoversAccessibility : public UXRenderToolTest {
protected:
    UXRenderLibraryCoversAccessibility() : UXRenderToolTest("ux-render-covers-ax-") {}
    // Written once for each test, so repeated runs within a test read the same library.
    void SetUp() override {
        UXRenderToolTest::SetUp();
        std::ofstream(at("library.json")) << kLibrary;
    }
    std::vector<OBValue> lines(const std::string& args) {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void;
        // a failed run therefore carries on, and callers must check what they got before indexing.
        EXPECT_EQ(run("--accessibility --json " + args + " " + at("out.png") + " " + at("library.json")), 0) << read("stderr");
        std::vector<OBValue> out;
        std::istringstream text(read("stdout"));
        for (std::string line; std::getline(text, line);)
            out.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return out;
    }
    static std::string text(const OBValue& e, const char* key) { return e[key].isString() ? e[key].string() : std::string(); }
};

struct Cover {
    const char* title;
    const char* author;
};
// Must list the books of kLibrary in the same order: the tests use positions here as cover
// numbers, with 1 the download and 2 the audiobook.
const Cover kCovers[] = {{"Apple", "Carter"}, {"Mango", "Adams"}, {"Zebra", "Baker"}, {"Kiwi", "Dunn"}};

// The element of each cover, in reading order, by its title; -1 for none.
std::vector<int> coverIndexes(const std::vector<OBValue>& all) {
    std::vector<int> at;
    for (const Cover& c : kCovers) {
        int found = -1;
        // Matches by substring because a label holds more than the title, such as the author or a
        // leading "Downloading, ".
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]["label"].isString() && all[i]["label"].string().find(c.title) != std::string::npos) {
                // A second match is reported as a failure, and the later index is the one kept.
                EXPECT_EQ(found, -1) << c.title << " is one element";
                found = int(i);
            }
        at.push_back(found);
    }
    return at;
}

}  // namespace

TEST_F(UXRenderLibraryCoversAccessibility, EachCoverIsOneElementWithItsStateInGridOrder) {
    const std::vector<OBValue> all = lines("");
    const std::vector<int> at = coverIndexes(all);
    for (size_t i = 0; i < at.size(); ++i) {
        // Stops the test before the cast below, which would turn -1 into a huge index.
        ASSERT_GE(at[i], 0) << kCovers[i].title << "\n" << read("stdout");
        const OBValue& e = all[size_t(at[i])];
        EXPECT_NE(text(e, "label").find(kCovers[i].author), std::string::npos) << text(e, "label");
        if (i) {
            // Only the order is required, not adjacency, so other elements may stand between two
            // covers.
            EXPECT_GT(at[i], at[i - 1]) << "grid order: " << kCovers[i].title;
        }
    }
    const OBValue& downloading = all[size_t(at[1])];
    EXPECT_EQ(text(downloading, "value"), "50%");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text(downloading, "label").rfind("Downloading, ", 0), 0u) << text(downloading, "label");
    const OBValue& audiobook = all[size_t(at[2])];
    ASSERT_TRUE(audiobook["actions"].isArray());
    ASSERT_EQ(audiobook["actions"].array().size(), 1u);
    EXPECT_EQ(audiobook["actions"].array()[0].stringValue(), "Toggle playback");
    // The other three covers, the one still downloading included, must offer no action.
    for (int i : {at[0], at[1], at[3]}) EXPECT_TRUE(all[size_t(i)]["actions"].array().empty()) << text(all[size_t(i)], "label");
    // The fourth cover starts the second row of the phone's grid of three.
    EXPECT_GT(all[size_t(at[3])]["frame"].array()[1].doubleValue(), all[size_t(at[0])]["frame"].array()[1].doubleValue());
}

TEST_F(UXRenderLibraryCoversAccessibility, TheActionTogglesPlaybackOfTheFocusedAudiobook) {
    const std::vector<int> covers = coverIndexes(lines(""));
    ASSERT_GE(covers[2], 0);
    // The cover's index in reading order serves as the number of swipes, so this relies on each
    // swipe moving the focus on by one element.
    const std::vector<OBValue> after = lines("--swipe " + std::to_string(covers[2]) + " --action 'Toggle playback'");
    ASSERT_FALSE(after.empty());
    // The last line printed is the one checked, as it describes the focused element after the
    // action.
    EXPECT_NE(text(after.back(), "label").find("Zebra"), std::string::npos) << "the audiobook again, as the action left it\n"
                                                                          << read("stdout");
    // Calls run directly because lines() expects status 0, while here the action is asked of
    // Apple, a plain book without it, and the tool must exit with 1.
    EXPECT_EQ(run("--accessibility --json --swipe " + std::to_string(covers[0]) + " --action 'Toggle playback' " + at("out.png") + " " +
                  at("library.json")),
              1);
    EXPECT_NE(read("stderr").find("performed no action"), std::string::npos) << read("stderr");
}
