/*
 * Runs the drive command of the folians-book tool on fixed-layout books made in a temporary folder
 * and checks the JSON line printed for each step. A test gives a book and a string of steps to the
 * fixture, which starts the tool. The printed lines are then reduced to lists of page numbers and
 * compared with the spreads expected on a landscape or portrait screen. Keys, scrubs, taps,
 * swipes, curls and a double tap are covered, and so are malformed steps, which must end with
 * status 2.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/reader/picturebook/FLPictureBookTesting.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using foliansbooktest::jsonLines;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

// A pre-paginated book of `count` pages of 600 × 700, read left to right or right to left.
void writePictureBook(const std::string& folder, int count, bool rightToLeft) {
    picturebooktest::PictureBookShape shape;
    // The two directions get different identifiers, so the left-to-right and right-to-left books
    // are distinct publications.
    shape.identifier = std::string("drive-picture-") + (rightToLeft ? "rtl" : "ltr");
    shape.pages = count;
    shape.width = 600;
    shape.height = 700;
    shape.spread = "both";
    // An empty direction stands for left to right here; "rtl" is written out only for the other
    // book.
    shape.direction = rightToLeft ? "rtl" : "";
    picturebooktest::writePictureBook(folder, shape);
}

class FoliansBookDrivePictureBook : public testing::Test {
protected:
    // Declared first because the folders below are made through it while the members are
    // initialised, and members are initialised in the order of their declaration.
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    std::string ltr = root.makeFolder("/work/ltr"), rtl = root.makeFolder("/work/rtl");
    // Numbers the runs of one test as p0, p1 and so on, so that a test driving the tool several
    // times gives each run its own name in tmp.
    int runs = 0;

    void SetUp() override {
        // Seven pages leave page 1 alone and then fill three whole spreads: 2-3, 4-5 and 6-7.
        writePictureBook(ltr, 7, false);
        writePictureBook(rtl, 7, true);
    }
    // The book's path is put in single quotes for the shell, while args is passed as it stands, so
    // a test must quote any word that needs it.
    ToolRun drive(const std::string& book, const std::string& args) {
        return runTool(FOLIANS_BOOK_TOOL, "drive '" + book + "' " + args, tmp, "p" + std::to_string(runs++));
    }
    // Each copy is followed by a space, so the result can end a command line or have more steps
    // added after it.
    static std::string repeat(const std::string& step, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += step + " ";
        return out;
    }
    // The page numbers each step shows, in the order shown on the screen.
    static std::vector<std::vector<int64_t>> spreads(const std::vector<OBValue>& lines) {
        // The result has one entry for each output line, and an empty "spread" gives an empty
        // entry, so indexes here match the indexes of the steps.
        std::vector<std::vector<int64_t>> out;
        for (const OBValue& line : lines) {
            std::vector<int64_t> shown;
            for (const OBValue& n : line["spread"].array()) shown.push_back(n.longLongValue());
            out.push_back(shown);
        }
        return out;
    }
};

}  // namespace

TEST_F(FoliansBookDrivePictureBook, KeysFromPageOnePassEveryPageOnce) {
    using Spreads = std::vector<std::vector<int64_t>>;
    // The expected spreads also set how many times the key is pressed: one press for each entry of
    // shown.
    struct Case {
        const char* size;
        bool rightToLeft;
        const char* key;
        Spreads shown;
        const char* zoom;
    };
    // Landscape: spreads, page 1 alone on its side; portrait: one page at a time, zoomed to it.
    const Case cases[] = {
        {"--width 1024 --height 768", false, "key right", {{2, 3}, {4, 5}, {6, 7}, {6, 7}}, "spread"},
        {"--width 1024 --height 768", true, "key left", {{3, 2}, {5, 4}, {7, 6}, {7, 6}}, "spread"},
        {"--width 768 --height 1024", false, "key right", {{2}, {3}, {4}, {5}, {6}, {7}, {7}}, "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + (c.rightToLeft ? " rtl" : " ltr"));
        // The scrub puts the book on page 1 whatever page it opened on. With four entries in
        // shown, the command is "scrub 1" and four presses, the last of which finds no further
        // page and must leave the spread as it was.
        ToolRun r = drive(c.rightToLeft ? rtl : ltr, std::string(c.size) + " scrub 1 " + repeat(c.key, int(c.shown.size())));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> lines = jsonLines(r);
        // One line for the scrub and one for each press. This must hold before shown[0] and the
        // range after it are read.
        ASSERT_EQ(lines.size(), c.shown.size() + 1);
        const Spreads shown = spreads(lines);
        EXPECT_EQ(shown[0], (std::vector<int64_t>{1})) << "the scrub to page 1";
        // The scrub's own line is left out, so that only the presses are compared. In the
        // right-to-left book the numbers come as 3, 2 because they follow the screen from left to
        // right.
        EXPECT_EQ(Spreads(shown.begin() + 1, shown.end()), c.shown);
        for (const OBValue& line : lines) EXPECT_EQ(line["zoom"].stringValue(), c.zoom) << line["step"].stringValue();
        // "pages" is the first page shown and how many.
        const OBValue& last = lines.back();
        // "pages" starts at the lowest page, not the leftmost one: the last spread of the
        // right-to-left book is listed as 7, 6, yet its first page is 6. A single page at the end
        // is page 7.
        EXPECT_EQ(last["pages"][0].longLongValue(), c.shown.back().size() == 2 ? 6 : 7);
        EXPECT_EQ(last["pages"][1].longLongValue(), int64_t(c.shown.back().size()));
        // The flag must agree with the zoom: true in portrait, where one page fills the view, and
        // false for spreads.
        EXPECT_EQ(last["singlePage"].boolValue(), std::string(c.zoom) == "page");
    }
}

// A book without spreads opens on its first page and the keys turn its pages one by one.
TEST_F(FoliansBookDrivePictureBook, ABookWithoutSpreadsOpensOnItsFirstPage) {
    const std::string none = root.makeFolder("/work/none");
    picturebooktest::PictureBookShape shape;
    shape.identifier = "drive-picture-none";
    shape.pages = 3;
    shape.spread = "none";
    picturebooktest::writePictureBook(none, shape);
    // No scrub comes first, so a first press that shows page 2 proves that the book opened on page
    // 1. The third press finds no page after 3 and stays there, and the left key then goes back to
    // 2.
    ToolRun r = drive(none, "key right key right key right key left");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(spreads(jsonLines(r)), (std::vector<std::vector<int64_t>>{{2}, {3}, {3}, {2}}));
}

// Pages of the portrait screen's own shape (600 × 800 on 768 × 1024) are read one at a time, each whole on the
// screen, and the keys turn them rather than pan across the spread.
TEST_F(FoliansBookDrivePictureBook, PagesOfTheScreensShapeTurnOneByOneInPortrait) {
    const std::string book = root.makeFolder("/work/screen-shaped");
    picturebooktest::PictureBookShape shape;
    shape.identifier = "drive-picture-screen-shaped";
    shape.pages = 5;
    // The spread is asked for in landscape alone, and the run below is on a portrait screen.
    shape.spread = "landscape";
    picturebooktest::writePictureBook(book, shape);
    ToolRun r = drive(book, "--width 768 --height 1024 scrub 2 key right key right key left");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> lines = jsonLines(r);
    // A pan across a spread would repeat a page number between two presses; here each press must
    // change it by exactly one.
    EXPECT_EQ(spreads(lines), (std::vector<std::vector<int64_t>>{{2}, {3}, {4}, {3}}));
    for (const OBValue& line : lines) {
        EXPECT_TRUE(line["singlePage"].boolValue()) << line["step"].stringValue();
        const OBValue& frame = line["pageFrames"][0];
        // Half a point of rounding is allowed at either edge. frame[0] is the left edge and
        // frame[2] the width, so the page has to lie between 0 and 768 across the screen.
        EXPECT_GE(frame[0].doubleValue(), -0.5) << line["step"].stringValue();
        EXPECT_LE(frame[0].doubleValue() + frame[2].doubleValue(), 768.5) << line["step"].stringValue();
    }
}

// A scrub to page 5 shows the spread that holds it, 4-5, not a spread beginning at 5. Two left
// keys then lead through 2-3 to page 1 alone. After the scrub to 7 the space key has nowhere
// further to go, so 6-7 is shown twice.
TEST_F(FoliansBookDrivePictureBook, ScrubShowsTheSpreadOfThePageAndKeysGoBack) {
    ToolRun r = drive(ltr, "--width 1024 --height 768 scrub 5 key left key left scrub 7 key space");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(spreads(jsonLines(r)), (std::vector<std::vector<int64_t>>{{4, 5}, {2, 3}, {1}, {6, 7}, {6, 7}}));
}

TEST_F(FoliansBookDrivePictureBook, WrongStepsExitTwo) {
    // The steps cover a key that is not taken, page numbers below and above the seven pages of the
    // book, an unknown step, and a word where a number belongs.
    for (const char* steps : {"key up", "scrub 0", "scrub 99", "hop", "scrub x"}) {
        ToolRun r = drive(ltr, std::string("--width 1024 --height 768 ") + steps);
        EXPECT_EQ(r.status, 2) << steps << ": " << r.out << r.err;
        // The status alone could come from another failure; the usage text shows that the command
        // line was what the tool refused.
        EXPECT_NE(r.err.find("usage: folians-book drive"), std::string::npos) << steps;
    }
}

// A real book: the first pages of libtasn1's manual drawn by poppler, each page one image.
TEST_F(FoliansBookDrivePictureBook, KeysPassEveryPageOfARealBookOnce) {
    const std::string pdf = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
    // Both the manual and the program that draws it come from the system, so the test is skipped,
    // not failed, on a machine without them.
    if (!std::filesystem::exists(pdf) || std::system("command -v pdftoppm > /dev/null") != 0)
        GTEST_SKIP() << "libtasn1-doc or poppler-utils is not installed";
    constexpr int kPages = 9;
    const std::string folder = root.makeFolder("/work/libtasn1");
    picturebooktest::PictureBookShape shape;
    shape.identifier = "drive-libtasn1";
    shape.pages = kPages;
    shape.width = 612;
    shape.height = 792;
    for (int n = 1; n <= kPages; ++n) {
        const std::string base = folder + "/OEBPS/images/p" + std::to_string(n);
        // The folder has to be there before pdftoppm writes into it. Making it again on later
        // rounds does nothing.
        std::filesystem::create_directories(folder + "/OEBPS/images");
        // The same number for -f and -l draws one page, and -singlefile keeps pdftoppm from adding
        // a page number to the name, so page 3 lands in exactly p3.png, the name listed in the
        // shape below.
        const std::string draw = "pdftoppm -r 24 -png -singlefile -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" +
                                 pdf + "' '" + base + "'";
        ASSERT_EQ(std::system(draw.c_str()), 0) << draw;
        shape.images.push_back("images/p" + std::to_string(n) + ".png");
    }
    picturebooktest::writePictureBook(folder, shape);
    for (const char* size : {"--width 1024 --height 768", "--width 768 --height 1024"}) {
        SCOPED_TRACE(size);
        // Nine presses from page 1 are at least one more than any layout needs, so the end of the
        // book is reached and then pressed against.
        ToolRun r = drive(folder, std::string(size) + " scrub 1 " + repeat("key right", kPages));
        ASSERT_EQ(r.status, 0) << r.err;
        // Every page once, in order: each turn shows the pages right after the last ones shown.
        int64_t last = 0;
        // Taken by value because the numbers are sorted in place, which makes front the lowest
        // page and back the highest.
        for (std::vector<int64_t> shown : spreads(jsonLines(r))) {
            // front and back below may not be called on an empty list.
            ASSERT_FALSE(shown.empty());
            std::sort(shown.begin(), shown.end());
            // A press at the end shows the same pages again, which is no gap and no repeat within
            // the book. After 2-3 last is 3, so the next new spread must begin at 4.
            if (shown.back() == last) continue;
            EXPECT_EQ(shown.front(), last + 1);
            last = shown.back();
        }
        // The loop would also pass if the turns stopped early, so the last page reached is checked
        // on its own.
        EXPECT_EQ(last, kPages);
        // Back to page 1 with the other key.
        ToolRun back = drive(folder, std::string(size) + " scrub " + std::to_string(kPages) + " " + repeat("key left", kPages));
        ASSERT_EQ(back.status, 0) << back.err;
        // Only the end of the way back is compared; the extra presses at page 1 must leave it
        // there.
        EXPECT_EQ(spreads(jsonLines(back)).back(), (std::vector<int64_t>{1}));
    }
}

// Each step has one entry in shown, beginning with the scrub. In landscape the curl from 1004 to
// 400 crosses the middle at 512 and turns to 4-5, the one from 1004 to 950 falls back to 4-5, and
// the one from 20 to 700 returns to 2-3. The double tap keeps that spread and changes only the
// zoom.
TEST_F(FoliansBookDrivePictureBook, SideTapsSwipesCurlsAndADoubleTapAsAFingerMakesThem) {
    using Spreads = std::vector<std::vector<int64_t>>;
    struct Case {
        const char* size;
        const char* steps;
        Spreads shown;
        const char* lastZoom;
    };
    // A curl dragged past the middle turns, one that stops short falls back; portrait turns a page at a time.
    const Case cases[] = {
        {"--width 1024 --height 768",
         "scrub 2 tap right tap left swipe left swipe right curl 1004,384 400,384 curl 1004,384 950,384 curl 20,384 700,384 "
         "double-tap 400,384",
         {{2, 3}, {4, 5}, {2, 3}, {4, 5}, {2, 3}, {4, 5}, {4, 5}, {2, 3}, {2, 3}},
         "page"},
        {"--width 768 --height 1024", "scrub 2 tap right tap left swipe left curl 758,500 400,500 curl 10,500 400,500",
         {{2}, {3}, {2}, {3}, {4}, {3}},
         "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ToolRun r = drive(ltr, std::string(c.size) + " " + c.steps);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> lines = jsonLines(r);
        EXPECT_EQ(spreads(lines), c.shown);
        // back() is used next and needs at least one line.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["zoom"].stringValue(), c.lastZoom) << "the double tap zooms in and settles on the page";
        // After the double tap "pages" must still begin with the first page of the spread, 2,
        // although the view is zoomed to one page.
        EXPECT_EQ(lines.back()["pages"][0].longLongValue(), c.shown.back().front());
    }
    // An unknown side, an unknown direction, a curl with one point where two are needed, and a
    // point without its second coordinate.
    for (const char* steps : {"tap middle", "swipe up", "curl 1,2", "double-tap 3"}) {
        ToolRun r = drive(ltr, std::string("--width 1024 --height 768 ") + steps);
        EXPECT_EQ(r.status, 2) << steps << ": " << r.out << r.err;
    }
}
