// A textbook canvas of widgets for the screen reader: a gallery's thumbnails say their numbers and the one in
// view is selected, activating another pages to it; page dots are one adjustable element; a question's
// answers read their letters in order.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBJSONSerialization.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Each is a single bit, tested with &, so other traits on the same element do not disturb the
// tests.
constexpr uint64_t kSelected = 0x8, kAdjustable = 0x1000, kButton = 0x1;

class UXRenderWidgetAccessibility : public UXRenderTextbookCanvasTest {
protected:
    UXRenderWidgetAccessibility() : UXRenderTextbookCanvasTest("ux-render-widget-accessibility-") {}
    void SetUp() override {
        UXRenderTextbookCanvasTest::SetUp();
        // The widgets stand one below another: the gallery from y 40 to 340, the page control from
        // 380 to 420, the review from 460 to 804. The tree has no "gestures" key, so
        // printWidgetActions adds no line of its own to the output.
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true, "infos": [
            {"frame": [100, 40, 400, 300], "gallery": {"stage": [0, 0, 400, 200], "thumbnails": true, "items": [
                {"image": "#ff0000", "thumbnail": "#ff0000", "caption": "Red"},
                {"image": "#00ff00", "thumbnail": "#00ff00", "caption": "Green"},
                {"image": "#0000ff", "thumbnail": "#0000ff", "caption": "Blue"}]}},
            {"frame": [100, 380, 300, 40], "pageControl": {"pages": 4}},
            {"frame": [100, 460, 400, 344], "review": {"questions": [{"type": "multipleChoice", "prompt": "Which is red?",
                "image": "#ff0000", "choices": [{"text": "Red", "fraction": 1}, {"text": "Green"}, {"text": "Blue"}]}]}}]})";
    }
    // Runs the tool and parses its standard output, one JSON object to a line. The status is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value, so
    // after a failed run the caller still gets whatever was printed.
    std::vector<OBValue> speak(const std::string& flags) {
        EXPECT_EQ(run("--device tablet --scale 1 --accessibility --json " + flags + " " + at("out.png") + " " + at("tree.json")), 0)
            << read("stderr");
        std::vector<OBValue> out;
        std::istringstream lines(read("stdout"));
        for (std::string line; std::getline(lines, line);)
            out.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return out;
    }
    static std::string label(const OBValue& line) { return line["label"].stringValue(); }
    static uint64_t traits(const OBValue& line) { return uint64_t(line["traits"].longLongValue()); }
    // Gives lines.size() when no label matches, so a caller must compare the result with the size
    // before using it as an index.
    static size_t indexOf(const std::vector<OBValue>& lines, const std::string& words) {
        auto found = std::find_if(lines.begin(), lines.end(), [&](const OBValue& l) { return label(l) == words; });
        return size_t(found - lines.begin());
    }
};

}  // namespace

TEST_F(UXRenderWidgetAccessibility, ThumbnailsDotsAndAnswersReadAsTheirWidgetsSay) {
    const std::vector<OBValue> lines = speak("");
    const std::string out = read("stdout");
    const size_t first = indexOf(lines, "item 1 of 3");
    // Covers both a missing label and a short list: not found gives size + 2, which fails, and a
    // found first item must have two more lines after it.
    ASSERT_LT(first + 2, lines.size()) << out;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(label(lines[first + i]), "item " + std::to_string(i + 1) + " of 3") << out;
        EXPECT_TRUE(traits(lines[first + i]) & kButton);
        // The masked value is 8 or 0, and the conversion to bool makes it comparable with i == 0.
        EXPECT_EQ(bool(traits(lines[first + i]) & kSelected), i == 0) << "only the item in view is selected";
    }
    const size_t dots = indexOf(lines, "page control");
    ASSERT_LT(dots, lines.size()) << out;
    EXPECT_EQ(lines[dots]["value"].stringValue(), "page 1 of 4");
    EXPECT_TRUE(traits(lines[dots]) & kAdjustable);
    // The answers are labelled by a letter and their text, and the next two must follow directly,
    // which is what checks their order.
    size_t answer = indexOf(lines, "a, Red");
    ASSERT_LT(answer + 2, lines.size()) << out;
    EXPECT_EQ(label(lines[answer + 1]), "b, Green");
    EXPECT_EQ(label(lines[answer + 2]), "c, Blue");
    EXPECT_TRUE(traits(lines[answer]) & kButton);
}

TEST_F(UXRenderWidgetAccessibility, ActivatingTheSecondThumbnailSelectsItAndAnIncrementTurnsTheDots) {
    // A first run without moves finds where the elements stand. Their indexes are then used as
    // swipe counts, which holds only while the output lists the elements in the order swipes visit
    // them.
    const std::vector<OBValue> all = speak("");
    const size_t second = indexOf(all, "item 2 of 3");
    const size_t dots = indexOf(all, "page control");
    ASSERT_LT(second, all.size()) << read("stdout");
    ASSERT_LT(dots, all.size()) << read("stdout");

    // The last line printed is the element as it stands after the activation, so that is the one
    // to test for selection.
    std::vector<OBValue> lines = speak("--swipe " + std::to_string(second) + " --activate");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(label(lines.back()), "item 2 of 3") << read("stdout");
    EXPECT_TRUE(traits(lines.back()) & kSelected) << "the second item is in view now";

    lines = speak("--swipe " + std::to_string(dots) + " --increment 1");
    // Searched from the end because the control may be spoken more than once, and only its last
    // line carries the value after the increment.
    auto last = std::find_if(lines.rbegin(), lines.rend(), [](const OBValue& l) { return label(l) == "page control"; });
    ASSERT_NE(last, lines.rend()) << read("stdout");
    EXPECT_EQ((*last)["value"].stringValue(), "page 2 of 4") << read("stdout");
}
