// drive PACKAGE --accessibility: the screen reader over an open textbook.
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace foliansbooktest;

namespace {

class FoliansBookDriveTextbookAccessibility : public DriveFixture {
protected:
    void SetUp() override {
        size = "--width 1024 --height 768";
        book += "/Biology.folians";
        textbookfixture::Package p = textbookfixture::contentPackage();
        // A link in the first chapter to the third, and a described figure.
        p.chapters[0].body = "<h1 id=\"top\">Cells</h1>\n<p id=\"intro\">Read the <a href=\"glossary.xhtml\">glossary</a> first.</p>\n"
                             "<p><img src=\"cell.png\" alt=\"A cell under a microscope\"/></p>\n"
                             "<p>Every cell has a membrane.</p>\n";
        p.chapters[2].body = "<h1>Glossary</h1>\n<p>Cell: the smallest unit of life.</p>\n";
        p.extraManifest = "<item id=\"cell\" href=\"cell.png\" media-type=\"image/png\"/>";
        textbookfixture::write(p, book);
        // The figure: 120 by 80 grey pixels.
        std::vector<uint8_t> pixels(120 * 80 * 4, 128);
        const OBData png = GFImage::makeWithPixels(120, 80, GFBitmapFormat::RGBA, pixels.data(), 120 * 4)->pngData();
        std::ofstream(book + "/OPS/cell.png", std::ios::binary).write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.length()));
    }
    // The lines of a drive with the screen reader on; the run must succeed.
    std::vector<OBValue> axLines(const std::string& steps) {
        ToolRun r = drive(steps, "", "--accessibility");
        EXPECT_EQ(r.status, 0) << r.err;
        return jsonLines(r);
    }
    static bool isStep(const OBValue& line) { return line["step"].isString(); }
    // The lines a step printed before its own step line, by the step's position.
    static std::vector<std::vector<OBValue>> byStep(const std::vector<OBValue>& lines) {
        std::vector<std::vector<OBValue>> out(1);
        for (const OBValue& line : lines) {
            if (isStep(line)) {
                out.back().push_back(line);
                out.emplace_back();
            } else {
                out.back().push_back(line);
            }
        }
        out.pop_back();
        return out;
    }
    static std::string joinedLines(const OBValue& element) {
        std::string text;
        for (const OBValue& line : element["lines"].array()) text += line.string();
        return text;
    }
};

TEST_F(FoliansBookDriveTextbookAccessibility, TheToolbarIsReadWithItsButtonsLabelsAndStaysUp) {
    const std::vector<std::vector<OBValue>> steps = byStep(axLines("entry 0 ax"));
    ASSERT_EQ(steps.size(), 2u);
    std::vector<std::string> labels;
    for (const OBValue& element : steps[1])
        if (!isStep(element)) labels.push_back(element["label"].string());
    const std::vector<std::string> buttons{"library", "table of contents and glossary", "notes", "font size and brightness", "search", "bookmark"};
    for (const std::string& button : buttons) EXPECT_NE(std::find(labels.begin(), labels.end(), button), labels.end()) << button;
    // Read in the toolbar's order, left to right.
    std::vector<std::string> inOrder;
    for (const std::string& label : labels)
        if (std::find(buttons.begin(), buttons.end(), label) != buttons.end()) inOrder.push_back(label);
    EXPECT_EQ(inOrder, buttons);
    EXPECT_FALSE(steps[1].back()["toolbar"]["hidden"].boolValue()) << "the toolbar stays while the screen reader runs";
}

TEST_F(FoliansBookDriveTextbookAccessibility, ThePagesTextAndItsFiguresDescriptionAreReadLineByLine) {
    const std::vector<std::vector<OBValue>> steps = byStep(axLines("entry 0 ax"));
    ASSERT_EQ(steps.size(), 2u);
    const OBValue* text = nullptr;
    for (const OBValue& element : steps[1])
        if (!isStep(element) && element["lines"].isArray() && joinedLines(element).find("Every cell") != std::string::npos) text = &element;
    ASSERT_NE(text, nullptr) << "the page's text read line by line";
    const std::string joined = joinedLines(*text);
    // The figure stands in its paragraph: its description is read in its line (or as an element of its own).
    bool figure = joined.find("A cell under a microscope") != std::string::npos;
    for (const OBValue& element : steps[1]) figure = figure || element["label"].string() == "A cell under a microscope";
    EXPECT_TRUE(figure) << "the figure's description is read: " << joined;
    for (const char* words : {"Cells", "Read the glossary first.", "Every cell has a membrane."})
        EXPECT_NE(joined.find(words), std::string::npos) << words << " in " << joined;
}

TEST_F(FoliansBookDriveTextbookAccessibility, TheThreeFingerScrollTurnsThePageAndSpeaksItsNumberUntilTheLastPage) {
    const std::vector<std::vector<OBValue>> steps = byStep(axLines("entry 0 ax-scroll next"));
    ASSERT_EQ(steps.size(), 2u);
    ASSERT_EQ(steps[0].back()["absolutePage"].longLongValue(), 0);
    EXPECT_EQ(steps[1].back()["absolutePage"].longLongValue(), 1);
    std::vector<std::string> spoken;
    for (const OBValue& line : steps[1])
        if (line["notification"].isString()) spoken.push_back(line["text"].string());
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "page 2"), spoken.end()) << "the page-scrolled text names the new page";
    // The book's last page: nothing turns.
    const std::vector<std::vector<OBValue>> last = byStep(axLines("open-at page 8 ax-scroll next"));
    ASSERT_EQ(last.size(), 2u);
    ASSERT_EQ(last[0].back()["absolutePage"].longLongValue(), 8);
    EXPECT_EQ(last[1].back()["absolutePage"].longLongValue(), 8);
}

// From a chapter's last page the three-finger scroll goes to the next chapter's first page, and back, and each
// move speaks the page it lands on, as a turn within a chapter does.
TEST_F(FoliansBookDriveTextbookAccessibility, TheThreeFingerScrollIntoAnotherChapterSpeaksItsPageNumber) {
    const std::vector<std::vector<OBValue>> steps = byStep(axLines("open-at page 2 ax-scroll next ax-scroll previous"));
    ASSERT_EQ(steps.size(), 3u);
    ASSERT_EQ(steps[0].back()["unit"].longLongValue(), 0);
    struct Move { int64_t unit, page; const char* spoken; } moves[] = {{1, 3, "page 4"}, {0, 2, "page 3"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(moves[i].spoken);
        const std::vector<OBValue>& step = steps[i + 1];
        EXPECT_EQ(step.back()["unit"].longLongValue(), moves[i].unit);
        EXPECT_EQ(step.back()["absolutePage"].longLongValue(), moves[i].page);
        std::vector<std::string> spoken;
        for (const OBValue& line : step)
            if (line["notification"].string() == "UXAccessibilityPageScrolledNotification") spoken.push_back(line["text"].string());
        EXPECT_EQ(spoken, std::vector<std::string>{moves[i].spoken});
    }
}

TEST_F(FoliansBookDriveTextbookAccessibility, TheLinksRotorListsTheLinkAndFollowsItToItsChapter) {
    const std::vector<std::vector<OBValue>> steps = byStep(axLines("entry 0 ax-rotor links ax-rotor-activate links 0"));
    ASSERT_EQ(steps.size(), 3u);
    OBValue rotor;
    for (const OBValue& line : steps[1])
        if (line["rotor"].isString()) rotor = line;
    ASSERT_TRUE(rotor["items"].isArray()) << "the links rotor";
    ASSERT_EQ(rotor["items"].array().size(), 1u);
    EXPECT_EQ(rotor["items"].array()[0].string(), "glossary");
    EXPECT_EQ(steps[2].back()["unit"].longLongValue(), 2) << "the glossary chapter";
    EXPECT_GE(steps[2].back()["absolutePage"].longLongValue(), 5) << "the third chapter's first page";
}

// A highlight made by the drive is the highlights rotor's one item, which speaks the highlighted words.
TEST_F(FoliansBookDriveTextbookAccessibility, AHighlightIsARotorItemSpeakingItsWords) {
    const std::vector<std::vector<OBValue>> steps = byStep(axLines("entry 0 highlight 0,12 ax-rotor highlights"));
    ASSERT_EQ(steps.size(), 3u);
    OBValue rotor;
    for (const OBValue& line : steps[2])
        if (line["rotor"].isString()) rotor = line;
    ASSERT_EQ(rotor["items"].array().size(), 1u);
    EXPECT_NE(rotor["items"].array()[0].string().find("Cells"), std::string::npos) << rotor["items"].array()[0].string();
}

// With "ReportValidationErrors" on, the lines go to standard error, and none names what the book view's and the
// pages' screens read through: their classes, categories and keys answer.
TEST_F(FoliansBookDriveTextbookAccessibility, TheBookViewsCategoriesReportNothingMissing) {
    std::ofstream(root.makeFolder("/var/mobile/Library/Preferences") + "/com.orivane.Accessibility.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
           R"(<key>ReportValidationErrors</key><true/></dict></plist>)";
    ToolRun r = drive("entry 0 ax ax-scroll next", "", "--accessibility");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> reports;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);)
        if (line.find("RVAccessibility validation error") != std::string::npos) reports.push_back(line);
    ASSERT_FALSE(reports.empty()) << "the preference is read: the categories not built yet are reported";
    const char* ours[] = {"HXBookViewController", "HXDocumentViewController", "HXToolbar", "HXBookmarkMenu", "mTOCGlossaryPopover",
                          "buyButton", "No label found", "could not be found"};
    for (const std::string& line : reports)
        for (const char* name : ours) EXPECT_EQ(line.find(name), std::string::npos) << line;
}

// Reading pages, their rotors and a highlight with reporting on: no storage is asked about a range it does
// not hold, no replaced operation is sent with a shape it was not made for.
TEST_F(FoliansBookDriveTextbookAccessibility, ReadingPagesAsksNoStorageOutsideItsTextAndSendsNoMismatchedCall) {
    std::ofstream(root.makeFolder("/var/mobile/Library/Preferences") + "/com.orivane.Accessibility.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
           R"(<key>ReportValidationErrors</key><true/></dict></plist>)";
    ToolRun r = drive("entry 0 ax ax-rotor links highlight 0,12 ax-rotor highlights ax-scroll next ax ax-scroll next ax", "", "--accessibility");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);)
        for (const char* fault : {"RVWPStorage", "was sent as", "does not match"}) EXPECT_EQ(line.find(fault), std::string::npos) << line;
}

TEST_F(FoliansBookDriveTextbookAccessibility, ScreenReaderStepsNeedTheScreenReaderAndTheirWords) {
    for (const char* steps : {"ax", "ax-scroll up", "ax-swipe many"}) {
        ToolRun r = drive(std::string("entry 0 ") + steps, "", std::string(steps) == "ax" ? "" : "--accessibility");
        EXPECT_EQ(r.status, 2) << steps;
    }
}

}  // namespace
