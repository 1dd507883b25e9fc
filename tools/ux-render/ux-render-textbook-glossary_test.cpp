// A book with a glossary of three terms, each its own entry document (Water's with a red picture): the glossary
// screen at an entry lists every term beside the definition and its picture, a search lists the matching terms;
// a term's pop-over shows its definition, or "Not found."; the split view's button hides and shows the terms.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Renders the glossary screen and the term pop-over from a book written for each test, then checks
// both the printed line and the pixels of the picture. The helpers read the result of the latest
// render, so a frame needed later is copied out before rendering again. Each render opens the book
// afresh: a test of a second tap has to replay the first one, and a tap is aimed with a frame
// printed by an earlier run.
class UXRenderTextbookGlossary : public UXRenderTextbookTest {
protected:
    UXRenderTextbookGlossary() : UXRenderTextbookTest("ux-render-textbook-glossary-") {}

    // Keeps the printed order, so comparing with a vector checks the order and the number of rows
    // as well as their texts.
    std::vector<std::string> terms() const {
        std::vector<std::string> out;
        for (const OBValue& row : line["rows"].array()) out.push_back(row["text"].string());
        return out;
    }
    // Counts the pure red pixels of the picture inside a frame. It reads `image` without a check,
    // so a test has to assert that there is one first.
    int redIn(const GFRect& r) const {
        int n = 0;
        // The frame is clipped to the picture: one from x -5 to x 10 is read at columns 0 to 9.
        for (double y = std::max(0.0, r.origin.y); y < GFRectGetMaxY(r) && y < image->height(); ++y)
            for (double x = std::max(0.0, r.origin.x); x < GFRectGetMaxX(r) && x < image->width(); ++x) n += isColour(x, y, 255, 0, 0);
        return n;
    }
};

}  // namespace

TEST_F(UXRenderTextbookGlossary, TheScreenListsEveryTermBesideTheDefinitionAndItsPicture) {
    writeGlossaryBook();
    ASSERT_EQ(render(R"({"package": "Plants.folians", "screen": "glossary", "entry": "Water"})"), 0) << read("stderr");
    ASSERT_TRUE(image);
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_EQ(line["entry"].string(), "Water");
    EXPECT_EQ(terms(), (std::vector<std::string>{"Cell Wall", "Osmosis", "Water"})) << read("stdout");
    for (const OBValue& row : line["rows"].array()) {
        // A row without a cell prints a null frame, so this has to hold before the frame is turned
        // into a rectangle.
        ASSERT_TRUE(row["frame"].isArray()) << row["text"].string();
        const GFRect r = frameOf(row["frame"]);
        EXPECT_GT(darkPixels(r.origin.x, r.origin.y, GFRectGetMaxX(r), GFRectGetMaxY(r)), 20) << "drawn: " << row["text"].string();
    }
    const GFRect definition = frameOf(line["definition"]);
    EXPECT_GT(definition.origin.x, 0) << "beside the list";
    EXPECT_GT(darkPixels(definition.origin.x, definition.origin.y, GFRectGetMaxX(definition), GFRectGetMaxY(definition)), 100)
        << "the definition's text";
    // A red patch of 40 by 25 pixels would be exactly 1000 and still fail, so a few stray red
    // pixels cannot pass for the picture.
    EXPECT_GT(redIn(definition), 1000) << "the entry's picture";
}

// The panes start under their bars; the definitions' bar holds the split view's button, whose tap gives the
// definition the whole width and whose second tap brings the terms back.
TEST_F(UXRenderTextbookGlossary, TheDisplayModeButtonHidesTheTermsAndBringsThemBack) {
    writeGlossaryBook();
    const std::string screen = R"({"package": "Plants.folians", "screen": "glossary", "entry": "Water"})";
    ASSERT_EQ(render(screen), 0) << read("stderr");
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_TRUE(line["termsShown"].boolValue());
    const GFRect bar = frameOf(line["definitionBar"]), definition = frameOf(line["definition"]);
    // Half a point of slack allows for rounding where the bar and the pane meet.
    EXPECT_GE(definition.origin.y, GFRectGetMaxY(bar) - 0.5) << "the definition starts under its bar: " << read("stdout");
    ASSERT_TRUE(line["displayMode"].isArray()) << read("stdout");
    const GFRect button = frameOf(line["displayMode"]);
    EXPECT_TRUE(GFRectContainsRect(bar, button)) << "in the definitions' bar: " << read("stdout");
    // Aims at the middle of the button: a frame of [12, 20, 44, 44] gives a tap at 34, 42.
    const std::string tap = "{\"tap\": [" + std::to_string(GFRectGetMidX(button)) + ", " + std::to_string(GFRectGetMidY(button)) + "]}";

    // The wait after the tap gives the panes time to move before the line is printed.
    ASSERT_EQ(render(screen, "[" + tap + ", {\"wait\": 0.5}]"), 0) << read("stderr");
    EXPECT_FALSE(line["termsShown"].boolValue()) << read("stdout");
    const GFRect wide = frameOf(line["definition"]);
    EXPECT_EQ(wide.origin.x, 0) << read("stdout");
    // The full width of the window, so nothing is left for the terms beside the definition.
    EXPECT_EQ(wide.size.width, 1024) << read("stdout");
    ASSERT_TRUE(line["displayMode"].isArray()) << read("stdout");
    // The button is looked up again because its bar has moved with the pane; the first position
    // may no longer hit it.
    const GFRect again = frameOf(line["displayMode"]);
    const std::string second = "{\"tap\": [" + std::to_string(GFRectGetMidX(again)) + ", " + std::to_string(GFRectGetMidY(again)) + "]}";

    // Both taps are sent, since this run starts with the terms showing again; the second tap alone
    // would be aimed at a layout not yet reached.
    ASSERT_EQ(render(screen, "[" + tap + ", {\"wait\": 0.5}, " + second + ", {\"wait\": 0.5}]"), 0) << read("stderr");
    EXPECT_TRUE(line["termsShown"].boolValue()) << read("stdout");
    EXPECT_EQ(frameOf(line["definition"]).origin.x, definition.origin.x) << read("stdout");
}

TEST_F(UXRenderTextbookGlossary, ASearchListsTheTermsWithAWordBeginningWithIt) {
    writeGlossaryBook();
    ASSERT_EQ(render(R"({"package": "Plants.folians", "screen": "glossary", "search": "wa"})"), 0) << read("stderr");
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_EQ(line["search"].string(), "wa");
    // "Cell Wall" is matched by its second word and both terms despite their capitals, while
    // "Osmosis" has no word beginning with "wa".
    EXPECT_EQ(terms(), (std::vector<std::string>{"Cell Wall", "Water"})) << read("stdout");
    // An unknown "entry" fails the whole render, whereas the pop-over below accepts an unknown
    // term.
    EXPECT_NE(render(R"({"package": "Plants.folians", "screen": "glossary", "entry": "Nothing"})"), 0);
    EXPECT_NE(read("stderr").find("no term"), std::string::npos) << read("stderr");
}

TEST_F(UXRenderTextbookGlossary, ThePopoverShowsATermsDefinitionOrNotFound) {
    writeGlossaryBook();
    // The term is given in lower case on purpose: the glossary lists it as "Osmosis", and it must
    // still be found.
    ASSERT_EQ(render(R"({"package": "Plants.folians", "screen": "glossaryPopover", "term": "osmosis"})"), 0) << read("stderr");
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_TRUE(line["found"].boolValue()) << read("stdout");
    const GFRect definition = frameOf(line["definition"]);
    EXPECT_GT(darkPixels(definition.origin.x, definition.origin.y, GFRectGetMaxX(definition), GFRectGetMaxY(definition)), 50);

    // The render succeeds for a term the glossary lacks; the result shows only in "found" and the
    // label's text.
    ASSERT_EQ(render(R"({"package": "Plants.folians", "screen": "glossaryPopover", "term": "Nothing"})"), 0) << read("stderr");
    EXPECT_FALSE(line["found"].boolValue()) << read("stdout");
    EXPECT_EQ(line["notFound"].string(), "Not found.");
    const GFRect frame = frameOf(line["frame"]);
    // Measured over the whole pop-over, because "definition" is printed only for a term that was
    // found.
    EXPECT_GT(darkPixels(frame.origin.x, frame.origin.y, GFRectGetMaxX(frame), GFRectGetMaxY(frame)), 20) << "the text drawn";
}
