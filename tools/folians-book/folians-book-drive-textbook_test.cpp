// folians-book drive on textbook packages from the importer's fixture builder: the registry's textbook
// plug-in opens them in the book view, and what each step leaves on screen is read from its JSON line
// and from the window's image.
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace foliansbooktest;

namespace {

struct Inks {
    size_t blue = 0, red = 0, green = 0;
};

// The pixels of each chapter's ink in a drawing of the window.
Inks inksOf(const std::string& png) {
    Inks inks;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    if (!image) {
        ADD_FAILURE() << "no image at " << png;
        return inks;
    }
    for (size_t y = 0; y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x) {
            const GFPixel p = image->pixelAt(x, y);
            inks.blue += p.blue > 150 && p.red < 100 && p.green < 100;
            inks.red += p.red > 150 && p.green < 100 && p.blue < 100;
            inks.green += p.green > 120 && p.red < 80 && p.blue < 80;
        }
    return inks;
}

// Every file under a folder with its bytes.
std::vector<std::pair<std::string, std::string>> folderContentsOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        files.emplace_back(std::filesystem::relative(item.path(), folder).generic_string(), item.is_regular_file() ? read(item.path()) : "");
    std::sort(files.begin(), files.end());
    return files;
}

class FoliansBookDriveTextbook : public DriveFixture {
protected:
    void SetUp() override { size = "--width 1024 --height 768"; }

    // The fixture tool's --colours package: three one-page chapters in blue, red and green.
    void writeColouredChapters() { textbookfixture::write(textbookfixture::colouredPackage(), book); }
    std::string png(const std::string& name) const { return tmp + "/" + name + ".png"; }
};

TEST_F(FoliansBookDriveTextbook, ACompleteBookOpensOnItsContentsAndAnEntryShowsItsChapter) {
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("png '" + png("contents") + "' entry 1 png '" + png("entry") + "' close");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Assertion failure"), std::string::npos) << "the open and close report nothing: " << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0]["front"].string(), "toc") << "a complete book without a saved place";
    EXPECT_TRUE(lines[0]["unit"].isNull());
    const OBValue& shown = lines[1];
    EXPECT_EQ(shown["front"].string(), "page");
    EXPECT_EQ(shown["unit"].longLongValue(), 1);
    EXPECT_EQ(shown["absolutePage"].longLongValue(), 1);
    ASSERT_TRUE(shown["vantage"].isArray());
    EXPECT_FALSE(shown["vantage"].array().empty()) << "the switch to the pages is announced";
    EXPECT_TRUE(shown["toolbar"]["hidden"].boolValue()) << "a page opened from its thumbnail comes in without the toolbar";
    ASSERT_TRUE(shown["toolbar"]["left"].isArray());
    ASSERT_FALSE(shown["toolbar"]["left"].array().empty());
    EXPECT_EQ(shown["toolbar"]["left"].array()[0].string(), "close");
    const Inks contents = inksOf(png("contents")), entry = inksOf(png("entry"));
    EXPECT_EQ(contents.red + contents.blue + contents.green, 0u) << "the contents list the chapters in black";
    EXPECT_GT(entry.red, 500u) << "the red chapter's text";
    EXPECT_EQ(entry.blue, 0u) << "not the first chapter";
    EXPECT_EQ(lines[3]["front"].string(), "closed");
    EXPECT_TRUE(lines[3]["toolbar"].isNull());
}

// The coloured chapters carry no hints: a page's text range is known only once it is laid out.
TEST_F(FoliansBookDriveTextbook, AChapterWithoutANumberIsTitledByItsNameAndItsLaidOutPageTakesABookmark) {
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("entry 1 button bookmark row 'Add Bookmark'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0]["toolbar"]["title"].string(), "Red") << "no stray chapter number";
    EXPECT_FALSE(lines[0]["bookmarked"].boolValue());
    EXPECT_TRUE(lines[2]["bookmarked"].boolValue()) << r.err;
    EXPECT_EQ(r.err.find("invalid nil value for 'anchor'"), std::string::npos) << r.err;
}

TEST_F(FoliansBookDriveTextbook, ChaptersWhoseSheetsNumberNoPagesShowTheirTextOnTheBooksPages) {
    book += "/Two.folians";
    textbookfixture::Package two = textbookfixture::colouredPackage();
    two.chapters.pop_back();
    two.declaresPages = false;
    textbookfixture::write(two, book);
    ToolRun r = drive("entry 0 png '" + png("blue") + "' swipe left png '" + png("red") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Assertion failure"), std::string::npos) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0]["absolutePage"].longLongValue(), 0);
    EXPECT_EQ(lines[2]["absolutePage"].longLongValue(), 1);
    EXPECT_GT(inksOf(png("blue")).blue, 500u) << "the first chapter's text";
    EXPECT_GT(inksOf(png("red")).red, 500u) << "the second chapter's text";
}

TEST_F(FoliansBookDriveTextbook, AChapterLongerThanItsPagesRunsOnToPagesLikeItsLast) {
    book += "/Long.folians";
    // Fourteen long paragraphs, three pages of text, on the one page the chapter declares; the last one red.
    std::string body = "<h1>Cells</h1>";
    for (int i = 1; i <= 14; ++i) {
        std::string text = "Paragraph " + std::to_string(i) + ".";
        for (int w = 0; w < 8; ++w) text += " Cells are the basic units of every living thing, and this sentence runs long to fill lines.";
        body += std::string(i == 14 ? "<p style=\"color: #ff0000\">" : "<p>") + text + "</p>";
    }
    textbookfixture::Package p;
    p.chapters = {{"Cells", "OPS/cells.xhtml", {}, 1, body}, {"Genes", "OPS/genes.xhtml", {}, 1, "<h1>Genes</h1><p>DNA.</p>"}};
    textbookfixture::write(p, book);
    ToolRun r = drive("entry 0 png '" + png("first") + "' swipe left swipe left png '" + png("third") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(inksOf(png("first")).red, 0u) << "the last paragraph is not on the first page";
    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(lines[i]["unit"].longLongValue(), 0) << "the chapter's own next pages, not the next chapter";
        EXPECT_EQ(lines[i]["absolutePage"].longLongValue(), int64_t(i) - 1);
    }
    EXPECT_GT(inksOf(png("third")).red, 500u) << "the rest of the text, to its last paragraph";
}

TEST_F(FoliansBookDriveTextbook, OpenAtAPageOpensThatPageAndAnEntryPastTheContentsIsRefused) {
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("open-at page 2 png '" + png("page") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["front"].string(), "page");
    EXPECT_EQ(lines[0]["unit"].longLongValue(), 2);
    EXPECT_EQ(lines[0]["absolutePage"].longLongValue(), 2);
    const Inks page = inksOf(png("page"));
    EXPECT_GT(page.green, 500u) << "the green chapter";
    EXPECT_EQ(page.red + page.blue, 0u);

    // Under another asset ID: no place kept, so the book opens on its contents.
    ToolRun past = drive("entry 3", "", "--asset-id FRESH-1");
    EXPECT_EQ(past.status, 2);
    EXPECT_NE(past.err.find("the contents have 3 entries"), std::string::npos) << past.err;
}

TEST_F(FoliansBookDriveTextbook, ToolbarButtonsOpenOnePopoverAtATime) {
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("open-at page 1 button display-settings button search button bookmark button bookmark button display-settings "
                      "button display-settings");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_FALSE(lines[0]["bookmarked"].boolValue());
    // Each line: the popover open after the step, alone ("others" lists any other still open or presented).
    const char* open[] = {nullptr, "display-settings", "search", "bookmark", nullptr, "display-settings", nullptr};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]["step"].string());
        const OBValue& popover = lines[i]["popover"];
        if (!open[i]) {
            EXPECT_TRUE(popover.isNull()) << r.out;
            continue;
        }
        ASSERT_TRUE(popover.isDictionary()) << r.out;
        EXPECT_EQ(popover["kind"].string(), open[i]);
        EXPECT_TRUE(popover["others"].isNull()) << "only one open: " << r.out;
    }
    EXPECT_EQ(lines[3]["popover"]["text"].string(), "Bookmarks");
    ToolRun bad = drive("button shelf");
    EXPECT_EQ(bad.status, 2);
}

// A page hint starts each page of this book, so every page knows its text and a bookmark gets its text anchor.
TEST_F(FoliansBookDriveTextbook, ABookmarkedPageIsStillBookmarkedInTheNextRunAndItsNeighbourIsNot) {
    book += "/Geology.folians";
    textbookfixture::write(textbookfixture::migrationPackage("1.0"), book);
    const std::string asset = "--asset-id GEO-7";
    // Rivers' pages are 2 to 4: the middle one is marked from the bookmark menu's first row.
    ToolRun mark = drive("open-at page 3 button bookmark row 'Add Bookmark' close", "", asset);
    ASSERT_EQ(mark.status, 0) << mark.err;
    EXPECT_EQ(mark.err.find("Assertion failure"), std::string::npos) << mark.err;
    std::vector<OBValue> lines = jsonLines(mark);
    ASSERT_EQ(lines.size(), 4u) << mark.out;
    EXPECT_FALSE(lines[0]["bookmarked"].boolValue());
    EXPECT_EQ(lines[1]["popover"]["kind"].string(), "bookmark");
    EXPECT_TRUE(lines[2]["popover"].isNull()) << "the row closes the menu";
    EXPECT_TRUE(lines[2]["bookmarked"].boolValue()) << mark.out << mark.err;
    // Later runs open at a page of the same asset: the store kept the bookmark of that page alone.
    struct Case {
        int64_t page;
        bool bookmarked;
    } cases[] = {{3, true}, {4, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ToolRun again = drive("open-at page " + std::to_string(c.page), "", asset);
        ASSERT_EQ(again.status, 0) << again.err;
        ASSERT_EQ(jsonLines(again).size(), 1u) << again.out;
        EXPECT_EQ(jsonLines(again)[0]["absolutePage"].longLongValue(), c.page);
        EXPECT_EQ(jsonLines(again)[0]["bookmarked"].boolValue(), c.bookmarked) << again.out;
    }
    // Removed from the menu, it is gone in the next run too; under another asset ID it never was.
    ToolRun unmark = drive("open-at page 3 button bookmark row 'Remove Bookmark'", "", asset);
    ASSERT_EQ(unmark.status, 0) << unmark.err;
    EXPECT_EQ(unmark.err.find("Assertion failure"), std::string::npos) << "the menu lists the bookmark: " << unmark.err;
    ASSERT_EQ(jsonLines(unmark).size(), 3u) << unmark.out;
    EXPECT_FALSE(jsonLines(unmark)[2]["bookmarked"].boolValue());
    for (const std::string& id : {asset, std::string("--asset-id GEO-8")}) {
        ToolRun after = drive("open-at page 3", "", id);
        ASSERT_EQ(after.status, 0) << after.err;
        EXPECT_FALSE(jsonLines(after)[0]["bookmarked"].boolValue()) << id;
    }
    ToolRun missing = drive("open-at page 3 button bookmark row 'Shelve'", "", asset);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no row shows \"Shelve\"; the rows show \"Add Bookmark\""), std::string::npos) << missing.err;
}

// A fixed-layout page pinched closed far enough shrinks into the chapter browser; released earlier it springs back.
TEST_F(FoliansBookDriveTextbook, APinchOnAPageClosesItIntoTheChapterBrowserPastThreeQuarters) {
    book += "/Colours.folians";
    writeColouredChapters();
    struct Case {
        const char* name;
        const char* pinch;
        const char* front;
    } cases[] = {{"to a third", "pinch 512,384 300 100", "toc"}, {"to 0.83", "pinch 512,384 300 250", "page"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun r = drive(std::string("open-at page 1 ") + c.pinch);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<OBValue> lines = jsonLines(r);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[1]["front"].string(), c.front) << r.out;
        const OBArray& vantage = lines[1]["vantage"].array();
        const bool toTOC = std::find(vantage.begin(), vantage.end(), OBValue("HXVantageChangeReasonTransitionToTOC")) != vantage.end();
        EXPECT_EQ(toTOC, std::string(c.front) == "toc");
        if (std::string(c.front) == "page") {
            EXPECT_EQ(lines[1]["absolutePage"].longLongValue(), 1) << "the same page back";
        }
    }
}

TEST_F(FoliansBookDriveTextbook, APackageClosedOnAChapterReopensThereUnderTheLibrarysAssetID) {
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun first = drive("entry 1 close", "", "--asset-id LIB-42");
    ASSERT_EQ(first.status, 0) << first.err;
    // The next run keeps the tool's store: no open-at, and the book is back on the red chapter.
    ToolRun again = drive("png '" + png("again") + "'", "", "--asset-id LIB-42");
    ASSERT_EQ(again.status, 0) << again.err;
    std::vector<OBValue> lines = jsonLines(again);
    ASSERT_EQ(lines.size(), 1u) << again.out;
    EXPECT_EQ(lines[0]["front"].string(), "page");
    EXPECT_EQ(lines[0]["unit"].longLongValue(), 1);
    EXPECT_EQ(lines[0]["absolutePage"].longLongValue(), 1);
    EXPECT_GT(inksOf(png("again")).red, 500u);
    // The place is the asset's: the same package under another ID has none and opens on its contents.
    ToolRun fresh = drive("wait 0", "", "--asset-id LIB-43");
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    ASSERT_EQ(jsonLines(fresh).size(), 1u);
    EXPECT_EQ(jsonLines(fresh)[0]["front"].string(), "toc");
}

TEST_F(FoliansBookDriveTextbook, SwipesPastAChaptersPageMoveToTheNeighbouringChapters) {
    size = "--width 768 --height 1024";
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("open-at page 0 swipe left png '" + png("next") + "' swipe right png '" + png("back") +
                      "' swipe right png '" + png("still") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0]["overscroll"].string(), "none");
    struct Step {
        size_t line;
        int64_t unit;
        const char* overscroll;
        std::string png;
    } steps[] = {{1, 1, "horizontalNext", png("next")}, {3, 0, "horizontalPrevious", png("back")}, {5, 0, "none", png("still")}};
    for (const Step& s : steps) {
        SCOPED_TRACE(lines[s.line]["step"].string());
        EXPECT_EQ(lines[s.line]["front"].string(), "page");
        EXPECT_EQ(lines[s.line]["unit"].longLongValue(), s.unit);
        EXPECT_EQ(lines[s.line]["absolutePage"].longLongValue(), s.unit);
        EXPECT_EQ(lines[s.line]["overscroll"].string(), s.overscroll);
        EXPECT_EQ(lines[s.line + 1]["overscroll"].string(), "none") << "a picture moves nothing";
        const Inks inks = inksOf(s.png);
        EXPECT_GT(s.unit == 1 ? inks.red : inks.blue, 500u);
        EXPECT_EQ(s.unit == 1 ? inks.blue + inks.green : inks.red + inks.green, 0u) << "only the chapter's own ink";
    }
    ToolRun bad = drive("open-at page 0 swipe up");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("swipe takes left or right"), std::string::npos) << bad.err;
}

TEST_F(FoliansBookDriveTextbook, ArrowKeysTurnThePagesAcrossChaptersAsTheKeyboardWould) {
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("open-at page 0 key right key right key left key left key left");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    const int64_t pages[] = {0, 1, 2, 1, 0, 0};  // one page a chapter; the book's start stops the last key
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]["step"].string());
        EXPECT_EQ(lines[i]["front"].string(), "page");
        EXPECT_EQ(lines[i]["absolutePage"].longLongValue(), pages[i]);
        EXPECT_EQ(lines[i]["unit"].longLongValue(), pages[i]);
    }
    ToolRun bad = drive("open-at page 0 key up");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("key takes right or left"), std::string::npos) << bad.err;
}

// At 768×1024 the landscape pages leave the view's own band above them: a tap there shows or hides the toolbar,
// and moves no page.
TEST_F(FoliansBookDriveTextbook, ATapAboveThePageTogglesTheToolbar) {
    size = "--width 768 --height 1024";
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("open-at page 0 tap 384,100 tap 384,100");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    ASSERT_TRUE(lines[0]["toolbar"].isDictionary()) << r.out;
    const bool hidden = lines[0]["toolbar"]["hidden"].boolValue();
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(lines[i]["step"].string());
        EXPECT_EQ(lines[i]["front"].string(), "page");
        EXPECT_EQ(lines[i]["toolbar"]["hidden"].boolValue(), i == 1 ? !hidden : hidden);
        EXPECT_EQ(lines[i]["absolutePage"].longLongValue(), 0);
        EXPECT_EQ(lines[i]["overscroll"].string(), "none");
    }
}

TEST_F(FoliansBookDriveTextbook, AResizeGoesThroughTheSizeTransitionAndKeepsThePage) {
    size = "--width 768 --height 1024";
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("open-at page 1 resize 1024 768 png '" + png("wide") + "' resize 700 1024");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (const size_t line : {size_t(1), size_t(3)}) {
        SCOPED_TRACE(lines[line]["step"].string());
        EXPECT_EQ(lines[line]["front"].string(), "page");
        EXPECT_EQ(lines[line]["absolutePage"].longLongValue(), lines[0]["absolutePage"].longLongValue());
        EXPECT_EQ(lines[line]["overscroll"].string(), "none");
        ASSERT_TRUE(lines[line]["vantage"].isArray());
        const OBArray& vantage = lines[line]["vantage"].array();
        EXPECT_NE(std::find(vantage.begin(), vantage.end(), OBValue("HXVantageChangeReasonWindowResize")), vantage.end())
            << "the resize is announced";
    }
    const Inks wide = inksOf(png("wide"));
    EXPECT_GT(wide.red, 500u) << "the red chapter still shows";
    EXPECT_EQ(wide.blue + wide.green, 0u);
    struct Bad {
        const char* steps;
        const char* message;
    } bad[] = {{"resize 1024", "the step resize needs 2 words"}, {"resize 50 768", "\"50\" is not a number from 100 to 8192"},
               {"resize 1024 wide", "\"wide\" is not a number from 100 to 8192"}, {"png", "the step png needs 1 word;"}};
    for (const Bad& b : bad) {
        ToolRun run = drive(std::string("open-at page 1 ") + b.steps);
        EXPECT_EQ(run.status, 2) << b.steps;
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    }
}

TEST_F(FoliansBookDriveTextbook, APinchOnAReflowableTextbooksPageBringsUpTheContents) {
    // A reflowable textbook: its ".epub" folder is the flowing reader's unless the textbook is asked for.
    book += "/Flowing.epub";
    textbookfixture::Package p;
    p.epub = true;
    textbookfixture::write(p, book);
    struct Case {
        const char* name;
        std::string pinch;
        std::string front;
    } cases[] = {{"fingers closing", "pinch 512,384 300 100", "toc"}, {"fingers still moving apart", "pinch 512,384 100 300", "page"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case a book of its own: a book read before reopens at the page it was left on.
        ToolRun r = drive("entry 2 " + c.pinch, "", std::string("--textbook --asset-id '") + c.name + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<OBValue> lines = jsonLines(r);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[0]["front"].string(), "page");
        EXPECT_EQ(lines[1]["front"].string(), c.front);
        ASSERT_TRUE(lines[1]["vantage"].isArray());
        const OBArray& vantage = lines[1]["vantage"].array();
        const bool toTOC = std::find(vantage.begin(), vantage.end(), OBValue("HXVantageChangeReasonTransitionToTOC")) != vantage.end();
        EXPECT_EQ(toTOC, c.front == "toc") << "the switch to the contents is announced";
    }
}

// Before a reflowable book is paginated a place is its chapter; the contents' "Resume" returns to the page left.
TEST_F(FoliansBookDriveTextbook, AReflowableTextbookOpensAtAFragmentsChapterAndResumesThere) {
    book += "/Flowing.epub";
    textbookfixture::Package p;
    p.epub = true;
    textbookfixture::write(p, book);
    ToolRun r = drive("open-at fragment '" + textbookfixture::navPointID(2) + "' toc resume open-at fragment '" + textbookfixture::navPointID(3) + "'", "", "--textbook");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("documentNavigator"), std::string::npos) << "the widgets ask the book view for its navigator: " << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    struct Line {
        const char* front;
        int64_t unit;
        int navigations;
    } expected[] = {{"page", 1, 1}, {"toc", 1, 0}, {"page", 1, 0}, {"page", 2, 1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(lines[i]["step"].string());
        EXPECT_EQ(lines[i]["front"].string(), expected[i].front);
        EXPECT_EQ(lines[i]["unit"].longLongValue(), expected[i].unit);
        const OBArray& vantage = lines[i]["vantage"].array();
        EXPECT_EQ(std::count(vantage.begin(), vantage.end(), OBValue("HXVantageChangeReasonNavigation")), expected[i].navigations);
    }
}

// A reflowable textbook of plain text opened at its first chapter before its pagination is done: each page the
// screen reader finds on screen holds the text the last one ended before, the first chapter takes the pages its
// text fills, and the walk ends on the book's last page, numbered "page K of N" over the paginated book.
TEST_F(FoliansBookDriveTextbook, AReflowableTextbookShowsItsPaginatedPagesInTurn) {
    book += "/Flowing.epub";
    textbookfixture::Package p;
    p.epub = true;
    p.declaresPages = false;
    std::string cells = "<h1>Cells</h1>";
    for (int i = 1; i <= 30; ++i) cells += "<p>Cell paragraph " + std::to_string(i) + ".</p>";
    p.chapters[0].body = cells;  // three pages
    p.chapters[1].body = "<h1>Genes</h1><p>DNA holds the code.</p>";
    p.chapters[2].body = "<h1>Glossary</h1><p>Cell: the smallest unit of life.</p>";
    textbookfixture::write(p, book);
    ToolRun r = drive("resume ax key right ax key right ax key right ax key right ax key right", "", "--textbook --accessibility");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* report : {"should need layout", "page hints as we have pages", "Assertion"})
        EXPECT_EQ(r.err.find(report), std::string::npos) << r.err;
    // Per "ax" step: the text of the page element on screen, the page-number label and the page shown.
    struct Page {
        std::string text, number;
        int64_t unit = -1, absolute = -1;
    };
    std::vector<Page> pages;
    Page page;
    int64_t lastAbsolute = -1;
    for (const OBValue& line : jsonLines(r)) {
        if (line["step"].isString()) {
            lastAbsolute = line["absolutePage"].longLongValue();
            if (line["step"].string() != "ax") continue;
            page.unit = line["unit"].longLongValue();
            page.absolute = lastAbsolute;
            pages.push_back(page);
            page = Page();
        } else if (line["lines"].isArray() && line["frame"].array()[0].doubleValue() >= 0 &&
                   line["frame"].array()[0].doubleValue() < 1024) {
            for (const OBValue& l : line["lines"].array()) page.text += l.string();
        } else if (line["label"].string().rfind("page ", 0) == 0) {
            page.number = line["label"].string();
        }
    }
    ASSERT_EQ(pages.size(), 5u) << r.out;
    const int64_t units[] = {0, 0, 0, 1, 2};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].absolute, int64_t(i));
        EXPECT_EQ(pages[i].unit, units[i]);
        // The number shows once the book's pages are numbered.
        if (!pages[i].number.empty()) {
            EXPECT_EQ(pages[i].number, "page " + std::to_string(i + 1) + " of 5");
        }
    }
    EXPECT_EQ(lastAbsolute, 4) << "the last page turns no further";
    EXPECT_EQ(pages[0].text.rfind("Cells\nCell paragraph 1.\n", 0), 0u) << pages[0].text;
    // The first chapter's pages run on from one another: every paragraph once, in order.
    const std::string chapter = pages[0].text + pages[1].text + pages[2].text;
    size_t at = 0;
    for (int i = 1; i <= 30; ++i) {
        const std::string words = "Cell paragraph " + std::to_string(i) + ".";
        const size_t found = chapter.find(words, at);
        ASSERT_NE(found, std::string::npos) << words << " after " << at << " in " << chapter;
        EXPECT_EQ(chapter.find(words, found + words.size()), std::string::npos) << words << " twice";
        at = found + words.size();
    }
    EXPECT_EQ(pages[1].text.rfind("Cell paragraph ", 0), 0u) << pages[1].text;
    EXPECT_EQ(pages[3].text, "Genes\nDNA holds the code.");
    EXPECT_EQ(pages[4].text, "Glossary\nCell: the smallest unit of life.");
}

TEST_F(FoliansBookDriveTextbook, APackageThatFailsItsReadExitsWithTheAlertAndIsLeftAsItWas) {
    book += "/Broken.folians";
    textbookfixture::Package p;
    p.mimetype = "text/plain";
    textbookfixture::write(p, book);
    const auto before = folderContentsOf(book);
    ToolRun r = drive("png '" + png("never") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Unable to open book."), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(folderContentsOf(book), before) << "nothing written into the package";
}

}  // namespace

// A fixed-layout book reads in the classic textbook theme: with the toolbar hidden the strip behind the status
// bar is black, and the footer under the pages is clear, so the book view's own backdrop shows through it.
TEST_F(FoliansBookDriveTextbook, TheClassicThemeGivesABlackStatusBarStripAndAClearFooter) {
    size = "--width 768 --height 1024";
    book += "/Colours.folians";
    writeColouredChapters();
    ToolRun r = drive("open-at page 0 tap 384,100 png '" + png("hidden") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    ASSERT_TRUE(lines[2]["toolbar"]["hidden"].boolValue()) << r.out;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png("hidden"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 768u);
    ASSERT_EQ(image->height(), 1024u);
    const GFPixel black{0, 0, 0, 255};
    for (size_t x : {size_t(0), size_t(384), size_t(767)})
        for (size_t y : {size_t(0), size_t(10), size_t(19)}) EXPECT_EQ(image->pixelAt(x, y), black) << x << "," << y;
    // Below the page the book view's grey; the footer band at the foot is the same grey, not a colour of its own.
    const GFPixel backdrop = image->pixelAt(384, 900);
    EXPECT_NEAR(backdrop.red, 77, 2);
    EXPECT_EQ(backdrop.red, backdrop.green);
    for (size_t x : {size_t(0), size_t(384), size_t(767)})
        for (size_t y : {size_t(961), size_t(1000), size_t(1023)}) EXPECT_EQ(image->pixelAt(x, y), backdrop) << x << "," << y;
}

TEST_F(FoliansBookDriveTextbook, ATappedLinkToTheNextChapterLandsThereAndBackReturns) {
    book += "/Biology.folians";
    textbookfixture::Package p = textbookfixture::contentPackage();
    // The page's first link goes to the second chapter.
    p.chapters[0].body = "<h1 id=\"top\">Cells</h1>\n<p id=\"intro\">Read about <a href=\"genes.xhtml#dna\">genes</a> first, or "
                         "<a href=\"#s1\">membranes</a>.</p>\n<h2 id=\"s1\">Membranes</h2><p>More.</p>\n";
    textbookfixture::write(p, book);
    ToolRun r = drive("entry 0 tap-link 0 back tap-link 9");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("the page shows"), std::string::npos) << "no tenth link: " << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out << r.err;
    EXPECT_EQ(lines[0]["unit"].longLongValue(), 0);
    EXPECT_EQ(lines[1]["front"].string(), "page");
    EXPECT_EQ(lines[1]["unit"].longLongValue(), 1) << "the link's chapter";
    EXPECT_EQ(lines[2]["unit"].longLongValue(), 0) << "back where the link was tapped";
    EXPECT_EQ(lines[2]["absolutePage"].longLongValue(), lines[0]["absolutePage"].longLongValue());
}

// The whole fixture of the textbook tool: its summary matches what the tool wrote, folder or zipped (the zip with its
// identifier and no cover).
TEST_F(FoliansBookDriveTextbook, TheWholeFixturesSummaryMatchesItsManifest) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "' --zip", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    const OBValue written = json(fixture.out);
    const std::string folder = book + "/book.folians";
    ToolRun info = runTool(FOLIANS_BOOK_TOOL, "info '" + folder + "' --cover '" + png("cover") + "'", tmp, "info");
    ASSERT_EQ(info.status, 0) << info.err;
    const OBValue summary = json(info.out);
    EXPECT_EQ(summary["book-info-title"].string(), written["title"].string());
    EXPECT_EQ(summary["book-info-author"].string(), written["author"].string());
    EXPECT_FALSE(summary["book-info-uuid"].string().empty());
    EXPECT_EQ(summary["cover"]["width"].intValue(), written["cover"]["width"].intValue());
    EXPECT_EQ(summary["cover"]["height"].intValue(), written["cover"]["height"].intValue());
    // The library keeps a zipped package under the package's own name.
    std::filesystem::rename(folder + ".zip", book + "/Zipped.folians");
    ToolRun zipped = runTool(FOLIANS_BOOK_TOOL, "info '" + book + "/Zipped.folians'", tmp, "zipped");
    ASSERT_EQ(zipped.status, 0) << zipped.err;
    EXPECT_EQ(json(zipped.out)["book-info-uuid"].string(), summary["book-info-uuid"].string());
    EXPECT_TRUE(json(zipped.out)["book-info-cover-image"].isNull());
}

// The whole fixture's second chapter opens on its gallery, which shows its first picture, a solid red one.
TEST_F(FoliansBookDriveTextbook, TheWholeFixturesGalleryShowsItsRedFirstPicture) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "'", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    book += "/book.folians";
    ToolRun r = drive("open-at page 1 png '" + png("gallery") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("No crop rect"), std::string::npos) << r.err;
    // The 400 × 300 picture at the page's scale, nearly all of it in view.
    EXPECT_GT(inksOf(png("gallery")).red, 50000u);
}

// The whole fixture is a sound book: its widgets and their parts carry ids, its viewport a background to draw
// on, so reading its chapters for the contents reports nothing of them.
TEST_F(FoliansBookDriveTextbook, TheWholeFixturesChaptersReadWithoutReports) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "'", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    book += "/book.folians";
    ToolRun r = drive("toc");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* report : {"using a generated ID", "'backgroundShape'", "must have a background color"})
        EXPECT_EQ(r.err.find(report), std::string::npos) << r.err;
}

// The whole fixture's chapters have contents pages whose sheets size no page: they lay out on the book's page, so
// opening on the contents and going to a chapter reports nothing.
TEST_F(FoliansBookDriveTextbook, TheWholeFixturesContentsPagesLayOutWithNoAssertion) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "'", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    book += "/book.folians";
    ToolRun r = drive("toc entry 0", "", "--annotations '" + tmp + "/marks.sqlite'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Assertion failure"), std::string::npos) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["front"].string(), "toc");
    EXPECT_EQ(lines[1]["front"].string(), "page");
}

// The whole fixture has a glossary: its contents button offers the contents or the glossary, and the menu's
// "Glossary" brings up the glossary screen at its first entry.
TEST_F(FoliansBookDriveTextbook, TheContentsMenusGlossaryOpensTheGlossaryScreen) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "'", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    book += "/book.folians";
    ToolRun r = drive("toc button toc-glossary row Glossary");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[1]["popover"]["kind"].string(), "toc-glossary");
    EXPECT_EQ(lines[2]["front"].string(), "glossary") << r.out;
    EXPECT_NE(lines[2]["popover"]["kind"].string(), "toc-glossary") << "the menu closed on its way: " << r.out;
    EXPECT_EQ(r.err.find("Attempt to present"), std::string::npos) << r.err;
}

// A picture whose note reference names a footnote's viewport: a tap on the picture brings that viewport up over
// the page as the widget's pop-up.
TEST_F(FoliansBookDriveTextbook, ATappedPictureShowsItsFootnotesViewportAsItsPopUp) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "'", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    book += "/book.folians";
    const std::string chapter = book + "/OPS/cells.xhtml";
    std::string text = read(chapter);
    const std::string plain = "<p>A cell has parts.</p>";
    ASSERT_NE(text.find(plain), std::string::npos);
    text.replace(text.find(plain), plain.size(),
                 "<p>A cell has parts.</p><a type=\"noteref\" href=\"#pop\"><img src=\"images/red.png\" width=\"200\" height=\"150\"/></a>"
                 "<aside type=\"footnote\" id=\"pop\"><object type=\"application/x-folians+widget\" data-widget-type=\"viewport\" "
                 "data-canvas-width=\"300\" data-canvas-height=\"200\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" "
                 "height=\"200\" data-widget-object-type=\"background\"><rect width=\"300\" height=\"200\"/></svg>"
                 "<img src=\"images/blue.png\" width=\"300\" height=\"200\"/></object></aside>");
    textbookfixture::writeFile(chapter, text);
    ToolRun shown = drive("toc entry 0 png '" + png("page") + "'");
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The picture is the page's one large red area: tap its middle.
    Ref<GFImage> page = GFImage::makeWithContentsOfFile(png("page"));
    ASSERT_TRUE(page);
    std::vector<size_t> xs, ys;
    for (size_t y = 0; y < page->height(); ++y)
        for (size_t x = 0; x < page->width(); ++x)
            if (const GFPixel p = page->pixelAt(x, y); p.red > 200 && p.green < 60 && p.blue < 60) xs.push_back(x), ys.push_back(y);
    ASSERT_GT(xs.size(), 5000u) << "the picture is drawn";
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    const double scale = double(page->width()) / 1024;
    const std::string at = std::to_string(int(xs[xs.size() / 2] / scale)) + "," + std::to_string(int(ys[ys.size() / 2] / scale));
    ToolRun tapped = drive("toc entry 0 tap " + at + " png '" + png("pop-up") + "'");
    ASSERT_EQ(tapped.status, 0) << tapped.err;
    std::vector<OBValue> lines = jsonLines(tapped);
    ASSERT_EQ(lines.size(), 4u) << tapped.out;
    EXPECT_EQ(lines[2]["popover"]["kind"].string(), "widget-pop-up") << tapped.out;
    EXPECT_GT(inksOf(png("pop-up")).blue, inksOf(png("page")).blue + 20000) << "the viewport's picture shows";
}

// A tapped link to a glossary entry brings up the glossary's pop-over of that term, not a jump.
TEST_F(FoliansBookDriveTextbook, ATappedGlossaryTermShowsTheGlossarysPopOver) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "'", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    book += "/book.folians";
    const std::string chapter = book + "/OPS/cells.xhtml";
    std::string text = read(chapter);
    const std::string plain = "<p>A cell has parts.</p>";
    ASSERT_NE(text.find(plain), std::string::npos);
    text.replace(text.find(plain), plain.size(), "<p>A cell has a <a href=\"glossary/t1.xhtml\">membrane</a>.</p>");
    textbookfixture::writeFile(chapter, text);
    ToolRun r = drive("toc entry 0 tap-link 0");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[2]["front"].string(), "page");
    EXPECT_EQ(lines[2]["unit"].longLongValue(), 0) << "no jump into the glossary's own document";
    const OBArray& others = lines[2]["popover"]["others"].array();
    EXPECT_TRUE(std::any_of(others.begin(), others.end(), [](const OBValue& o) { return o.string() == "HXGlossaryPopoverViewController"; }))
        << r.out;
}

namespace {

// The middle of the first widget of a kind in a step's "widgets", as a step's point ("X,Y"), or "" when none is there.
std::string middleOfWidget(const OBValue& line, const std::string& kind) {
    if (!line["widgets"].isArray()) return {};
    for (const OBValue& widget : line["widgets"].array()) {
        if (widget["kind"].string() != kind) continue;
        const OBArray& f = widget["frame"].array();
        if (f.size() != 4) return {};
        return std::to_string(int(f[0].doubleValue() + f[2].doubleValue() / 2)) + "," +
               std::to_string(int(f[1].doubleValue() + f[3].doubleValue() / 2));
    }
    return {};
}

}  // namespace

// Fingers moving apart on the whole fixture's interactive image, or on its review, pull it open into the expanded
// view through the document view's shared free transform.
TEST_F(FoliansBookDriveTextbook, APinchOpensTheInteractiveImageAndTheReviewExpanded) {
    ToolRun fixture = runTool(FOLIANS_TEXTBOOK_TOOL, "fixture '" + book + "'", tmp, "fixture");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    book += "/book.folians";
    ToolRun shown = drive("toc entry 0");
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::vector<OBValue> page = jsonLines(shown);
    ASSERT_EQ(page.size(), 2u) << shown.out;
    EXPECT_TRUE(page[1]["expanded"].isNull()) << shown.out;
    const struct {
        const char* rep;
        const char* info;
    } cases[] = {{"HXWInteractiveImageWidgetRep", "HXWInteractiveImageWidgetInfo"}, {"HXWReviewRep", "HXWReviewInfo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rep);
        const std::string at = middleOfWidget(page[1], c.rep);
        ASSERT_FALSE(at.empty()) << "on the page: " << shown.out;
        ToolRun pinched = drive("toc entry 0 pinch " + at + " 60 300 wait 1");
        ASSERT_EQ(pinched.status, 0) << pinched.err;
        std::vector<OBValue> lines = jsonLines(pinched);
        ASSERT_EQ(lines.size(), 4u) << pinched.out;
        EXPECT_EQ(lines[3]["expanded"].string(), c.info) << pinched.out;
    }
}
