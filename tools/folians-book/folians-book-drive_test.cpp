/*
 * Runs the tool's drive command with strings of steps and checks the exit status, the error text,
 * the JSON printed for the steps and, for themes, the painted PNG. The base fixture writes a small
 * three-chapter book into a temporary folder, and its helpers build the command line and parse the
 * output, so that a test can match line i with step i. Runs within one test share an annotation
 * store, which lets a later run see what an earlier one saved. A derived fixture repeats the
 * page-turning, scrubbing and resizing checks on installed books, taking its expected values from
 * the tool's own paginate and read commands, and skips when a book is absent.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/core/OBFileManager.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using foliansbooktest::json;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

// The title goes into the heading and into each paragraph, so the text of a page tells which
// chapter it belongs to; tests look for "Bravo" or "Charlie" there. It is inserted without
// escaping, so it must hold no markup characters. Paragraphs are numbered from 0, which keeps
// their texts distinct.
std::string chapter(const std::string& title, int paragraphs) {
    std::string body = "<h1>" + title + "</h1>";
    for (int i = 0; i < paragraphs; ++i)
        body += "<p>" + title + " paragraph " + std::to_string(i) +
                ": the keeper climbed the stair and trimmed the wick while the sea rose against the breakwater.</p>";
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" + title + "</title></head><body>" +
           body + "</body></html>\n";
}

// Three chapters of several pages each, with contents.
void writeBook(const std::string& folder) {
    // Keys are paths below the folder. The nav document is in the manifest but not in the spine,
    // so the reading order is the three chapters alone. Contents entries are counted from 0 in the
    // steps: entry 1 is Bravo and entry 2 is Charlie.
    const std::map<std::string, std::string> files = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", foliansbooktest::kContainerXML},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">drive-test</dc:identifier>"
         "<dc:title>Drive</dc:title><dc:language>en</dc:language></metadata><manifest>"
         "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
         "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/></spine></package>\n"},
        {"OEBPS/nav.xhtml",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><head>"
         "<title>t</title></head><body><nav epub:type=\"toc\"><ol><li><a href=\"ch1.xhtml\">Alpha</a></li>"
         "<li><a href=\"ch2.xhtml\">Bravo</a></li><li><a href=\"ch3.xhtml\">Charlie</a></li></ol></nav></body></html>\n"},
        {"OEBPS/ch1.xhtml", chapter("Alpha", 9)},
        {"OEBPS/ch2.xhtml", chapter("Bravo", 7)},
        {"OEBPS/ch3.xhtml", chapter("Charlie", 8)},
    };
    foliansbooktest::writeFiles(folder, files);
}

// Holds what a test's runs share: the folders, the annotation store and the run counter.
// GoogleTest builds a new fixture for each test, so bookmarks carry over between runs of one test
// but not between tests.
class FoliansBookDrive : public testing::Test {
protected:
    // Must stay declared before the folders below, since members are initialised in declaration
    // order and their initialisers call it; store in turn needs tmp.
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    std::string book = root.makeFolder("/work/book");
    std::string store = tmp + "/annotations.sqlite";
    // Numbers the tool runs of a test, whichever command they use, so that no two are given the
    // same name: "d0", then "paginate1", and so on.
    int runs = 0;

    void SetUp() override { writeBook(book); }
    // Puts the book and the store before args, so args may begin with options such as --width and
    // go on with steps. Only the two paths are quoted here; a path inside args needs its own
    // quotes. An empty second argument means the fixture's small book.
    ToolRun drive(const std::string& args, const std::string& on = {}) {
        return runTool(FOLIANS_BOOK_TOOL, "drive '" + (on.empty() ? book : on) + "' --annotations '" + store + "' " + args, tmp,
                       "d" + std::to_string(runs++));
    }
    // The JSON line of each step.
    static std::vector<OBValue> lines(const ToolRun& r) {
        // Keeps the order of the output, so element i belongs to step i. Options print no line,
        // which is why tests count only the steps when they check the size.
        std::vector<OBValue> out;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(json(line));
        return out;
    }
    // The trailing space lets results be joined directly: "key left" twice gives "key left key
    // left ". A count of zero gives an empty string.
    static std::string repeat(const std::string& step, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += step + " ";
        return out;
    }
    // The number of the first page shown, counted from 1. With two pages side by side a turn moves
    // it by 2, as from 1 to 3.
    static int64_t first(const OBValue& line) { return line["pages"][0].longLongValue(); }
    // Keys from page 1 to the last (or from the last back to page 1), against the page count and
    // chapter starts paginate gives: every page once.
    void turnEveryPage(const std::string& book, const std::string& size, bool forward) {
        // The book parameter hides the fixture's member of that name, so it has to be handed on to
        // drive as well. Pagination runs with the same size options as the drive, as page numbers
        // depend on them. A failed ASSERT leaves only this helper, so a caller should do nothing
        // after it.
        ToolRun paginated = runTool(FOLIANS_BOOK_TOOL, "paginate '" + book + "' " + size, tmp, "paginate" + std::to_string(runs++));
        ASSERT_EQ(paginated.status, 0) << paginated.err;
        const OBValue counts = json(paginated.out);
        const int64_t total = counts["pageCount"].longLongValue();
        // A very short result would make the walk below prove little, so it stops here.
        ASSERT_GT(total, 10);
        std::map<int64_t, int64_t> starts;  // document ordinal -> its first page
        for (const OBValue& document : counts["documents"].array())
            starts[document["ordinal"].longLongValue()] = document["startPage"].longLongValue();
        // The scrub prints the first line and total - 1 turns print the rest, giving total lines:
        // for 12 pages, one scrub and 11 keys. This counts one page to a turn, so the size must
        // not show spreads.
        ToolRun r = drive(size + " scrub " + std::to_string(forward ? 1 : total) + " " + repeat(forward ? "key right" : "key left", int(total) - 1),
                          book);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> s = lines(r);
        ASSERT_EQ(s.size(), size_t(total));
        for (int64_t i = 0; i < total; ++i) {
            const OBValue& line = s[size_t(i)];
            ASSERT_EQ(first(line), forward ? i + 1 : total - i) << "every page once";
            // Offset 0 marks the first page of a document. Asking count first passes over an
            // ordinal that paginate did not list; the subscript alone would add it with start page
            // 0.
            if (line["pageOffset"].longLongValue() == 0 && starts.count(line["ordinal"].longLongValue())) {
                EXPECT_EQ(first(line), starts[line["ordinal"].longLongValue()]) << "a chapter starts on its page";
            }
        }
        EXPECT_EQ(first(s.back()), forward ? total : 1) << "the last number is the book's count, the first 1";
    }
    static int64_t count(const OBValue& line) { return line["pages"][1].longLongValue(); }
};

// Status 2 stands for steps that cannot be run, together with the usage text on the error stream;
// status 1 stands for a book that cannot be found.
TEST_F(FoliansBookDrive, WrongStepsExitTwoAndAMissingBookOne) {
    // The list mixes an unknown step, words that are missing or not accepted, and page numbers
    // outside the book (0 and 999). The last one, "entry 0", has no toc step before it, unlike the
    // tests that use entry successfully.
    for (const char* steps : {"hop", "tap 5", "key up", "scrub 0", "swipe up", "theme dusk", "layout wide", "entry", "scrub 999",
                              "entry 0"}) {
        ToolRun r = drive(steps);
        EXPECT_EQ(r.status, 2) << steps << ": " << r.out << r.err;
        EXPECT_NE(r.err.find("usage: folians-book drive"), std::string::npos) << steps;
    }
    // The step itself is valid here, so the status can come only from the missing book.
    EXPECT_EQ(drive("key right", tmp + "/missing.epub").status, 1);
}

TEST_F(FoliansBookDrive, EveryWayOfTurningGoesOnePageOrSpreadAcrossChapterEnds) {
    // One window size with the coordinates its gestures need: right is an x in the right turn
    // zone, middle is half the width, and height gives the y of the taps.
    struct Size {
        const char* options;
        int64_t step;  // pages a turn moves
        int64_t right, middle, height;
    };
    for (const Size& size : {Size{"--width 320 --height 480", 1, 310, 160, 480}, Size{"--width 1024 --height 768", 2, 1010, 512, 768}}) {
        SCOPED_TRACE(size.options);
        // Keys to the end and back: the numbers run on without a gap, across both chapter ends.
        ToolRun r = drive(std::string(size.options) + " " + repeat("key right", 40) + repeat("key left", 40));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> steps = lines(r);
        // A key pressed at either end of the book still prints its line, so 80 keys give 80 lines
        // although the book has fewer pages to turn.
        ASSERT_EQ(steps.size(), 80u);
        std::set<int64_t> ordinals;
        // Starts at page 1, where the reader opens, so the first turn is measured too: 2 - 1 on
        // the narrow window, 3 - 1 on the wide one.
        int64_t last = 1;
        bool ended = false;
        for (size_t i = 0; i < 40; ++i) {
            const int64_t page = first(steps[i]);
            ordinals.insert(steps[i]["ordinal"].longLongValue());
            // A repeated page means the end was reached. From then on the number must not change,
            // which the check after this one holds for the rest of the forty turns.
            if (page == last && i > 0) ended = true;
            else EXPECT_LE(page - last, size.step) << i << ": a gap";
            EXPECT_FALSE(ended && page != last) << i;
            last = page;
        }
        EXPECT_TRUE(ended) << "the book ends before forty turns";
        EXPECT_EQ(ordinals.size(), 3u) << "every chapter was shown";
        EXPECT_EQ(first(steps.back()), 1) << "back to the first page";
        // The two-page window is checked by its second label, the single page by its first. The
        // space in "1 " matters: without it "10 of" or "12 of" would pass as page 1.
        EXPECT_EQ(steps.back()["labels"][size.step == 2 ? 1 : 0].string().substr(0, 2), "1 ");

        // Taps in the side zones (the right one past the text, where the page's click comes back too), swipes
        // and a finger curl each turn once, forward and back.
        const std::string y = std::to_string(size.height / 2);
        // Six steps in pairs, a turn forward and then one back. At 320 by 480 the taps are at
        // 310,240 and 10,240, and the forward curl drags from 310,240 to 40,240, as 160 / 4 is 40.
        ToolRun turns = drive(std::string(size.options) + " tap " + std::to_string(size.right) + "," + y + " tap 10," + y +
                              " swipe left swipe right curl " + std::to_string(size.right) + "," + y + " " +
                              std::to_string(size.middle / 4) + "," + y + " curl 10," + y + " " + std::to_string(size.right) + "," + y);
        ASSERT_EQ(turns.status, 0) << turns.err;
        const std::vector<OBValue> t = lines(turns);
        ASSERT_EQ(t.size(), 6u);
        // Even lines are the forward turns and must land where a single key right did; odd ones
        // must be back on page 1, which is also where the next pair has to start.
        for (size_t i = 0; i < t.size(); i += 2) {
            EXPECT_EQ(first(t[i]), first(steps[0])) << t[i]["step"].string() << ": as far as one key turns";
            EXPECT_EQ(first(t[i + 1]), 1) << t[i + 1]["step"].string();
        }
    }
}

TEST_F(FoliansBookDrive, ScrubContentsAndTheHistoryTakeTheReaderThereAndBack) {
    ToolRun r = drive("--width 320 --height 480 scrub 4 toc entry 2 back");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(first(s[0]), 4);
    // rfind with position 0 matches only at the start of the string, so the label must begin with
    // "4 of ".
    EXPECT_EQ(s[0]["labels"][0].string().rfind("4 of ", 0), 0u) << s[0]["labels"][0].string();
    // Section is 1 while the contents are open and 0 once the entry has led back to the text.
    EXPECT_EQ(s[1]["section"].longLongValue(), 1);
    EXPECT_EQ(s[2]["section"].longLongValue(), 0);
    EXPECT_NE(s[2]["text"].string().find("Charlie"), std::string::npos) << s[2]["text"].string();
    // Kept because the page of an entry depends on the layout; after going back, the way ahead
    // must name this number.
    const int64_t entryPage = first(s[2]);
    EXPECT_EQ(s[2]["jumpBack"].isNull(), false);
    EXPECT_EQ(first(s[3]), 4) << "back where the contents were opened";
    EXPECT_NE(s[3]["jumpAhead"].string().find(std::to_string(entryPage)), std::string::npos) << s[3]["jumpAhead"].string();
}

// The toolbar's "Back to N" tapped where it shows (the footer's left end) jumps back, the chrome still up.
TEST_F(FoliansBookDrive, TheBackButtonTappedJumpsBackWithTheChromeUp) {
    // The last tap lies 19 pixels above the bottom edge of the 480-pixel window, where the button
    // is painted. A change to the footer's layout means new coordinates here.
    ToolRun r = drive("--width 320 --height 480 scrub 4 toc entry 2 tap 40,461");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 4u);
    const int64_t entryPage = first(s[2]);
    // Checked with ASSERT before the tap is judged: without this label on show, the tap would be
    // testing something other than the button.
    ASSERT_EQ(s[2]["jumpBack"].string(), "Back to 4");
    EXPECT_EQ(first(s[3]), 4) << "back where the contents were opened";
    EXPECT_TRUE(s[3]["chrome"].boolValue());
    EXPECT_NE(s[3]["jumpAhead"].string().find(std::to_string(entryPage)), std::string::npos) << s[3]["jumpAhead"].string();
}

// Moving to another size and back must return to the same place, although the pages are cut
// differently in between.
TEST_F(FoliansBookDrive, SizeAndLayoutRoundTripsKeepThePage) {
    // The --size-step option sets the starting size and prints nothing, while the size-step words
    // are steps. That makes six lines: toc, entry, up, down, vertical, paged.
    ToolRun r = drive("--width 320 --height 480 --size-step 2 toc entry 1 size-step 5 size-step 2 layout vertical layout paged");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 6u);
    const std::string text = s[1]["text"].string();
    // The entry must open at the chapter's heading, which proves that the text compared below is
    // Bravo's first page.
    EXPECT_EQ(text.rfind("Bravo", 0), 0u) << text;
    EXPECT_NE(count(s[2]), 0);
    EXPECT_EQ(s[3]["text"].string(), text) << "a size step up and down returns to the page";
    EXPECT_EQ(s[3]["labels"][0].string(), s[1]["labels"][0].string());
    EXPECT_EQ(s[4]["layout"].string(), "vertical");
    EXPECT_EQ(s[5]["layout"].string(), "paged");
    EXPECT_EQ(s[5]["text"].string(), text) << "and so does a layout round trip";
}

// From inside a chapter, not only its first page.
TEST_F(FoliansBookDrive, SizeAndLayoutRoundTripsFromTheMiddleOfAChapterKeepThePage) {
    ToolRun r = drive("--width 320 --height 480 --size-step 2 toc entry 1 key right key right size-step 5 size-step 2 "
                      "layout vertical layout paged");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 8u);
    // Guards the point of the test: if the two keys had run out of the chapter onto the next one's
    // first page, the offset would be 0.
    ASSERT_GT(s[3]["pageOffset"].longLongValue(), 0) << "inside the chapter";
    const std::string text = s[3]["text"].string();
    EXPECT_EQ(s[5]["text"].string(), text) << "a size step up and down returns to the page";
    EXPECT_EQ(first(s[5]), first(s[3]));
    EXPECT_EQ(s[6]["layout"].string(), "vertical");
    EXPECT_EQ(s[7]["text"].string(), text) << "and so does a layout round trip";
    EXPECT_EQ(first(s[7]), first(s[3]));
}

TEST_F(FoliansBookDrive, TheNightThemePaintsANightPage) {
    const std::string png = tmp + "/night.png";
    ToolRun r = drive("--width 320 --height 480 theme night png '" + png + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The last line is that of the png step, so this shows the theme still in force when the
    // picture was written.
    EXPECT_EQ(lines(r).back()["theme"].string(), "night");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    ASSERT_TRUE(image);
    // The page's colour in the margin beside the text.
    const GFPixel p = image->pixelAt(6, 240);
    // The three channels together must stay under 240, an average below 80 each; a white pixel
    // would sum to 765.
    EXPECT_LT(int(p.red) + p.green + p.blue, 3 * 80);
}

// A book that paints its own light paragraph boxes and dark text, as many do: in every theme the text keeps its
// contrast with what is under it (the mean luminance of the text's pixels against the page's commonest shade).
TEST_F(FoliansBookDrive, EveryThemeKeepsTheTextInContrastWithItsPage) {
    // Only the first chapter is restyled, since the reader opens there and the steps do not leave
    // it.
    std::string boxed = chapter("Alpha", 9);
    // The 7 is the length of "</head>", which the new text puts back after the style. If chapter
    // stopped writing that tag, find would give npos and replace would throw.
    boxed.replace(boxed.find("</head>"), 7,
                  "<style>body { background: #ffffff; color: black } p { background-color: #ffffff } h1 { color: #111111 }</style></head>");
    // Overwrites the chapter that SetUp wrote. The stream is a temporary, so it is closed at the
    // end of the statement and the file is complete before the tool reads it.
    std::ofstream(book + "/OEBPS/ch1.xhtml", std::ios::trunc) << boxed;
    for (const char* theme : {"white", "sepia", "gray", "night"}) {
        const std::string png = tmp + "/" + theme + ".png";
        ToolRun r = drive("--width 320 --height 480 theme " + std::string(theme) + " png '" + png + "'");
        ASSERT_EQ(r.status, 0) << theme << ": " << r.err;
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
        ASSERT_TRUE(image) << theme;
        // The weights add up to 1, so channels from 0 to 255 give a luminance in the same range.
        auto luminance = [](const GFPixel& p) { return 0.2126 * p.red + 0.7152 * p.green + 0.0722 * p.blue; };
        // Each row of the text column (below the toolbar, above the page number): its commonest shade is what
        // its text stands on, and its text the pixels far from that.
        double contrast = 0;
        size_t inked = 0;
        for (size_t y = 120; y < 400; ++y) {
            // Buckets 8 shades wide: luminance 255 falls in bucket 31, which fits in the 33.
            // Counting anew for each row lets a row be judged against its own background, be it
            // the page or a paragraph box.
            std::vector<size_t> shades(33);
            // Leaves out 24 pixels at both sides, so at width 320 x runs from 24 to 295. Adding to
            // x, not subtracting from the width, avoids unsigned wrap-around on a narrow image.
            for (size_t x = 24; x + 24 < image->width(); ++x) ++shades[size_t(luminance(image->pixelAt(x, y))) / 8];
            // Turns the fullest bucket into the shade at its middle: bucket 31 gives 31 * 8 + 4 =
            // 252. On a tie max_element takes the first, which is the darker one.
            const double background = double(std::max_element(shades.begin(), shades.end()) - shades.begin()) * 8 + 4;
            // Pixels within 40 of the background are left out, which drops the background itself
            // and the faintest edges of letters. On white, a black pixel adds 252 and a pixel of
            // shade 230 adds nothing.
            for (size_t x = 24; x + 24 < image->width(); ++x)
                if (const double d = std::abs(luminance(image->pixelAt(x, y)) - background); d > 40) contrast += d, ++inked;
        }
        // Needed before the mean is taken: a blank page, or text in the colour of its background,
        // leaves hardly any pixels to count, and with none the division would have no meaning.
        ASSERT_GT(inked, 500u) << theme << ": no text on the page";
        EXPECT_GT(contrast / double(inked), 75) << theme << ": the text stands out by " << contrast / double(inked);
    }
}

TEST_F(FoliansBookDrive, ACornerTapWithTheChromeHiddenBookmarksThePageForTheNextRun) {
    // The centre tap hides the chrome first, so that the tap at 315,8 falls on the page's top
    // right corner.
    ToolRun r = drive("--width 320 --height 480 key right tap 160,240 tap 315,8");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FALSE(s[1]["chrome"].boolValue());
    EXPECT_TRUE(s[2]["bookmarked"].boolValue());
    EXPECT_EQ(first(s[2]), first(s[0])) << "the corner does not turn the page";
    // A second run with the same store, reaching the same page by the same key. Nothing but the
    // store links the two runs, so a bookmark seen here was saved.
    ToolRun again = drive("--width 320 --height 480 key right");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(lines(again).back()["bookmarked"].boolValue()) << "kept in the annotation store";
}

// On a phone the turn zones reach over the text: a tap there is the page's first, and turns the page when
// the page does not use it; the bookmark corner over the text still bookmarks.
TEST_F(FoliansBookDrive, PhoneTapsOverTheTextInTheTurnZonesTurnThePage) {
    // The first tap hides the chrome the reader opens with; the corner tap lands on the page's first line.
    ToolRun r = drive("--width 320 --height 480 tap 160,240 tap 285,240 tap 285,240 tap 35,240 tap 270,62");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 5u);
    // The page after each tap: the centre leaves 1, two taps on the right give 2 and 3, one on the
    // left returns to 2, and the corner stays on 2.
    const int64_t pages[] = {1, 2, 3, 2, 2};
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(first(s[i]), pages[i]) << s[i]["step"].string();
        EXPECT_FALSE(s[i]["chrome"].boolValue()) << s[i]["step"].string() << ": the chrome stays hidden";
    }
    // Shows that the page had no bookmark just before the corner tap, so the next check measures
    // that tap alone.
    EXPECT_FALSE(s[3]["bookmarked"].boolValue());
    EXPECT_TRUE(s[4]["bookmarked"].boolValue()) << "the corner over the text bookmarks";
}

// The real books, each when installed: the live manual in English and Japanese, and the packaging
// guide, whose file is found in its package's documentation folder.
std::string realBook(const std::string& name) {
    if (name != "ubuntu-packaging-guide-epub") return "/usr/share/doc/live-manual/epub/" + name + ".epub";
    // With an error code, opening a folder that does not exist gives an empty range and no
    // exception. The function then returns a path with a literal "*", which names no real file and
    // serves in the skip message.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/doc/" + name, error))
        if (entry.path().extension() == ".epub") return entry.path().string();
    return "/usr/share/doc/" + name + "/*.epub";
}

// A real book at a phone's or a tablet's size: one case each, as each reads the whole book.
class FoliansBookDriveRealBook : public FoliansBookDrive,
                                 public testing::WithParamInterface<std::tuple<std::string, std::string>> {
protected:
    // Both are set when the fixture is constructed, before SetUp looks for the file.
    std::string manual = realBook(std::get<0>(GetParam()));
    std::string size = std::get<1>(GetParam());

    void SetUp() override {
        // The skip leaves SetUp at once, and GoogleTest then does not run the test's body, so a
        // machine without these books reports skips and no failures.
        if (!OBFileManager::defaultManager()->fileExistsAtPath(manual)) GTEST_SKIP() << "skipped: " << manual << " is not installed";
        FoliansBookDrive::SetUp();
    }
};

// Page by page: every page once, each chapter from its first page; and back again from the last.
TEST_P(FoliansBookDriveRealBook, KeyRightFromPageOneTurnsEveryPageOnce) { turnEveryPage(manual, size, true); }
TEST_P(FoliansBookDriveRealBook, KeyLeftFromTheLastPageTurnsEveryPageOnceToTheFirst) { turnEveryPage(manual, size, false); }

// The scrubber let go at a contents entry's page shows the text reading at that entry shows.
TEST_P(FoliansBookDriveRealBook, ScrubbingToAContentsEntrysPageShowsItsText) {
    // Filled together with steps, one element for each scrub, so entries[i] is what line i of the
    // drive must show.
    std::vector<OBValue> entries;
    std::string steps;
    for (int n : {1, 4, 5, 9, 30}) {
        // Reads at the same size as the drive, or neither the page numbers nor the page texts
        // could be compared.
        ToolRun read = runTool(FOLIANS_BOOK_TOOL, "read '" + manual + "' --toc " + std::to_string(n) + " " + size, tmp,
                               "read" + std::to_string(runs++));
        if (read.status != 0) continue;  // an entry that leads nowhere, or past the last
        entries.push_back(json(read.out));
        steps += " scrub " + std::to_string(entries.back()["page"].longLongValue());
    }
    // If no entry could be read, there would be no steps and nothing compared.
    ASSERT_FALSE(entries.empty());
    ToolRun r = drive(size + steps, manual);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), entries.size());
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(first(s[i]), entries[i]["page"].longLongValue()) << i;
        EXPECT_EQ(s[i]["text"].string(), entries[i]["text"].string()) << i;
    }
}

// From pages all through the book, a size step up and down comes back to the page left.
TEST_P(FoliansBookDriveRealBook, ASizeStepUpAndDownReturnsToThePageItLeft) {
    // Paginated at size step 2, the size the drive starts with, so the pages picked below exist in
    // that layout.
    ToolRun paginated = runTool(FOLIANS_BOOK_TOOL, "paginate '" + manual + "' --size-step 2 " + size, tmp, "paginate" + std::to_string(runs++));
    ASSERT_EQ(paginated.status, 0) << paginated.err;
    const int64_t total = json(paginated.out)["pageCount"].longLongValue();
    ASSERT_GT(total, 10);
    std::string steps;
    // With 100 pages these are 2, 20, 50 and 80. The check for more than 10 keeps them inside the
    // book: 11 pages give 2, 2, 5 and 8. Three steps for each of the four make the 12 lines
    // expected below.
    for (int64_t page : {int64_t(2), total / 5, total / 2, total * 4 / 5})
        steps += " scrub " + std::to_string(page) + " size-step 4 size-step 2";
    ToolRun r = drive(size + " --size-step 2" + steps, manual);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> s = lines(r);
    ASSERT_EQ(s.size(), 12u);
    // Walks in threes: the page left, the larger size, the return. At the larger size only the
    // presence of a page is checked, since its number may differ there.
    for (size_t left = 0; left < s.size(); left += 3) {
        SCOPED_TRACE(s[left]["step"].string());
        const OBValue& back = s[left + 2];
        EXPECT_FALSE(s[left + 1]["pages"][0].isNull()) << "a page shown at the larger size";
        EXPECT_EQ(first(back), first(s[left])) << "the same page number";
        EXPECT_EQ(back["ordinal"].longLongValue(), s[left]["ordinal"].longLongValue());
        EXPECT_EQ(back["text"].string(), s[left]["text"].string()) << "the same text";
    }
}

// Three books at two sizes make six cases for each TEST_P above. Both sizes have to show single
// pages, as turnEveryPage expects one page to a turn.
INSTANTIATE_TEST_SUITE_P(RealBooks, FoliansBookDriveRealBook,
                         testing::Combine(testing::Values("live-manual.en", "live-manual.ja", "ubuntu-packaging-guide-epub"),
                                          testing::Values("--width 320 --height 480", "--width 768 --height 1024")),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique: "live-manual.en" at width 320
                             // becomes "live_manual_en_phone". A further size would need its own
                             // suffix, as anything without "320" is named a tablet.
                             std::string name = std::get<0>(info.param) + (std::get<1>(info.param).find("320") != std::string::npos ? "_phone" : "_tablet");
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
