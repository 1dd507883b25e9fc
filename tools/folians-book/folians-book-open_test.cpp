/*
 * Runs the folians-book tool through command lines and checks its exit status, error text, JSON
 * and painted PNG files. The fixture gives each test a temporary root and packs fixture folders
 * into EPUB files there. The central check compares two page counts of one chapter: the engine's
 * pageCount and the paginate answer of the page's own script. Tests on books under /usr/share/doc
 * print a note and return when the book is not installed.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/reader/bookmodel/FLEpubBookFolder.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/wait.h>

namespace {

using OpenRun = foliansbooktest::ToolRun;
using foliansbooktest::json;
using foliansbooktest::read;
using foliansbooktest::runTool;
using foliansbooktest::zipFolder;

class FoliansBookOpen : public testing::Test {
protected:
    // Declared before tmp because members are initialised in this order, and tmp makes its folder
    // inside this root.
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    OpenRun open(const std::string& args, const std::string& tag = "open") {
        return runTool(FOLIANS_BOOK_TOOL, "open " + args, tmp, tag);
    }
    std::string fixtureZip(const std::string& name) {
        const std::string zip = root.path() + "/work/" + name + ".epub";
        zipFolder(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name, zip);
        return zip;
    }
    void checkEveryChapter(const std::string& book);
};

}  // namespace

// Status 2 stands for words the command refuses, 1 for a book that cannot be opened. Chapter 99
// belongs to the first group, although the tool has to open the book to find that out.
TEST_F(FoliansBookOpen, WrongWordsExitTwoAndBooksThatDoNotOpenExitOne) {
    const std::string f1 = fixtureZip("F1-reflowable");
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"", 2, "open needs a BOOK"},
        {"'" + f1 + "'", 2, "--chapter"},
        {"'" + f1 + "' --chapter -1", 2, "--chapter"},
        {"'" + f1 + "' --chapter 0 --layout sideways", 2, "--layout"},
        {"'" + f1 + "' --chapter 0 --theme blue", 2, "--theme"},
        {"'" + f1 + "' --chapter 0 --width 5", 2, "--width"},
        {"'" + f1 + "' --chapter 0 --bogus", 2, "--bogus"},
        {"'" + f1 + "' --chapter 99", 2, f1 + " has no chapter 99: its "},
        {"'" + fixtureZip("F7-no-spine") + "' --chapter 0", 1, "could not be opened: OEBPS/content.opf has no spine."},
        {"'" + root.path() + "/none.epub' --chapter 0", 1, "folians-book: There is no file or folder " + root.path() + "/none.epub."},
    };
    for (const Case& c : cases) {
        OpenRun r = open(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        // One line (a sanitizer build's exit report may follow it).
        const size_t report = r.err.find("\n-----");
        // Keeps the newline that ends the message: in "x\n-----" the match is at 1, so the first 2
        // characters stay and the count below is still 1.
        const std::string line = report == std::string::npos ? r.err : r.err.substr(0, report + 1);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(FoliansBookOpen, AChapterOpensInPagesOfTheConfigurationsGeometry) {
    const std::string f1 = fixtureZip("F1-reflowable");
    struct Case {
        std::string options;
        double pageWidth, gutter;
        int64_t mode;
    };
    // The widths agree with side margins as wide as the gutter: 768 - 2 * 60 = 648 by default, 375
    // - 2 * 24 = 327, and 768 - 2 * 64 = 640 when vertical. The wide window agrees with two
    // columns and a gutter between them: (1024 - 3 * 64) / 2 = 416.
    const Case cases[] = {
        {"", 648, 60, 1},
        {"--width 375 --height 812", 327, 24, 1},
        {"--width 1024 --height 768", 416, 64, 1},
        {"--layout vertical", 640, 64, 0},
    };
    for (const Case& c : cases) {
        OpenRun r = open("'" + f1 + "' --chapter 1 " + c.options);
        ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
        OBValue out = json(r.out);
        EXPECT_EQ(out["ordinal"].longLongValue(), 1) << c.options;
        EXPECT_GE(out["pageCount"].longLongValue(), 1) << c.options;
        EXPECT_EQ(out["pageWidth"].doubleValue(), c.pageWidth) << c.options;
        EXPECT_EQ(out["gutter"].doubleValue(), c.gutter) << c.options;
        // Mode 0 is the scrolled layout, where the script's number is not held against pageCount;
        // there it only has to be a number.
        EXPECT_EQ(out["mode"].longLongValue(), c.mode) << c.options;
        // The page's own script object counts the columns the engine laid out.
        if (c.mode != 0) EXPECT_EQ(out["paginate"].doubleValue(), double(out["pageCount"].longLongValue())) << c.options;
        else EXPECT_TRUE(out["paginate"].isNumber()) << c.options;
    }
}

// Every chapter of an installed real book lays out with no failed resource, the page's own script
// counting the pages the engine laid out, and opens again alike. The sanitizer build, many times
// slower, checks every sixth chapter.
void FoliansBookOpen::checkEveryChapter(const std::string& book) {
    // A missing book counts as a pass, so a green run says nothing about books that are not
    // installed.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(book)) {
        std::printf("skipped %s: not installed\n", book.c_str());
        return;
    }
#ifdef __SANITIZE_ADDRESS__
    constexpr size_t kEvery = 6;
#else
    constexpr size_t kEvery = 1;
#endif
    OpenRun info = runTool(FOLIANS_BOOK_TOOL, "info '" + book + "'", tmp, "info");
    ASSERT_EQ(info.status, 0) << info.err;
    // An index into this list is used as the --chapter number, so the list has to be in ordinal
    // order. An empty list must fail here, since the loops below would otherwise check nothing and
    // pass.
    const OBArray documents = json(info.out)["documents"].array();
    ASSERT_FALSE(documents.empty());
    std::vector<size_t> chapters;
    for (size_t i = 0; i < documents.size(); i += kEvery) chapters.push_back(i);
    // Three at a time.
    for (size_t first = 0; first < chapters.size(); first += 3) {
        // Lives inside the loop so that one group is finished before the next starts: 7 chapters
        // go as 3, 3 and 1. A job runs its two commands one after the other, so at most three
        // tools run at once.
        std::vector<std::future<std::string>> jobs;
        for (size_t k = first; k < std::min(first + 3, chapters.size()); ++k) {
            const size_t i = chapters[k];
            // i is copied because it ends with its turn of the inner loop while the job may still
            // be running. What is taken by reference outlives the jobs, which are waited for
            // before the group ends.
            jobs.push_back(std::async(std::launch::async, [&, i] {
                // Chapter 12 runs as c12 and c12b, so runs that go on at once in the shared tmp
                // have different tags.
                const std::string tag = "c" + std::to_string(i);
                const std::string args = "'" + book + "' --chapter " + std::to_string(i);
                OpenRun once = open(args, tag), again = open(args, tag + "b");
                if (once.status != 0) return "chapter " + std::to_string(i) + ": " + once.err;
                OBValue out = json(once.out);
                const int64_t pages = out["pageCount"].longLongValue();
                if (json(again.out)["pageCount"].longLongValue() != pages)
                    return "chapter " + std::to_string(i) + " differs between runs";
                // The type is checked first because a page whose script gave no count has no
                // number here, and that must not be read as zero.
                if (!out["paginate"].isNumber() || out["paginate"].doubleValue() != double(pages))
                    return "chapter " + std::to_string(i) + ": " + std::to_string(pages) + " pages, the page script " +
                           (out["paginate"].isNumber() ? std::to_string(out["paginate"].doubleValue()) : "none");
                if (out["failedResources"].longLongValue() != 0)
                    return "chapter " + std::to_string(i) + ": " + std::to_string(out["failedResources"].longLongValue()) +
                           " resources failed";
                // A string object rather than "", because the returns of a lambda without a
                // declared return type must all have the same type.
                return std::string();
            }));
        }
        for (auto& job : jobs) EXPECT_EQ(job.get(), "") << book;
    }
}

TEST_F(FoliansBookOpen, EveryChapterOfTheEnglishLiveManualPaginatesAsTheWebEngineDoes) {
    checkEveryChapter("/usr/share/doc/live-manual/epub/live-manual.en.epub");
}

TEST_F(FoliansBookOpen, EveryChapterOfTheJapaneseLiveManualPaginatesAsTheWebEngineDoes) {
    checkEveryChapter("/usr/share/doc/live-manual/epub/live-manual.ja.epub");
}

TEST_F(FoliansBookOpen, EveryChapterOfThePackagingGuidePaginatesAsTheWebEngineDoes) {
    checkEveryChapter("/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub");
}

TEST_F(FoliansBookOpen, TheFirstChapterShowsTextInsideThePageAtTwoSizes) {
    const std::string book = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
    if (!OBFileManager::defaultManager()->fileExistsAtPath(book)) {
        std::printf("skipped: %s is not installed\n", book.c_str());
        return;
    }
    // Starting at 0, the first size only has to give one page or more; the second must then give
    // strictly more than the first. The steps therefore have to stay in rising order.
    int64_t pagesBefore = 0;
    for (int step : {1, 6}) {
        const std::string png = tmp + "/page-" + std::to_string(step) + ".png";
        OpenRun r = open("'" + book + "' --chapter 0 --size-step " + std::to_string(step) + " --png '" + png + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        OBValue out = json(r.out);
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
        ASSERT_NE(image.get(), nullptr);
        ASSERT_EQ(image->width(), 768u);
        // The page: inside the insets of a tablet in portrait, 60 points a side and 80 from the top.
        size_t ink = 0;
        // Samples every second pixel both ways, using the JSON's page size as pixel distances; for
        // a width of 648, x runs from 60 to 706. A pixel is ink when its channels add up to less
        // than 384, an average below 128, which suits dark text on a light page.
        for (size_t y = 80; y < 80 + size_t(out["pageHeight"].doubleValue()); y += 2)
            for (size_t x = 60; x < 60 + size_t(out["pageWidth"].doubleValue()); x += 2)
                if (const GFPixel p = image->pixelAt(x, y); p.red + p.green + p.blue < 3 * 128) ++ink;
        EXPECT_GT(ink, 1000u) << "step " << step;
        EXPECT_GT(out["pageCount"].longLongValue(), pagesBefore) << "step " << step;
        pagesBefore = out["pageCount"].longLongValue();
        OBFileManager::defaultManager()->removeItemAtPath(png);
    }
}

TEST_F(FoliansBookOpen, EveryPageOfAChapterPaintsAndNightPagesTakeTheThemesColour) {
    const std::string f1 = fixtureZip("F1-reflowable");
    const std::string dir = tmp + "/pages";
    OpenRun all = open("'" + f1 + "' --chapter 1 --width 375 --height 812 --png-dir '" + dir + "'");
    ASSERT_EQ(all.status, 0) << all.err;
    const int64_t pages = json(all.out)["pageCount"].longLongValue();
    ASSERT_GE(pages, 1);
    for (int64_t k = 0; k < pages; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/page-%03lld.png", static_cast<long long>(k));
        EXPECT_TRUE(GFImage::makeWithContentsOfFile(dir + name)) << name;
        OBFileManager::defaultManager()->removeItemAtPath(dir + name);
    }
    // Names the page after the last: for 4 pages, 1004 becomes "004", while the last file is
    // page-003.png. The trick gives the tool's padding for counts below 1000.
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(dir + "/page-" + std::to_string(1000 + pages).substr(1) + ".png"));
    OBFileManager::defaultManager()->removeItemAtPath(dir);
    // A page past the chapter is a usage error.
    EXPECT_EQ(open("'" + f1 + "' --chapter 1 --page " + std::to_string(pages) + " --png '" + tmp + "/x.png'").status, 2);
    // The page's colour under each theme: white pages, night pages dark over the book's own white.
    for (const char* theme : {"white", "night"}) {
        const std::string png = tmp + "/" + theme + ".png";
        OpenRun r = open("'" + f1 + "' --chapter 1 --theme " + theme + " --page " + std::to_string(pages - 1) + " --png '" + png + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
        ASSERT_TRUE(image);
        // Just inside the page's top left corner, where no text is.
        const GFPixel p = image->pixelAt(62, 82);
        if (std::string(theme) == "night") EXPECT_LT(p.red + p.green + p.blue, 3 * 64) << theme;
        else EXPECT_GT(p.red + p.green + p.blue, 3 * 200) << theme;
        OBFileManager::defaultManager()->removeItemAtPath(png);
    }
}
