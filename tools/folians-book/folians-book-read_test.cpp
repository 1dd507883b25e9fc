#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using foliansbooktest::json;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

class FoliansBookRead : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    ToolRun tool(const std::string& command, const std::string& book, const std::string& args) {
        return runTool(FOLIANS_BOOK_TOOL, command + " '" + book + "' " + args, tmp, command);
    }
    OBValue info(const std::string& book) { return json(tool("info", book, "").out); }
    // The ordinal of the document of a contents entry's href.
    static int64_t ordinalOf(const OBValue& book, const std::string& href) {
        const std::string path = href.substr(0, href.find('#'));
        for (const OBValue& document : book["documents"].array())
            if (document["href"].string() == path) return document["ordinal"].longLongValue();
        return -1;
    }
    // Each contents entry (of those given) opens its own document, on pages in contents order, on the
    // page "paginate" gives it, and reading the page number it prints comes back to the same page.
    void checkContents(const std::string& book, const std::vector<size_t>& entries) {
        const OBValue facts = info(book), contents = facts["toc"];
        const OBArray& toc = contents.array();
        ToolRun paginated = tool("paginate", book, "");
        ASSERT_EQ(paginated.status, 0) << paginated.err;
        // Counted now, in this test's device: never records another run or build kept under the same key.
        EXPECT_FALSE(json(paginated.out)["fromCache"].boolValue());
        // "paginate" places the entries that lead somewhere, in contents order.
        std::vector<int64_t> placed;
        const OBValue placedEntries = json(paginated.out)["toc"];
        for (const OBValue& entry : placedEntries.array()) placed.push_back(entry["page"].longLongValue());
        int64_t lastPage = 0;
        for (size_t n : entries) {
            if (n >= toc.size() || toc[n]["href"].string().empty()) continue;
            ToolRun r = tool("read", book, "--toc " + std::to_string(n));
            ASSERT_EQ(r.status, 0) << n << ": " << r.err;
            const OBValue at = json(r.out);
            EXPECT_EQ(at["ordinal"].longLongValue(), ordinalOf(facts, toc[n]["href"].string())) << n;
            EXPECT_FALSE(at["text"].string().empty()) << n;
            const int64_t page = at["page"].longLongValue();
            const size_t leading = size_t(std::count_if(toc.begin(), toc.begin() + long(n), [](const OBValue& e) { return !e["href"].string().empty(); }));
            ASSERT_LT(leading, placed.size()) << n;
            EXPECT_EQ(page, placed[leading]) << n << ": the page paginate gives the entry";
            EXPECT_GE(page, lastPage) << n;
            lastPage = page;
            const OBValue back = json(tool("read", book, "--page " + std::to_string(page)).out);
            EXPECT_EQ(back["ordinal"].longLongValue(), at["ordinal"].longLongValue()) << n;
            EXPECT_EQ(back["pageOffset"].longLongValue(), at["pageOffset"].longLongValue()) << n;
            EXPECT_EQ(back["text"].string(), at["text"].string()) << n;
        }
    }
};

bool installed(const std::string& book) {
    if (OBFileManager::defaultManager()->fileExistsAtPath(book)) return true;
    std::printf("skipped: %s is not installed\n", book.c_str());
    return false;
}

}  // namespace

TEST_F(FoliansBookRead, WrongWordsExitTwo) {
    const std::string f1 = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    for (const char* args : {"", "--page 1 --toc 0", "--page 0", "--toc 99", "--toc 4", "--cfi nonsense", "--page 9999",
                             "--cfi 'epubcfi(/6/200!/4/2/1:0)'"}) {
        ToolRun r = tool("read", f1, args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        EXPECT_NE(r.err.find("usage: folians-book read"), std::string::npos) << args;
    }
    EXPECT_EQ(tool("read", tmp + "/missing.epub", "--page 1").status, 1);
}

TEST_F(FoliansBookRead, ContentsEntriesPagesAndCFIsOpenTheirPage) {
    const std::string f1 = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    checkContents(f1, {0, 1, 2, 3, 5});
    // A CFI into the contents page; the page is painted.
    const std::string png = tmp + "/page.png";
    ToolRun r = tool("read", f1, "--cfi 'epubcfi(/6/4!/4/2/1:0)' --png '" + png + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const OBValue at = json(r.out);
    EXPECT_EQ(at["ordinal"].longLongValue(), 1);
    EXPECT_EQ(at["pageOffset"].longLongValue(), 0);
    EXPECT_EQ(at["page"].longLongValue(), 2);  // after the cover's one page
    EXPECT_NE(at["text"].string().find("Chapter One"), std::string::npos);
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 768u);
    OBFileManager::defaultManager()->removeItemAtPath(png);
}

TEST_F(FoliansBookRead, TheDirectoryAndASpreadAcrossDocumentsShow) {
    const std::string f1 = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    const std::string png = tmp + "/contents.png";
    ToolRun r = tool("read", f1, "--toc 0 --contents --png '" + png + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const OBValue at = json(r.out);
    const OBValue facts = info(f1);
    ASSERT_EQ(at["contents"].array().size(), facts["toc"].array().size());
    EXPECT_EQ(at["contents"][0]["title"].string(), facts["toc"][0]["title"].string());
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 768u);
    OBFileManager::defaultManager()->removeItemAtPath(png);
    // A tablet in landscape: the cover, the book's first page, stands alone on the right; then the
    // contents' single page on the left and the next document's first beside it.
    ToolRun cover = tool("read", f1, "--page 1 --width 1024 --height 768");
    ASSERT_EQ(cover.status, 0) << cover.err;
    EXPECT_EQ(json(cover.out)["ordinal"].longLongValue(), 0);
    EXPECT_TRUE(json(cover.out)["secondary"].isNull());
    const std::string spreadPng = tmp + "/spread.png";
    ToolRun spread = tool("read", f1, "--page 2 --width 1024 --height 768 --png '" + spreadPng + "'");
    ASSERT_EQ(spread.status, 0) << spread.err;
    const OBValue pair = json(spread.out);
    EXPECT_EQ(pair["ordinal"].longLongValue(), 1);
    EXPECT_EQ(pair["secondary"]["ordinal"].longLongValue(), 2);
    EXPECT_EQ(pair["secondary"]["pageOffset"].longLongValue(), 0);
    // The right-hand page is painted with its text.
    Ref<GFImage> both = GFImage::makeWithContentsOfFile(spreadPng);
    ASSERT_TRUE(both);
    EXPECT_GT(foliansbooktest::inkIn(*both, 530, 980, 80, 680), 200u);
    OBFileManager::defaultManager()->removeItemAtPath(spreadPng);
}

TEST_F(FoliansBookRead, ContentsEntriesOfRealBooksLandOnTheirDocuments) {
    for (const std::string book : {"/usr/share/doc/live-manual/epub/live-manual.en.epub",
                                   "/usr/share/doc/live-manual/epub/live-manual.ja.epub"}) {
        if (!installed(book)) continue;
        checkContents(book, {1, 4, 5, 9, 30});
    }
}

// A right-to-left copy of the live manual (its spine's direction flipped): the pages after a chapter's
// first are painted with their text, the same text as the book's own pages.
TEST_F(FoliansBookRead, RightToLeftPagesAfterTheFirstArePainted) {
    const std::string book = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
    if (!installed(book)) return;
    const std::string copy = tmp + "/rtl";
    Ref<OBError> error;
    Ref<SFUZipArchive> zip = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(book, false, &error);
    ASSERT_TRUE(zip && zip->extractToPath_error(copy, &error)) << (error ? error->localizedDescription() : "");
    const std::string opf = copy + "/OEBPS/content.opf";
    std::string package = foliansbooktest::read(opf);
    const size_t spine = package.find("<spine ");
    ASSERT_NE(spine, std::string::npos);
    package.insert(spine + 7, "page-progression-direction=\"rtl\" ");
    ASSERT_TRUE(OBData::fromString(package).writeToFile_atomically(opf, true));

    for (int64_t page : {12, 13}) {
        const std::string png = tmp + "/rtl-" + std::to_string(page) + ".png";
        ToolRun flipped = tool("read", copy, "--page " + std::to_string(page) + " --png '" + png + "'");
        ASSERT_EQ(flipped.status, 0) << flipped.err;
        ToolRun own = tool("read", book, "--page " + std::to_string(page));
        ASSERT_EQ(own.status, 0) << own.err;
        EXPECT_GT(json(flipped.out)["pageOffset"].longLongValue(), 0) << flipped.out;
        EXPECT_EQ(json(flipped.out)["text"].string(), json(own.out)["text"].string());
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
        ASSERT_TRUE(image);
        EXPECT_GT(foliansbooktest::inkIn(*image, 70, 700, 90, 940), 2000u) << "page " << page;
        OBFileManager::defaultManager()->removeItemAtPath(png);
    }
}

namespace {

// A line of ink in a page's picture: its rows and its rightmost column.
struct InkLine {
    size_t top, bottom, right;
};

bool isInk(const GFImage& image, size_t x, size_t y) {
    const GFPixel p = image.pixelAt(x, y);
    return p.red + p.green + p.blue < 3 * 128;
}

// The lines of ink in a rect of the picture, top to bottom: runs of rows with ink, parted by blank rows.
std::vector<InkLine> inkLines(const GFImage& image, size_t x0, size_t x1, size_t y0, size_t y1) {
    std::vector<InkLine> lines;
    bool open = false;
    for (size_t y = y0; y < y1; ++y) {
        size_t right = 0;
        for (size_t x = x0; x < x1; ++x)
            if (isInk(image, x, y)) right = x;
        if (!right) {
            open = false;
            continue;
        }
        if (!open) lines.push_back({y, y, right});
        lines.back().bottom = y, lines.back().right = std::max(lines.back().right, right);
        open = true;
    }
    return lines;
}

// Whether the line ends in a dash: at its last two columns ink in two rows at most, one of them
// running on leftwards for three columns or more.
bool endsInDash(const GFImage& image, const InkLine& line) {
    size_t rows = 0, run = 0;
    for (size_t y = line.top; y <= line.bottom; ++y) {
        if (!isInk(image, line.right, y) && !isInk(image, line.right - 1, y)) continue;
        ++rows;
        size_t x = line.right;
        while (x > 0 && isInk(image, x, y)) --x;
        run = std::max(run, line.right - x);
    }
    return rows <= 2 && run >= 3;
}

}  // namespace

// The packaging guide's page 6 is justified and hyphenated: every line but a paragraph's last reaches
// the column's right edge, the words broken there ending in their hyphen ("Develop-", "dif-", "pack-").
TEST_F(FoliansBookRead, ThePackagingGuidesBrokenWordsEndInTheirHyphens) {
    const std::string book = "/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub";
    if (!installed(book)) return;
    const std::string png = tmp + "/guide-6.png";
    ToolRun r = tool("read", book, "--page 6 --png '" + png + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    ASSERT_TRUE(image);
    // The page's text, below the toolbar and above its corner and number.
    const std::vector<InkLine> lines = inkLines(*image, 80, 690, 90, 915);
    ASSERT_GT(lines.size(), 20u);
    size_t edge = 0, dashes = 0;
    for (const InkLine& line : lines) edge = std::max(edge, line.right);
    for (size_t i = 0; i < lines.size(); ++i) {
        // A paragraph's last line has more blank below it than its own height.
        const bool last = i + 1 == lines.size() || lines[i + 1].top - lines[i].bottom > lines[i].bottom - lines[i].top + 1;
        if (last) continue;
        // Within two pixels: a hyphen's antialiased end may stop one short of a letter's.
        EXPECT_GE(lines[i].right + 2, edge) << "the line at y " << lines[i].top << " stops short of the column's edge";
        dashes += lines[i].right + 2 >= edge && endsInDash(*image, lines[i]);
    }
    EXPECT_GE(dashes, 6u);
    OBFileManager::defaultManager()->removeItemAtPath(png);
}

namespace {

class FoliansBookAnnotate : public FoliansBookRead {};

TEST_F(FoliansBookAnnotate, ABookmarkAndANoteAreStoredAndListedWithTheirPages) {
    const std::string f1 = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    const std::string store = "--annotations '" + tmp + "/annotations.sqlite'";
    const OBValue marked = json(tool("annotate", f1, store + " --bookmark-page 3").out);
    EXPECT_EQ(marked["page"].longLongValue(), 3);
    // A word of the second chapter, with a note.
    const OBValue noted = json(tool("annotate", f1, store + " --highlight 'Chapter Two' --note 'see here'").out);
    EXPECT_EQ(noted["text"].string(), "Chapter Two");
    ASSERT_TRUE(noted["page"].isNumber());

    const OBValue bookmarks = json(tool("read", f1, "--page 1 " + store + " --contents --list bookmarks").out)["bookmarks"];
    ASSERT_EQ(bookmarks.array().size(), 1u);
    EXPECT_EQ(bookmarks.array()[0]["page"].longLongValue(), 3);
    EXPECT_FALSE(bookmarks.array()[0]["date"].string().empty());
    const std::string png = tmp + "/notes.png";
    ToolRun listed = tool("read", f1, "--page 1 " + store + " --contents --list notes --png '" + png + "'");
    const OBValue notes = json(listed.out)["notes"];
    ASSERT_EQ(notes.array().size(), 1u) << listed.err;
    EXPECT_EQ(notes.array()[0]["page"].longLongValue(), noted["page"].longLongValue());
    EXPECT_EQ(notes.array()[0]["note"].string(), "see here");
    EXPECT_EQ(notes.array()[0]["text"].string(), "Chapter Two");
    EXPECT_NE(GFImage::makeWithContentsOfFile(png), nullptr);

    // Wrong words exit 2 and store nothing.
    EXPECT_EQ(tool("annotate", f1, store).status, 2);
    EXPECT_EQ(tool("annotate", f1, store + " --bookmark-page 2 --highlight x").status, 2);
    EXPECT_EQ(tool("annotate", f1, store + " --note alone --bookmark-page 2").status, 2);
    EXPECT_EQ(tool("annotate", f1, store + " --highlight 'no such words anywhere'").status, 2);
    EXPECT_EQ(tool("read", f1, "--page 1 --list notes").status, 2) << "a list is the directory's";
}

// The live manual's first document runs over seven pages: its third page is a bookmark's inside it, listed there
// both from a page of that document and from one far on.
TEST_F(FoliansBookAnnotate, ABookmarkInsideADocumentKeepsItsOwnPage) {
    const std::string manual = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
    const std::string store = "--annotations '" + tmp + "/annotations.sqlite'";
    const OBValue page3 = json(tool("read", manual, "--page 3").out);
    ASSERT_EQ(page3["ordinal"].longLongValue(), 0);
    ASSERT_EQ(page3["pageOffset"].longLongValue(), 2) << "the page lies inside the first document";
    const OBValue marked = json(tool("annotate", manual, store + " --bookmark-page 3").out);
    EXPECT_EQ(marked["ordinal"].longLongValue(), 0);
    EXPECT_EQ(marked["page"].longLongValue(), 3);
    for (const char* from : {"2", "40"}) {
        const OBValue bookmarks = json(tool("read", manual, std::string("--page ") + from + " " + store + " --contents --list bookmarks").out)["bookmarks"];
        ASSERT_EQ(bookmarks.array().size(), 1u) << from;
        EXPECT_EQ(bookmarks.array()[0]["page"].longLongValue(), 3) << "listed from page " << from;
    }
}

TEST_F(FoliansBookAnnotate, ATapTurnsAcrossADocumentEndAndAFingerCurlIsPainted) {
    const std::string f1 = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    const OBValue at = json(tool("read", f1, "--page 2").out);
    const OBValue next = json(tool("read", f1, "--page 2 --turn next").out);
    EXPECT_EQ(next["page"].longLongValue(), 3);
    EXPECT_EQ(next["ordinal"].longLongValue(), at["ordinal"].longLongValue() + 1) << "into the next document";
    EXPECT_EQ(json(tool("read", f1, "--page 2 --turn previous").out)["page"].longLongValue(), 1);
    EXPECT_EQ(tool("read", f1, "--page 2 --turn sideways").status, 2);
    EXPECT_EQ(tool("read", f1, "--page 2 --turn next --layout vertical").status, 2);

    const std::string plain = tmp + "/plain.png", curled = tmp + "/curled.png";
    ASSERT_EQ(tool("read", f1, "--page 2 --png '" + plain + "'").status, 0);
    ToolRun r = tool("read", f1, "--page 2 --curl 0.5 --png '" + curled + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Ref<GFImage> a = GFImage::makeWithContentsOfFile(plain), b = GFImage::makeWithContentsOfFile(curled);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The turning page, half gone over, shows in place of the page at rest: its lines drawn narrower
    // (both pages stand on the theme's one paper colour, so only what is drawn on them differs).
    ASSERT_EQ(a->width(), b->width());
    size_t differing = 0;
    for (size_t y = 100; y < a->height() - 100; y += 5)
        for (size_t x = 0; x < a->width(); x += 5) {
            const GFPixel p = a->pixelAt(x, y), q = b->pixelAt(x, y);
            if (!(p == q)) ++differing;
        }
    EXPECT_GT(differing, 50u);
    EXPECT_EQ(tool("read", f1, "--page 2 --curl 0.5").status, 2) << "a curl is painted";
}

}  // namespace
