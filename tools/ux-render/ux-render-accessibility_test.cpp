#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

class UXRenderAccessibility : public UXRenderToolTest {
protected:
    UXRenderAccessibility() : UXRenderToolTest("ux-render-ax-") {}
    void SetUp() override {
        UXRenderToolTest::SetUp();
        for (const char* name : {"RVA_Preview_N.png", "RVA_Delete_glyph.png"}) {
            Ref<GFImage> art = GFImage::makeByDrawing({24, 24}, 1, true, [](GFContext& c) { c.fillRect({{4, 4}, {16, 16}}); });
            ASSERT_TRUE(art->writeToFile(at(name), GFImageFileType::PNG));
        }
        // Two image-only engine buttons, a blank label and a canvas.
        std::ofstream(at("screen.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
            {"class": "UXButton", "frame": [10, 10, 44, 44], "image": "RVA_Preview_N.png"},
            {"class": "UXButton", "frame": [60, 10, 44, 44], "image": "RVA_Delete_glyph.png"},
            {"frame": [10, 60, 200, 30], "text": "   "},
            {"class": "RVDCanvasView", "frame": [0, 100, 320, 300], "infos": []}]})";
    }
    // The JSON objects of standard output, one a line.
    std::vector<OBValue> jsonLines() const {
        std::vector<OBValue> out;
        std::istringstream lines(read("stdout"));
        for (std::string line; std::getline(lines, line);)
            out.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return out;
    }
};

}  // namespace

TEST_F(UXRenderAccessibility, ImageOnlyButtonsSpeakTheirNamesAndTheBlankLabelIsNoElement) {
    ASSERT_EQ(run("--accessibility --json " + at("out.png") + " " + at("screen.json")), 0) << read("stderr");
    std::vector<OBValue> lines = jsonLines();
    ASSERT_GE(lines.size(), 2u) << read("stdout");
    EXPECT_EQ(lines[0]["label"].stringValue(), "Preview") << read("stdout");
    EXPECT_EQ(lines[1]["label"].stringValue(), "Delete");
    for (const OBValue& line : lines) {
        EXPECT_TRUE(line.isDictionary()) << read("stdout");
        for (const char* key : {"label", "value", "hint", "traits", "frame"}) EXPECT_TRUE(line.dictionary().contains(key)) << key;
        EXPECT_NE(line["label"].stringValue().find_first_not_of(' '), std::string::npos) << "no blank element";
    }
    EXPECT_EQ(lines[0]["frame"].array().size(), 4u);
}

TEST_F(UXRenderAccessibility, ASwipeLandsOnTheSecondButtonAndActivatingItReportsItsNotifications) {
    ASSERT_EQ(run("--accessibility --swipe 1 " + at("out.png") + " " + at("screen.json")), 0) << read("stderr");
    std::string out = read("stdout");
    EXPECT_NE(out.find("focused: Preview "), std::string::npos) << out;
    EXPECT_EQ(out.rfind("focused: "), out.find("focused: Delete ")) << "the last focused is the second button\n" << out;

    ASSERT_EQ(run("--accessibility --swipe 0 --activate --json " + at("out.png") + " " + at("screen.json")), 0)
        << read("stderr");
    std::vector<OBValue> lines = jsonLines();
    ASSERT_EQ(lines.size(), 3u) << "two buttons, the focused first one, and nothing its activation posted\n"
                                << read("stdout");
    EXPECT_EQ(lines.back()["label"].stringValue(), "Preview");

    EXPECT_EQ(run("--swipe 1 " + at("out.png") + " " + at("screen.json")), 2);
    EXPECT_NE(read("stderr").find("go with --accessibility"), std::string::npos) << read("stderr");
}

TEST_F(UXRenderAccessibility, TheEnginesPageControlBesideAScrollViewSpeaksItsPage) {
    std::ofstream(at("paged.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"class": "UXScrollView", "frame": [0, 0, 320, 200], "pages": 3},
        {"class": "RVKPageControl", "frame": [0, 200, 320, 37], "pages": 3, "page": 1}]})";
    ASSERT_EQ(run("--accessibility --json " + at("out.png") + " " + at("paged.json")), 0) << read("stderr");
    std::vector<OBValue> lines = jsonLines();
    const bool spoken = std::any_of(lines.begin(), lines.end(), [](const OBValue& l) { return l["value"].stringValue() == "page 2 of 3"; });
    EXPECT_TRUE(spoken) << read("stdout");
}
