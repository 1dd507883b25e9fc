// The app as people run it: folians over a root of real books (scripts/sample-library), headless and in a
// window of an X server (Xvfb, clicked with xdotool, captured with ImageMagick's import), and scripts/run.
#include "app/shell/FoliansTesting.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/zip/SFUZipTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestBookRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using folianstest::bin;
using folianstest::Cell;
using folianstest::cellsIn;
using folianstest::differingShare;
using folianstest::png;
using folianstest::waitBound;
using folianstest::readAll;
using folianstest::sampleRoot;
using folianstest::tabBarWhole;
using folianstest::XServer;

namespace {

class FoliansTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sampleRoot().empty());
        fs::copy(sampleRoot(), root.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    OBTestProcess::Result folians(std::vector<std::string> args) {
        // A headless run waits for the open book's pages, which the slower builds number slowly.
        args.insert(args.begin(), {"/usr/bin/timeout", std::to_string(90 * folianstest::kAppSlowdown), bin("folians"), "--root", root.path()});
        return OBTestProcess::run(args);
    }
    std::string file(const std::string& name) const { return root.path() + "/" + name; }
    // A root holding only the whole textbook fixture, imported as TITLE; `edit` changes its first chapter first.
    void importWholeTextbook(const std::string& title, const std::function<void(std::string&)>& edit) {
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        ASSERT_EQ(OBTestProcess::run({bin("folians-textbook"), "fixture", file("made")}).status, 0);
        const std::string chapter = file("made/book.folians/OPS/cells.xhtml");
        if (edit) {
            std::string text = readAll(chapter);
            edit(text);
            std::ofstream(chapter, std::ios::binary | std::ios::trunc) << text;
        }
        const std::string package = file(title + ".folians");
        ASSERT_TRUE(sfuziptest::writeEpub(package, sfuziptest::filesOfFolder(file("made/book.folians"))));
        OBTestProcess::Result imported = OBTestProcess::run({bin("folians-library"), "--root", root.path(), "import", package});
        ASSERT_EQ(imported.status, 0) << imported.output;
    }
    // A root holding only the books of scripts/test-books.
    void fillWithTestBooks() {
        setenv("FOLIANS_LIBRARY", bin("folians-library").c_str(), 1);
        setenv("FOLIANS_TEXTBOOK", bin("folians-textbook").c_str(), 1);
        setenv("FOLIANS_BOOK", bin("folians-book").c_str(), 1);
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        OBTestProcess::Result filled =
            OBTestProcess::run({"/usr/bin/timeout", "180", "/bin/bash", std::string(VYN_SOURCE_DIR) + "/scripts/test-books", root.path()});
        ASSERT_EQ(filled.status, 0) << filled.output;
    }
    // The headless app on a tablet after the taps, its screen written at scale 1 to `shot`.
    OBTestProcess::Result tapped(const std::string& shot, const std::vector<std::string>& taps) {
        std::vector<std::string> args = {"--headless", "--device", "tablet", "--screenshot", file(shot), "--scale", "1", "--describe"};
        for (const std::string& t : taps) args.insert(args.end(), {"--tap", t});
        return folians(args);
    }
    // The library as the headless app shows it: its book cells and the screen at scale 1 (written to `name`).
    std::vector<Cell> headlessLibrary(const std::string& name, Ref<GFImage>& screen) {
        OBTestProcess::Result shown = folians({"--headless", "--screenshot", file(name), "--scale", "1", "--describe"});
        EXPECT_EQ(shown.status, 0) << shown.output;
        screen = png(file(name));
        return cellsIn(shown.output);
    }
    // The app started in x's window over the root: once the library shows as `library` does, `book` is
    // clicked and its first page awaited as `opened` shows it headless. The window's id; empty when none.
    std::string openInWindow(XServer& x, std::optional<OBTestProcess>& app, const Ref<GFImage>& library, const Cell& book,
                             const Ref<GFImage>& opened) {
        app.emplace(std::vector<std::string>{"/usr/bin/timeout", std::to_string(180 * folianstest::kAppSlowdown), bin("folians"), "--root", root.path(), "--window-scale", "1"},
                    file("app.log"));
        const std::string window = x.window();
        if (window.empty()) return window;
        x.captureUntil(window, file("window.png"), [&](const Ref<GFImage>& i) { return differingShare(i, library) == 0; });
        if (!x.click(window, book)) return {};
        // Past the opening's cover (the page number may sit elsewhere until the first turn).
        x.captureSettled(window, file("opened.png"), [&](const Ref<GFImage>& i) { return differingShare(i, opened) < 0.01; });
        return window;
    }

    OBTemporaryDeviceRoot root;
};

// The names the names check allows to be absent (tests/names/README.md): their owners are outside this system.
std::set<std::string> allowedNames() {
    std::set<std::string> names;
    std::istringstream rows(readAll(std::string(VYN_SOURCE_DIR) + "/tests/names/README.md"));
    static const std::regex row("^\\| `[A-Za-z]+` \\| `([^`]+)` \\|");
    std::smatch m;
    for (std::string line; std::getline(rows, line);)
        if (std::regex_search(line, m, row)) names.insert(m[1].str());
    return names;
}

std::string center(const Cell& cell) {
    return std::to_string(int(cell.x + cell.width / 2)) + "," + std::to_string(int(cell.y + cell.height / 2));
}

// The middle of the pixels `wanted` picks, as a tap ("X,Y" at scale 1); none when fewer than `least` match.
std::optional<std::string> middleOf(const Ref<GFImage>& image, size_t least, const std::function<bool(const GFPixel&)>& wanted) {
    std::vector<size_t> xs, ys;
    for (size_t y = 0; image && y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x)
            if (wanted(image->pixelAt(x, y))) xs.push_back(x), ys.push_back(y);
    if (xs.size() < least) return std::nullopt;
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    return std::to_string(xs[xs.size() / 2]) + "," + std::to_string(ys[ys.size() / 2]);
}

size_t pixelsOf(const Ref<GFImage>& image, const std::function<bool(const GFPixel&)>& wanted) {
    size_t count = 0;
    for (size_t y = 0; image && y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x) count += wanted(image->pixelAt(x, y));
    return count;
}

bool isRed(const GFPixel& p) { return p.red > 200 && p.green < 60 && p.blue < 60; }
bool isBlue(const GFPixel& p) { return p.blue > 200 && p.red < 60 && p.green < 60; }

}  // namespace

TEST_F(FoliansTest, UsageErrorsExitTwoSayingWhy) {
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--screenshot", file("a.png"), "--tap", "9999,10"},  // off the screen
        {"--headless", "--screenshot", file("a.png"), "--tap", "-1,10"},
        {"--headless", "--screenshot", file("a.png"), "--tap", "10"},
        {"--headless", "--screenshot", file("a.png"), "--scale", "0"},
        {"--headless", "--screenshot", file("a.png"), "--scale", "5"},
        {"--headless", "--screenshot", file("a.png"), "--scale", "two"},
        {"--headless", "--tap", "10,10"},  // a tap without a screenshot
        {"--device", "watch"},
        {"--window-scale", "9"},
        {"--unknown"},
    };
    for (const auto& args : cases) {
        OBTestProcess::Result result = folians(args);
        EXPECT_EQ(result.status, 2) << args.back() << ": " << result.output;
        EXPECT_FALSE(fs::exists(file("a.png"))) << args.back();
    }
}

TEST_F(FoliansTest, HeadlessTheLibraryShowsItsBooksAndATapOpensTheFirstPage) {
    OBTestProcess::Result shown = folians({"--headless", "--screenshot", file("library.png"), "--scale", "1", "--describe"});
    ASSERT_EQ(shown.status, 0) << shown.output;
    const std::vector<Cell> cells = cellsIn(shown.output);
    ASSERT_GE(cells.size(), 3u) << shown.output;
    for (const Cell& cell : cells) {
        EXPECT_FALSE(cell.assetID.empty());
        EXPECT_FALSE(cell.title.empty()) << cell.assetID;
        EXPECT_GT(cell.width, 0);
        EXPECT_GT(cell.height, 0);
    }
    Ref<GFImage> library = png(file("library.png"));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->width(), 375u);  // the phone's screen at scale 1
    EXPECT_EQ(library->height(), 812u);

    // The same run, then a tap at the first book: its page replaces the grid.
    OBTestProcess::Result opened = folians({"--headless", "--screenshot", file("book.png"), "--scale", "1", "--tap", center(cells.front())});
    ASSERT_EQ(opened.status, 0) << opened.output;
    EXPECT_GT(differingShare(library, png(file("book.png"))), 0.5);
}

// The library's bars keep what they hold on the screen: with no store to load the store's tabs stay beside
// the library's, and the "Edit" button's last letter stands inside the screen's edge.
TEST_F(FoliansTest, HeadlessTheLibrarysBarsShowAllTheyHold) {
    Ref<GFImage> library;
    headlessLibrary("library.png", library);
    ASSERT_TRUE(library);
    EXPECT_TRUE(tabBarWhole(library)) << "the tab bar holds the library's tab alone";
    auto tint = [](const GFPixel& p) { return p.blue > 180 && p.red < 100 && p.green > 60 && p.green < 190; };
    size_t inside = 0, atEdge = 0;
    for (size_t y = 44; y < 88; ++y) {
        for (size_t x = library->width() - 60; x < library->width(); ++x) {
            if (!tint(library->pixelAt(x, y))) continue;
            ++inside;
            atEdge += x >= library->width() - 2;
        }
    }
    EXPECT_GT(inside, 40u) << "no Edit button at the bar's end";
    EXPECT_EQ(atEdge, 0u) << "the Edit button runs past the screen's edge";
}

// The screen reader already running when the app starts, its validation reporting: the platform loads its
// support once the app has launched, the app's accessibility start-up runs, and over the library and each kind
// of book every category the app's lists name installs and every class its tables check is there.
TEST_F(FoliansTest, WithTheScreenReaderRunningEveryKindOfBookOpensWithNoNameMissing) {
    // The test books alone, so each kind is on the library's first screen.
    fillWithTestBooks();
    ASSERT_FALSE(HasFatalFailure());
    // An audiobook in the device's media library, which the library lists beside the books.
    OBTestProcess::Result added = OBTestProcess::run({bin("vyn-media"), "library", "add", "--album", "The Long Book",
                                                      std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F4-media-overlays/OEBPS/audio/ch1.mp3"});
    ASSERT_EQ(added.status, 0) << added.output;
    Ref<OBUserDefaults> accessibility = OBUserDefaults::makeWithSuiteName("com.orivane.Accessibility");
    accessibility->setBool(true, "ScreenReaderEnabled");
    accessibility->setBool(true, "ReportValidationErrors");
    ASSERT_TRUE(accessibility->synchronize());
    auto run = [&](const std::vector<std::string>& args) {
        std::string command = "exec /usr/bin/timeout " + std::to_string(120 * folianstest::kAppSlowdown) +
                              " \"$0\" --root \"$1\" --headless --device tablet";
        for (size_t i = 0; i < args.size(); ++i) command += " \"$" + std::to_string(i + 2) + "\"";
        std::vector<std::string> argv = {"/bin/sh", "-c", command + " 2>&1", bin("folians"), root.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return OBTestProcess::run(argv);
    };
    OBTestProcess::Result library = run({"--describe"});
    ASSERT_EQ(library.status, 0) << library.output;
    EXPECT_NE(library.output.find("AX: Validated AX methods in DXBookPlugins"), std::string::npos) << library.output;
    std::vector<std::pair<std::string, std::string>> runs = {{"the library", library.output}};
    const std::vector<Cell> cells = cellsIn(library.output);
    // Each kind of book; the textbook also through its contents menu's glossary.
    const std::vector<std::pair<std::string, std::vector<std::string>>> opens = {
        {"EPUBTEST 0100 - Reflowable Content Tests", {}}, {"example", {}}, {"The adventures of quillibaxer", {}},
        {"The adventures of quillibaxer", {"45,42", "151,131"}}, {"EPUBTEST 0201 - FXL Support Tests", {}},
        {"The Long Book", {}}};
    for (const auto& [title, then] : opens) {
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.title == title; });
        ASSERT_NE(cell, cells.end()) << title << " is not on the library's first screen: " << library.output;
        std::vector<std::string> args = {"--screenshot", file("book.png"), "--tap", center(*cell)};
        for (const std::string& tap : then) args.insert(args.end(), {"--tap", tap});
        OBTestProcess::Result opened = run(args);
        EXPECT_EQ(opened.status, 0) << title << ": " << opened.output;
        runs.emplace_back(title, opened.output);
    }
    // Every class, category and member the app's lists name is there, and no category's install fails.
    const std::regex missing("does not exist|[Mm]issing|not present|Failed (installing|adding)|is not a kind of|"
                             "is different for method|is not the right type|is exposed, not dispatched");
    // Only names whose owners are outside this system may be absent: the names check's allowances.
    const std::set<std::string> outside = allowedNames();
    auto namesAnOutsideOwner = [&](const std::string& line) {
        static const std::regex word("[A-Za-z_][A-Za-z0-9_:]*");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), word); it != std::sregex_iterator(); ++it)
            if (outside.count(it->str())) return true;
        return false;
    };
    for (const auto& [what, output] : runs) {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(std::regex_search(line, missing) && !namesAnOutsideOwner(line)) << what << ": " << line;
    }
}

// The test books' textbook is kept at its second page: opened from the library, that page shows its text.
TEST_F(FoliansTest, ATextbookOpenedFromTheLibraryShowsItsText) {
    fillWithTestBooks();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Cell> cells = cellsIn(tapped("library.png", {}).output);
    auto book = std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.title == "The adventures of quillibaxer"; });
    ASSERT_NE(book, cells.end());
    OBTestProcess::Result opened = tapped("book.png", {center(*book)});
    ASSERT_EQ(opened.status, 0) << opened.output;
    // The page is the rows that are mostly white; its text is the dark pixels on them.
    const Ref<GFImage> shown = png(file("book.png"));
    ASSERT_TRUE(shown);
    size_t pageRows = 0, ink = 0;
    for (size_t y = 0; y < shown->height(); ++y) {
        size_t white = 0, dark = 0;
        for (size_t x = 0; x < shown->width(); ++x) {
            const GFPixel p = shown->pixelAt(x, y);
            white += p.red > 240 && p.green > 240 && p.blue > 240;
            dark += p.red < 100 && p.green < 100 && p.blue < 100;
        }
        if (white * 2 < shown->width()) continue;
        ++pageRows;
        ink += dark;
    }
    EXPECT_GT(pageRows, shown->height() / 4) << "a page is shown";
    EXPECT_GT(ink, 3000u) << "the page has text";
}

// A textbook with a glossary: its contents button offers the contents or the glossary, and "Glossary" brings the
// glossary's screen up over the book (its screens are made by name in the app).
TEST_F(FoliansTest, TheTextbooksContentsMenuOpensItsGlossary) {
    importWholeTextbook("Glossary book", nullptr);
    const std::vector<Cell> cells = cellsIn(tapped("library.png", {}).output);
    ASSERT_EQ(cells.size(), 1u);
    // The book, its contents button (the toolbar's second on the left), then the menu's second row.
    ASSERT_EQ(tapped("menu.png", {center(cells[0]), "45,42"}).status, 0);
    OBTestProcess::Result glossary = tapped("glossary.png", {center(cells[0]), "45,42", "151,131"});
    ASSERT_EQ(glossary.status, 0) << glossary.output;
    EXPECT_EQ(glossary.output.find("Attempt to present"), std::string::npos) << glossary.output;
    EXPECT_GT(differingShare(png(file("menu.png")), png(file("glossary.png"))), 0.3) << "the glossary's screen is up";
}

// A picture whose note reference names a footnote holding a viewport widget: opened from its contents, the page
// shows the picture, and a tap on it brings the viewport's picture up over the page as the widget's pop-up.
TEST_F(FoliansTest, ATappedPictureInATextbookShowsItsWidgetsPopUp) {
    importWholeTextbook("Pop-up book", [](std::string& chapter) {
        const std::string plain = "<p>A cell has parts.</p>";
        ASSERT_NE(chapter.find(plain), std::string::npos);
        chapter.replace(chapter.find(plain), plain.size(),
                        plain + "<a type=\"noteref\" href=\"#pop\"><img src=\"images/red.png\" width=\"200\" height=\"150\"/></a>"
                                "<aside type=\"footnote\" id=\"pop\"><object id=\"pop-viewport\" type=\"application/x-folians+widget\" "
                                "data-widget-type=\"viewport\" data-canvas-width=\"300\" data-canvas-height=\"200\"><svg "
                                "xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"200\" data-widget-object-type=\"background\">"
                                "<rect style=\"fill: #ffffff\" width=\"300\" height=\"200\"/></svg><img src=\"images/blue.png\" "
                                "width=\"300\" height=\"200\"/></object></aside>");
    });
    const std::vector<Cell> cells = cellsIn(tapped("library.png", {}).output);
    ASSERT_EQ(cells.size(), 1u);
    // With no place kept the book opens on its contents, whose first chapter's page is the light thumbnail.
    std::vector<std::string> taps = {center(cells[0])};
    ASSERT_EQ(tapped("contents.png", taps).status, 0);
    const std::optional<std::string> thumbnail =
        middleOf(png(file("contents.png")), 2000, [](const GFPixel& p) { return p.red > 220 && p.red < 240 && p.red == p.green && p.green == p.blue; });
    ASSERT_TRUE(thumbnail) << "the contents show the first chapter's page";
    taps.push_back(*thumbnail);
    ASSERT_EQ(tapped("page.png", taps).status, 0);
    const Ref<GFImage> page = png(file("page.png"));
    const std::optional<std::string> picture = middleOf(page, 5000, isRed);
    ASSERT_TRUE(picture) << "the page shows the picture";
    taps.push_back(*picture);
    OBTestProcess::Result popped = tapped("pop-up.png", taps);
    ASSERT_EQ(popped.status, 0) << popped.output;
    EXPECT_EQ(popped.output.find("Class missing"), std::string::npos) << popped.output;
    const Ref<GFImage> popUp = png(file("pop-up.png"));
    EXPECT_GT(differingShare(page, popUp), 0.02) << "the screen changed";
    EXPECT_GT(pixelsOf(popUp, isBlue), pixelsOf(page, isBlue) + 20000) << "the viewport's picture is up";
}

TEST_F(FoliansTest, InAWindowTheFrameIsTheHeadlessOneAClickOpensTheBookAndClosingExitsZero) {
    Ref<GFImage> expected;
    const std::vector<Cell> cells = headlessLibrary("headless.png", expected);
    ASSERT_FALSE(cells.empty());

    XServer x;
    ASSERT_TRUE(x.running());
    OBTestProcess app({"/usr/bin/timeout", "120", bin("folians"), "--root", root.path(), "--window-scale", "1"}, file("app.log"));
    const std::string window = x.window();
    ASSERT_FALSE(window.empty()) << "no window named Folians";
    Ref<GFImage> shown = x.captureUntil(window, file("window.png"), [&](const Ref<GFImage>& i) { return differingShare(i, expected) == 0; });
    EXPECT_EQ(differingShare(shown, expected), 0) << "the window's frame is not the headless one";

    ASSERT_TRUE(x.click(window, cells.front()));
    Ref<GFImage> book = x.captureUntil(window, file("book.png"), [&](const Ref<GFImage>& i) { return differingShare(i, expected) > 0.5; });
    EXPECT_GT(differingShare(book, expected), 0.5) << "the click opened no book";

    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app.wait(), 0) << readAll(file("app.log"));
}

// The live manual opened in the window, then turned by a click in the right-hand turn zone and by the keys:
// each turn is one page, so the window shows what the headless app shows after the taps that reach that
// page (there, a right-hand tap past two and a left-hand one back: one page per tap is what makes them agree).
TEST_F(FoliansTest, InAWindowAClickOrAnArrowOrPageKeyTurnsOnePage) {
    Ref<GFImage> library;
    const std::vector<Cell> cells = headlessLibrary("library.png", library);
    auto manual = std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.title == "Live Systems Manual"; });
    ASSERT_NE(manual, cells.end());
    const std::string right = "350,400", left = "20,400";
    // Each run starts from the sample books as imported: an opened book keeps its place in the root.
    auto fresh = [&] {
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        fs::copy(sampleRoot(), root.path(), fs::copy_options::recursive);
    };
    // The book's page after the taps, headless.
    auto headlessAfter = [&](const std::string& name, std::vector<std::string> taps) {
        fresh();
        taps.insert(taps.begin(), center(*manual));
        std::vector<std::string> args = {"--headless", "--screenshot", file(name), "--scale", "1"};
        for (const std::string& t : taps) args.insert(args.end(), {"--tap", t});
        OBTestProcess::Result run = folians(args);
        EXPECT_EQ(run.status, 0) << run.output;
        return png(file(name));
    };
    const Ref<GFImage> opened = headlessAfter("first.png", {});
    const Ref<GFImage> second = headlessAfter("second.png", {right, right, left});
    const Ref<GFImage> third = headlessAfter("third.png", {right, right});
    const Ref<GFImage> fourth = headlessAfter("fourth.png", {right, right, right});
    ASSERT_TRUE(opened && second && third && fourth);
    ASSERT_GT(differingShare(second, third), 0) << "the turns show other pages";

    fresh();
    XServer x;
    ASSERT_TRUE(x.running());
    std::optional<OBTestProcess> app;
    const std::string window = openInWindow(x, app, library, *manual, opened);
    ASSERT_FALSE(window.empty()) << "no window named Folians, or the book could not be clicked";
    auto shows = [&](const std::string& name, const Ref<GFImage>& wanted) {
        return differingShare(x.captureUntil(window, file(name), [&](const Ref<GFImage>& i) { return differingShare(i, wanted) == 0; }), wanted);
    };
    ASSERT_TRUE(x.click(window, Cell{"", "", 350, 400, 1, 1}));
    EXPECT_EQ(shows("clicked.png", second), 0) << "a click in the right-hand zone turns one page";
    ASSERT_TRUE(x.key(window, "Right"));
    EXPECT_EQ(shows("right.png", third), 0) << "the right arrow turns one page";
    ASSERT_TRUE(x.key(window, "Next"));
    EXPECT_EQ(shows("page-down.png", fourth), 0) << "Page Down turns one page";
    x.key(window, "Prior");
    EXPECT_EQ(shows("page-up.png", third), 0) << "Page Up turns one page back";
    ASSERT_TRUE(x.key(window, "Left"));
    EXPECT_EQ(shows("left.png", second), 0) << "the left arrow turns one page back";
    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));
}

// The phone's page of text: the dark pixels inside the page's margins (a page of text has thousands).
size_t textPixels(const Ref<GFImage>& shown) {
    size_t ink = 0;
    for (size_t y = 90; shown && y < std::min<size_t>(shown->height(), 760); ++y)
        for (size_t x = 24; x < std::min<size_t>(shown->width(), 351); ++x) {
            const GFPixel p = shown->pixelAt(x, y);
            ink += p.red < 100 && p.green < 100 && p.blue < 100;
        }
    return ink;
}

// Whether two images of one size have the same pixels in the rows from `top` up to `bottom`.
bool sameRows(const Ref<GFImage>& a, const Ref<GFImage>& b, size_t top, size_t bottom) {
    if (!a || !b || a->width() != b->width() || a->height() < bottom || b->height() < bottom) return false;
    for (size_t y = top; y < bottom; ++y)
        for (size_t x = 0; x < a->width(); ++x)
            if (a->argbAt(x, y) != b->argbAt(x, y)) return false;
    return true;
}

// The live manual searched in the window and its page-79 result tapped: that page and the two after it show
// their text. The chapter there is long, so at the phone's scale its pages are one wide drawing.
TEST_F(FoliansTest, InAWindowASearchResultsPageAndTheNextTwoShowTheirText) {
    Ref<GFImage> library;
    const std::vector<Cell> cells = headlessLibrary("library.png", library);
    auto manual = std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.title == "Live Systems Manual"; });
    ASSERT_NE(manual, cells.end());
    ASSERT_EQ(folians({"--headless", "--screenshot", file("first.png"), "--scale", "1", "--tap", center(*manual)}).status, 0);
    const Ref<GFImage> opened = png(file("first.png"));
    // The window starts from the sample books as imported: the book opened keeps its place in the root.
    fs::remove_all(root.path());
    fs::create_directories(root.path());
    fs::copy(sampleRoot(), root.path(), fs::copy_options::recursive);
    XServer x;
    ASSERT_TRUE(x.running());
    std::optional<OBTestProcess> app;
    const std::string window = openInWindow(x, app, library, *manual, opened);
    ASSERT_FALSE(window.empty()) << "no window named Folians, or the book could not be clicked";
    // The toolbar's search button, the words, then the results' sixth row (page 79).
    ASSERT_TRUE(x.click(window, Cell{"", "", 307, 66, 1, 1}));
    const Ref<GFImage> search =
        x.captureSettled(window, file("search.png"), [&](const Ref<GFImage>& i) { return differingShare(i, opened) > 0.3; });
    ASSERT_EQ(OBTestProcess::run({"/usr/bin/timeout", "30", "/usr/bin/xdotool", "type", "--window", window, "bootloader"}).status, 0);
    ASSERT_TRUE(x.key(window, "Return"));
    const Ref<GFImage> results =
        x.captureSettled(window, file("results.png"), [&](const Ref<GFImage>& i) { return differingShare(i, search) > 0.1; });
    ASSERT_TRUE(x.click(window, Cell{"", "", 180, 530, 1, 1}));
    Ref<GFImage> last = results;
    for (const std::string page : {"79", "80", "81"}) {
        if (page != "79") {
            ASSERT_TRUE(x.key(window, "Right"));
        }
        // The first page shows once the reader's toolbar is back whole over another page than the one searched
        // from (the list closes before the reader has gone to the result's page), each next one once it replaced
        // its page.
        const Ref<GFImage> shown = x.captureSettled(window, file("page-" + page + ".png"), [&](const Ref<GFImage>& i) {
            return page == "79" ? sameRows(i, opened, 50, 78) && differingShare(i, opened) > 0.05 : differingShare(i, last) > 0.05;
        });
        EXPECT_GT(textPixels(shown), 3000u) << "page " << page << " shows its text, not only the search's mark";
        last = shown;
    }
    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));
}

// The processes whose command line names the root after "--root" (the hubs the daemons start on demand).
std::vector<std::string> processesOfRoot(const std::string& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::vector<std::string> args;
        for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
        for (size_t i = 1; i + 1 < args.size(); ++i)
            if (args[i] == "--root" && args[i + 1] == root) found.push_back(name + " " + args[0]);
    }
    return found;
}

TEST_F(FoliansTest, ScriptsRunShowsTheWindowWithTheLauncherAnsweringTheStore) {
    XServer x;
    ASSERT_TRUE(x.running());
    fs::remove_all(root.path());
    fs::create_directories(root.path());
    setenv("VYN_RUN_PREBUILT", "1", 1);
    OBTestProcess run({"/usr/bin/timeout", "180", "/bin/bash", std::string(VYN_SOURCE_DIR) + "/scripts/run", "--window-scale", "1"},
                      file("run.log"));
    const std::string window = x.window();
    ASSERT_FALSE(window.empty()) << "no window named Folians";
    // The empty root got the sample books, and the launcher it started answers for the store.
    auto listed = OBTestProcess::run({"/usr/bin/timeout", "60", bin("folians-library"), "--root", root.path(), "list"});
    EXPECT_NE(listed.output.find("\"title\""), std::string::npos) << listed.output;
    auto answered = OBTestProcess::run({"/usr/bin/timeout", "60", bin("vendorctl"), "send", "134"});
    EXPECT_EQ(answered.status, 0) << answered.output;
    ASSERT_TRUE(x.close(window));
    const int status = run.wait();
    unsetenv("VYN_RUN_PREBUILT");
    const std::string said = readAll(file("run.log"));
    EXPECT_EQ(status, 0) << said;
    // What a user reads first holds no message tagged debug printed as an error.
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.find("<Error>") != std::string::npos && line.find(":debug]") != std::string::npos) << line;
    // The launcher the script started ends with the app.
    const size_t at = said.find("vyn-launcher is process ");
    ASSERT_NE(at, std::string::npos) << said;
    const pid_t launcher = pid_t(std::stol(said.substr(at + 24)));
    EXPECT_NE(kill(launcher, 0), 0) << "the launcher " << launcher << " still runs";
    // Nor does any hub of the root outlive the script (they would end only at their idle time-out).
    std::vector<std::string> left = processesOfRoot(root.path());
    for (auto until = std::chrono::steady_clock::now() + waitBound(5); !left.empty() && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = processesOfRoot(root.path());
    }
    EXPECT_TRUE(left.empty()) << "still running for the root: " << (left.empty() ? "" : left.front());
}

// The app's defaults as they are on disk now ("folians.plist"), as JSON; none while there is no file.
OBValue storedDefaults(const std::string& root) {
    auto read = OBTestProcess::run({"/usr/bin/timeout", "30", bin("vyn-plist"), "--to", "json", root + "/var/mobile/Library/Preferences/folians.plist", "-"});
    return read.status == 0 ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(read.output), 0, nullptr) : OBValue();
}

// Polls the defaults until `wanted` holds (bounded: a guard, not a time the test relies on).
bool defaultsBecome(const std::string& root, const std::function<bool(const OBValue&)>& wanted) {
    for (auto until = std::chrono::steady_clock::now() + waitBound(90); std::chrono::steady_clock::now() < until;) {
        if (wanted(storedDefaults(root))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A book clicked open in the window, the app killed, then the next headless launch: the book comes back (through
// its large cover, which gives way once the launch is done) only when its open had been confirmed, 10 seconds on;
// killed before, the next launch shows the library.
TEST_F(FoliansTest, AClickedBookReopensAtTheNextLaunchOnlyOnceItsOpenWasConfirmed) {
    Ref<GFImage> library;
    const std::vector<Cell> cells = headlessLibrary("library.png", library);
    ASSERT_FALSE(cells.empty());

    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "killed once the open was confirmed" : "killed before");
        // Each run starts from the sample books as they were imported.
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        fs::copy(sampleRoot(), root.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        {
            XServer x;
            ASSERT_TRUE(x.running());
            // The app itself (no wrapper), so the kill reaches it.
            OBTestProcess app({bin("folians"), "--root", root.path(), "--window-scale", "1"}, file("app.log"));
            const std::string window = x.window();
            ASSERT_FALSE(window.empty()) << "no window named Folians";
            x.captureUntil(window, file("window.png"), [&](const Ref<GFImage>& i) { return differingShare(i, library) == 0; });
            const Cell& first = cells.front();
            ASSERT_TRUE(x.click(window, first));
            // The open marks itself unconfirmed at once and confirmed 10 seconds on, both written through.
            const std::string unconfirmed = "FLMainViewControllerSuccessfullyOpenedBook";
            ASSERT_TRUE(defaultsBecome(root.path(), [&](const OBValue& d) {
                return confirmed ? d[unconfirmed].boolValue() && d["FLMainViewControllerLastBook"].stringValue() == first.assetID
                                 : d[unconfirmed].isNumber() && !d[unconfirmed].boolValue();
            })) << readAll(file("app.log"));
            ASSERT_EQ(::kill(app.pid(), SIGKILL), 0);
            EXPECT_EQ(app.wait(), 128 + SIGKILL);
            EXPECT_EQ(storedDefaults(root.path())[unconfirmed].boolValue(), confirmed) << "the kill came in time";
        }
        Ref<GFImage> next;
        const std::vector<Cell> shown = headlessLibrary("next.png", next);
        if (confirmed) {
            EXPECT_TRUE(shown.empty()) << "the library shows";
            EXPECT_GT(differingShare(library, next), 0.5) << "the book is not back";
        } else {
            EXPECT_FALSE(shown.empty()) << "the library is not shown";
        }
    }
}

// A car and an accessory reach the running app through its media control socket: the browse tree is the app's
// own over the device's media-library audiobooks, and a playback queue naming a library track opens the book.
TEST(FoliansCar, TheControlSocketBrowsesTheAppsTreeOpensTheQueuedBookAndPlaysTheCarsEntry) {
    OBTemporaryDeviceRoot root;
    const std::string audio = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F4-media-overlays/OEBPS/audio/";
    OBTestProcess::Result added =
        OBTestProcess::run({bin("vyn-media"), "library", "add", "--album", "The Car Book", audio + "ch1.mp3", audio + "ch2.mp3"});
    ASSERT_EQ(added.status, 0) << added.output;
    OBTestProcess::Result listed = OBTestProcess::run({bin("vyn-media"), "library", "list", "--json"});
    // The identifiers as written: 64-bit numbers, more digits than a JSON reader's double keeps.
    std::vector<std::string> parts;
    const std::regex persistentID("\"persistentID\": *([0-9]+)");
    for (std::sregex_iterator it(listed.output.begin(), listed.output.end(), persistentID), end; it != end; ++it) parts.push_back((*it)[1]);
    ASSERT_EQ(parts.size(), 2u) << listed.output;
    const std::string secondTrack = parts[1];

    setenv("VYN_MEDIA_SINK", "fake", 1);  // the silent sink
    OBTestProcess app({bin("folians"), "--root", root.path(), "--headless"}, root.path() + "/app.log");
    unsetenv("VYN_MEDIA_SINK");
    auto mediactl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {"/usr/bin/timeout", "30", bin("vyn-mediactl"), "--pid", std::to_string(app.pid())});
        return OBTestProcess::run(words);
    };
    // The socket is served from the launch's warm-up on, and the tree names the book once the library took it in.
    OBTestProcess::Result browsed;
    for (auto until = std::chrono::steady_clock::now() + waitBound(60); std::chrono::steady_clock::now() < until;) {
        browsed = mediactl({"car", "browse"});
        if (browsed.status == 0 && browsed.output.find("The Car Book") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(browsed.status, 0) << browsed.output << readAll(root.path() + "/app.log");
    EXPECT_NE(browsed.output.find("&toplevel=YES\",\"playable\":true"), std::string::npos) << browsed.output;
    EXPECT_NE(browsed.output.find("\"BOOKS_BY_TITLE\""), std::string::npos) << browsed.output;
    OBTestProcess::Result chapters = mediactl({"car", "browse", "2.0"});
    EXPECT_NE(chapters.output.find("&itemID=" + secondTrack), std::string::npos) << chapters.output;

    // The accessory's queue: the second part opens the book; a track the library does not hold is no track.
    OBTestProcess::Result opened = mediactl({"command", "setPlaybackQueue", secondTrack});
    EXPECT_EQ(opened.output.substr(0, opened.output.find('\n')), "ok 0") << opened.output << readAll(root.path() + "/app.log");
    OBTestProcess::Result unknown = mediactl({"command", "setPlaybackQueue", "12345"});
    EXPECT_EQ(unknown.output.substr(0, unknown.output.find('\n')), "ok 100") << unknown.output;

    // A car's play of the top entry: the book plays in the app (its now-playing rate is 1 once the open ends).
    EXPECT_EQ(mediactl({"car", "play", "0"}).status, 0);
    OBTestProcess::Result playing;
    for (auto until = std::chrono::steady_clock::now() + waitBound(60); std::chrono::steady_clock::now() < until;) {
        playing = mediactl({"nowplaying"});
        if (playing.output.find("\"OBNowPlayingInfoPropertyPlaybackRate\":1.0") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(playing.output.find("\"OBNowPlayingInfoPropertyPlaybackRate\":1.0"), std::string::npos) << playing.output;
    EXPECT_NE(playing.output.find("\"albumTitle\":\"The Car Book\""), std::string::npos) << playing.output;
}

// --- Welcome screens ----------------------------------------------------------------------------------------

// A fresh root signed in to Skyvault (the device's Orivane account and the cloud's own account) that never
// chose about keeping books there: the launch shows the cloud welcome before the library.
TEST_F(FoliansTest, AFreshRootSignedInToSkyvaultShowsTheCloudWelcomeFirst) {
    const std::string accounts = file("var/mobile/Library/Accounts/Accounts.plist");
    fs::create_directories(fs::path(accounts).parent_path());
    const OBValue account = OBValue::dictionary({{"Identifier", "A1"}, {"AccountType", "com.orivane.account.Orivane"},
                                                 {"DisplayName", "Pat Reader"}, {"Username", "pat@example.com"},
                                                 {"Authenticated", true}, {"Primary", true}, {"Managed", false}});
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Accounts", OBValue::array({account})}}), accounts, OBPropertyListXMLFormat_v1_0, nullptr));
    setenv("VYN_SKYVAULT", file("cloud").c_str(), 1);
    auto signedIn = OBTestProcess::run({"/usr/bin/env", "VYN_ROOT=" + root.path(), "/usr/bin/timeout", "60", bin("vyn-skyvaultctl"), "account", "reader"});
    ASSERT_EQ(signedIn.status, 0) << signedIn.output;

    OBTestProcess::Result shown = folians({"--headless", "--screenshot", file("welcome.png"), "--scale", "1", "--describe"});
    unsetenv("VYN_SKYVAULT");
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_TRUE(cellsIn(shown.output).empty()) << "no book shows above the welcome: " << shown.output;
    std::optional<OBValue> welcome;
    std::istringstream lines(shown.output);
    for (std::string line; std::getline(lines, line);) {
        OBValue row = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr);
        if (row.isDictionary() && row["welcome"].isString()) welcome = row;
    }
    ASSERT_TRUE(welcome) << shown.output;
    EXPECT_EQ((*welcome)["welcome"].string(), "FLUbiquityWelcomeViewController");
    std::vector<std::string> texts;
    for (size_t i = 0; i < (*welcome)["texts"].count(); ++i) texts.push_back((*welcome)["texts"][i].stringValue());
    for (const char* text : {"Your Books in Skyvault", "Use Skyvault", "Not Now"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text << " in " << shown.output;

    // On the screen: the page is white, with the filled blue button near the bottom.
    Ref<GFImage> screen = png(file("welcome.png"));
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->width(), 375u);
    ASSERT_EQ(screen->height(), 812u);
    EXPECT_EQ(screen->argbAt(10, 400) & 0xffffffu, 0xffffffu);
    size_t blue = 0;
    for (size_t y = screen->height() / 2; y < screen->height(); ++y) {
        const uint32_t p = screen->argbAt(screen->width() / 2 - 60, y);
        if ((p & 0xff) > 0xc0 && ((p >> 16) & 0xff) < 0x40) ++blue;
    }
    EXPECT_GT(blue, 20u) << "the button's rows";
}

// A book file handed to the app at its launch (as another app shares a document): the app imports a copy of it
// once launched and opens it; the library lists it. A link is refused: nothing is imported, nothing is left.
TEST(FoliansOpenURL, ABookFileHandedToTheAppIsImportedAndOpenedAndALinkIsRefused) {
    OBTemporaryDeviceRoot root;
    const std::string shared = root.path() + "/Shared";
    fs::create_directories(shared);
    // The reflowable fixture book, zipped.
    const auto book = sfuziptest::filesOfFolder(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable");
    const std::string epub = shared + "/Lantern.epub", other = shared + "/Other.epub";
    ASSERT_TRUE(sfuziptest::writeEpub(epub, book));
    auto folians = [&](const std::string& url, const std::string& screenshot) {
        return OBTestProcess::run({"/usr/bin/timeout", "120", bin("folians"), "--root", root.path(), "--headless", "--open-url", url,
                                   "--screenshot", root.path() + "/" + screenshot, "--scale", "1", "--describe"});
    };
    auto listed = [&] { return OBTestProcess::run({"/usr/bin/timeout", "60", bin("folians-library"), "--root", root.path(), "list"}).output; };
    // No inbox keeps a copy once the import ended.
    auto inboxFiles = [&] {
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root.path()))
            if (entry.path().parent_path().filename() == "Inbox") ++files;
        return files;
    };

    OBTestProcess::Result opened = folians("file://" + epub, "opened.png");
    ASSERT_EQ(opened.status, 0) << opened.output;
    EXPECT_TRUE(cellsIn(opened.output).empty()) << "the book covers the library: " << opened.output;
    EXPECT_FALSE(storedDefaults(root.path())["FLMainViewControllerSuccessfullyOpenedBook"].isNull()) << "no book was opened";
    const std::string books = listed();
    EXPECT_NE(books.find("\"title\":\"The Lantern Keeper\""), std::string::npos) << books;
    EXPECT_NE(books.find("com.orivane.folians.plist.untethered"), std::string::npos) << books;
    EXPECT_TRUE(fs::exists(epub)) << "the app imports a copy";
    EXPECT_EQ(inboxFiles(), 0u);

    ASSERT_TRUE(sfuziptest::writeEpub(other, book));
    fs::create_symlink(other, shared + "/Link.epub");
    OBTestProcess::Result refused = folians("file://" + shared + "/Link.epub", "refused.png");
    ASSERT_EQ(refused.status, 0) << refused.output;
    // The library behind the alert holds the first book only (unless the first run lasted for its open to be
    // confirmed: then that book opens again).
    for (const Cell& cell : cellsIn(refused.output)) EXPECT_EQ(cell.title, "The Lantern Keeper") << refused.output;
    EXPECT_EQ(listed(), books) << "nothing was added";
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(inboxFiles(), 0u);
}

// --- Home-screen shortcuts and the reading activity ------------------------------------------------------------

// What vyn-activityctl says of the app (its shortcuts, its current activity) over the test's root.
std::string activityctl(const std::string& what) {
    return OBTestProcess::run({"/usr/bin/timeout", "30", bin("vyn-activityctl"), what, "com.orivane.folians"}).output;
}

// Asks until the answer holds (bounded: a guard, not a time the test relies on).
bool activityctlSays(const std::string& what, const std::string& wanted) {
    for (auto until = std::chrono::steady_clock::now() + waitBound(90); std::chrono::steady_clock::now() < until;) {
        if (activityctl(what).find(wanted) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A book read in the app becomes one of its home-screen shortcuts; that shortcut, chosen while the app is not
// running, opens the book at the next start (the book being read is then the app's current activity).
TEST_F(FoliansTest, AReadBookBecomesAShortcutAndItsShortcutWaitingAtStartOpensIt) {
    Ref<GFImage> library;
    const std::vector<Cell> cells = headlessLibrary("library.png", library);
    ASSERT_FALSE(cells.empty());
    const Cell& first = cells.front();
    const std::string shortcut = "com.orivane.Folians.assetReading\t" + first.title + "\t";
    EXPECT_EQ(activityctl("shortcuts").find(shortcut), std::string::npos) << "no book was read yet";

    // Read: a tap opens the book.
    OBTestProcess::Result read = folians({"--headless", "--screenshot", file("book.png"), "--scale", "1", "--tap", center(first)});
    ASSERT_EQ(read.status, 0) << read.output;
    {
        // The app keeps its shortcuts in step with the library: the book read is among them.
        OBTestProcess app({bin("folians"), "--root", root.path(), "--headless"}, file("app.log"));
        ASSERT_TRUE(activityctlSays("shortcuts", shortcut)) << activityctl("shortcuts") << readAll(file("app.log"));
    }

    // The book's shortcut chosen on the home screen while the app is not running: the request waits for it.
    fs::remove(file("var/mobile/Library/Shell/com.orivane.folians/CurrentActivity.plist"));
    OBTestProcess::Result chosen = OBTestProcess::run(
        {"/usr/bin/timeout", "30", bin("vyn-activityctl"), "shortcut", "com.orivane.folians", "com.orivane.Folians.assetReading"});
    ASSERT_EQ(chosen.status, 0) << chosen.output;
    OBTestProcess app({bin("folians"), "--root", root.path(), "--headless"}, file("shortcut.log"));
    EXPECT_TRUE(activityctlSays("current", "assetID=" + first.assetID + "\n")) << activityctl("current") << readAll(file("shortcut.log"));
}

// --- Incoming URLs routed to a book's place ----------------------------------------------------------------

// A "folians" link by the book's own identifier, handed to the app as it starts: the English live manual
// opens at the anchor the link names (a paragraph pages into its chapter), not at the chapter's start nor at
// the book's beginning. The library learns the book's identifier only after the launch, so this also runs
// the router's second look.
TEST_F(FoliansTest, ALinkByBookIdentifierOpensTheBookAtItsAnchor) {
    // The live manual's identifier: its package names none it has, so its urn:uuid one stands.
    const std::string book = "folians://bookid/urn%3Auuid%3A5946f730f5507ab7b8fd85c9c536b89bd30afc6d5f336d8cafd50d54a84d9be6";
    auto shot = [&](const std::string& name, const std::string& url) {
        OBTestProcess::Result run = folians({"--headless", "--open-url", url, "--screenshot", file(name), "--scale", "1"});
        EXPECT_EQ(run.status, 0) << run.output;
        return png(file(name));
    };
    Ref<GFImage> library = shot("library.png", "folians://nowhere/x");
    Ref<GFImage> start = shot("start.png", book + "/");
    Ref<GFImage> chapter = shot("chapter.png", book + "/OEBPS/installation.xhtml");
    Ref<GFImage> anchor = shot("anchor.png", book + "/OEBPS/installation.xhtml#o148");
    ASSERT_TRUE(library && start && chapter && anchor);
    EXPECT_GT(differingShare(library, start), 0.5) << "the book opened over the library";
    EXPECT_GT(differingShare(start, chapter), 0.05) << "the chapter, not the book's first page";
    EXPECT_GT(differingShare(chapter, anchor), 0.05) << "the anchor's page, not the chapter's first";
    // The same link again lands on the same page.
    EXPECT_LT(differingShare(anchor, shot("again.png", book + "/OEBPS/installation.xhtml#o148")), 0.01);
}

// Xlib's macros (None, Bool, Status) clash with the test framework's names: its header comes last.
#include <X11/Xlib.h>

namespace folianstest {

bool askToClose(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(std::stoul(window));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

}  // namespace folianstest

// Ten thousand books: the launch settles within the app's own limit and shows the first of them (the
// library reads its books plist once per change, not once per book).
TEST(FoliansLargeLibrary, TenThousandBooksSettleWithinTheLaunchLimit) {
    OBTemporaryDeviceRoot root;
    OBTestBookRoot::write(root.path(), 10000);
    OBTestProcess::Result shown =
        OBTestProcess::run({"/usr/bin/timeout", "90", bin("folians"), "--root", root.path(), "--headless", "--describe"});
    ASSERT_EQ(shown.status, 0) << shown.output.substr(0, 2000);
    const std::vector<Cell> cells = cellsIn(shown.output);
    ASSERT_FALSE(cells.empty()) << shown.output.substr(0, 2000);
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.title.rfind("Book ", 0) == 0; }))
        << shown.output.substr(0, 2000);
}
