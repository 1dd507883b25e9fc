// folians-book drive's marks on a book made here: a drag highlights whole
// words from where it was pressed to where it was lifted, drawn in its colour
// and there again in the next run; a note on it adds a sticky.
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using foliansbooktest::json;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

// One chapter of numbered words, so that any run of them tells where it lies.
void writeWordBook(const std::string& folder) {
    std::string words;
    for (int i = 100; i < 700; ++i) words += "w" + std::to_string(i) + " ";
    foliansbooktest::writeFiles(
        folder,
        {{"mimetype", "application/epub+zip"},
         {"META-INF/container.xml", foliansbooktest::kContainerXML},
         {"OEBPS/content.opf", foliansbooktest::packageOPF("marks-test", "Marks",
                                                           "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>",
                                                           "<itemref idref=\"c1\"/>")},
         {"OEBPS/ch1.xhtml", "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>M</title></head>"
                             "<body><p>" + words + "</p></body></html>\n"}});
}

// A line of words over a line with a link to the second chapter.
void writeMenuBook(const std::string& folder) {
    foliansbooktest::writeFiles(
        folder,
        {{"mimetype", "application/epub+zip"},
         {"META-INF/container.xml", foliansbooktest::kContainerXML},
         {"OEBPS/content.opf", foliansbooktest::packageOPF("menu-test", "Menu",
                                                           "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                                                           "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>",
                                                           "<itemref idref=\"c1\"/><itemref idref=\"c2\"/>")},
         {"OEBPS/ch1.xhtml", "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>M</title></head>"
                             "<body style=\"margin:0\"><p style=\"margin:0;height:80px\">Alpha beta gamma delta.</p>"
                             "<p style=\"margin:0;height:80px\"><a href=\"ch2.xhtml\">Onward</a> to two.</p></body></html>\n"},
         {"OEBPS/ch2.xhtml", "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head>"
                             "<body><p>Two.</p></body></html>\n"}});
}

class FoliansBookDriveMarks : public foliansbooktest::DriveFixture {
protected:
    // The tool keeps its annotations in the device root.
    void SetUp() override {
        size = "--width 768 --height 1024";
        writeWordBook(book);
    }
    static std::vector<OBValue> lines(const ToolRun& r) { return foliansbooktest::jsonLines(r); }
    static GFRect rectOf(const OBValue& r) {
        return GFRectMake(r[0].doubleValue(), r[1].doubleValue(), r[2].doubleValue(), r[3].doubleValue());
    }
};

TEST_F(FoliansBookDriveMarks, ADragHighlightsTheWordsPassedAndTheNextRunShowsThem) {
    const std::string png = tmp + "/marked.png";
    ToolRun r = drive("hold 200,400 520,400 png '" + png + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const OBValue marked = lines(r).back();
    ASSERT_EQ(marked["highlights"].array().size(), 1u) << r.out;
    const OBValue h = marked["highlights"][0];
    // Whole numbered words, in order.
    const std::string text = h["text"].string();
    EXPECT_TRUE(std::regex_match(text, std::regex("w[0-9]{3}( w[0-9]{3})+"))) << text;
    ASSERT_EQ(h["rects"].array().size(), 1u) << "one line";
    const GFRect line = rectOf(h["rects"][0]);
    // From the word pressed to the word lifted, not more than a word beyond either end.
    EXPECT_LE(GFRectGetMinX(line), 200);
    EXPECT_GE(GFRectGetMaxX(line), 520);
    EXPECT_LT(line.size.width, 320 + 2 * 60);
    EXPECT_TRUE(GFRectContainsPoint(line, {360, 400}));
    EXPECT_EQ(marked["selection"].isNull(), true);
    // Drawn in its colour (yellow) under its rect.
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    ASSERT_TRUE(image);
    int yellow = 0;
    for (GFFloat x = GFRectGetMinX(line) + 2; x < GFRectGetMaxX(line) - 2; x += 3) {
        const GFPixel p = image->pixelAt(size_t(x), size_t(GFRectGetMinY(line) + 2));
        if (p.red > 200 && p.green > 170 && p.blue < 200 && p.red - p.blue > 40) ++yellow;
    }
    EXPECT_GT(yellow, 10);
    // The next run finds it again, where it was.
    ToolRun again = drive("resume");
    ASSERT_EQ(again.status, 0) << again.err;
    const OBValue found = lines(again).back()["highlights"];
    ASSERT_EQ(found.array().size(), 1u) << again.out;
    EXPECT_EQ(found[0]["uuid"].string(), h["uuid"].string());
    EXPECT_EQ(found[0]["text"].string(), text);
    EXPECT_EQ(rectOf(found[0]["rects"][0]).origin.x, line.origin.x);
}

TEST_F(FoliansBookDriveMarks, ANoteOnAHighlightAddsASticky) {
    ToolRun r = drive("pen 200,400 400,400 tap 300,400 menu note note 'Keep this' pen 200,500 300,500");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_TRUE(s[0]["stickies"].array().empty());
    EXPECT_EQ(s[1]["menu"], OBValue(OBArray{OBValue("copy"), OBValue("note")})) << "a tapped highlight offers its copy and note";
    const OBValue noted = s[3];
    ASSERT_EQ(noted["stickies"].array().size(), 1u) << r.out;
    EXPECT_EQ(noted["stickies"][0]["note"].string(), "Keep this");
    EXPECT_EQ(noted["highlights"][0]["note"].string(), "Keep this");
    // A highlight without a note gets none.
    EXPECT_EQ(s[4]["highlights"].array().size(), 2u);
    EXPECT_EQ(s[4]["stickies"].array().size(), 1u);
    // Pressing it opens the note; a sticky that is not there is a wrong step.
    EXPECT_EQ(drive("sticky 0").status, 0);
    EXPECT_EQ(drive("sticky 3").status, 2);
    EXPECT_EQ(drive("menu dance").status, 2);
    EXPECT_EQ(drive("menu delete").status, 2) << "nothing is selected";
}

// Each entry of the edit menu on a word held still (which selects it), from a new start each time.
TEST_F(FoliansBookDriveMarks, TheEditMenuCopiesLooksUpSearchesSharesNotesAndFollowsLinks) {
    writeMenuBook(book);
    size = "--width 320 --height 480";
    const std::string alpha = "hold 40,120 40,120 ", onward = "hold 40,140 40,140 ";
    ToolRun held = drive(alpha + onward);
    ASSERT_EQ(held.status, 0) << held.err;
    const std::vector<OBValue> selected = lines(held);
    ASSERT_EQ(selected.size(), 2u);
    ASSERT_EQ(selected[0]["selection"].string(), "Alpha") << held.out;
    ASSERT_EQ(selected[1]["selection"].string(), "Onward") << held.out;
    // Only a selection with a link offers it.
    auto offers = [](const OBValue& line, const char* name) {
        for (const OBValue& v : line["menu"].array())
            if (v.string() == name) return true;
        return false;
    };
    EXPECT_FALSE(offers(selected[0], "link"));
    EXPECT_TRUE(offers(selected[1], "link"));
    struct Case {
        std::string steps;
        const char* pasteboard;  // "" for none
        const char* popover;     // kind, "" for none
        const char* popoverText;
        const char* selection;   // "" for none
        int64_t ordinal;
        size_t highlights;
    } cases[] = {
        {alpha + "menu copy", "Alpha", "", "", "Alpha", 0, 0},
        {"hold 100,100 100,100 menu lookup", "", "lookup", "beta", "", 0, 0},
        {onward + "menu search", "", "", "", "", 0, 0},
        {alpha + "menu share", "", "", "", "Alpha", 0, 0},  // the sheet stays up: nothing done yet
        {onward + "menu link", "", "", "", "", 1, 0},
        {alpha + "menu note", "", "note", "", "", 0, 1},
    };
    for (const Case& c : cases) {
        ToolRun r = drive(c.steps);
        ASSERT_EQ(r.status, 0) << c.steps << ": " << r.err;
        const OBValue line = lines(r).back();
        if (*c.pasteboard) EXPECT_NE(line["pasteboard"].string().find(c.pasteboard), std::string::npos) << c.steps << ": " << r.out;
        else EXPECT_TRUE(line["pasteboard"].isNull()) << c.steps;
        if (*c.popover) {
            EXPECT_EQ(line["popover"]["kind"].string(), c.popover) << c.steps << ": " << r.out;
            EXPECT_EQ(line["popover"]["text"].string(), c.popoverText) << c.steps;
        } else {
            EXPECT_TRUE(line["popover"].isNull()) << c.steps << ": " << r.out;
        }
        if (*c.selection) EXPECT_EQ(line["selection"].string(), c.selection) << c.steps;
        else EXPECT_TRUE(line["selection"].isNull()) << c.steps;
        EXPECT_EQ(line["ordinal"].longLongValue(), c.ordinal) << c.steps;
        EXPECT_EQ(line["highlights"].array().size(), c.highlights) << c.steps;
    }
}

}  // namespace
