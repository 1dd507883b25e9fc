// A reading session in the app's window, as a new reader goes through it: a book opened from the library, pages
// turned by clicks and keys, the contents, a search, the way back, the night theme and another book. Every
// screen is read from the window (ImageMagick's import) after xdotool's clicks and keys.
#include "app/shell/FoliansTesting.h"

#include "platform/frameworks/rvutility/zip/SFUZipTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace folianstest;

namespace {

// Where a phone's page stands at window scale 1: below the status bar and toolbar, above the scrubber.
constexpr size_t kPageTop = 100, kPageBottom = 760, kPageLeft = 24, kPageRight = 351;
// A page with fewer text pixels shows no text to read.
constexpr size_t kLeastInk = 2000;

// The page's ink: its background is its commonest shade, its text the pixels far from it.
struct Ink {
    size_t pixels = 0;
    double background = 0, text = 0;  // mean luminances
    double contrast() const { return std::abs(text - background); }
};

Ink inkOf(const Ref<GFImage>& image) {
    Ink ink;
    if (!image || image->width() <= kPageRight || image->height() <= kPageBottom) return ink;
    std::array<size_t, 32> shades{};
    for (size_t y = kPageTop; y < kPageBottom; ++y)
        for (size_t x = kPageLeft; x < kPageRight; ++x) ++shades[size_t(luminance(image->pixelAt(x, y))) / 8];
    ink.background = double(std::max_element(shades.begin(), shades.end()) - shades.begin()) * 8 + 4;
    double sum = 0;
    for (size_t y = kPageTop; y < kPageBottom; ++y)
        for (size_t x = kPageLeft; x < kPageRight; ++x)
            if (const double l = luminance(image->pixelAt(x, y)); std::abs(l - ink.background) > 60) ++ink.pixels, sum += l;
    ink.text = ink.pixels ? sum / double(ink.pixels) : ink.background;
    return ink;
}

// The rows of an image between two heights, as an image of its own to compare.
double differingShareOfRows(const Ref<GFImage>& a, const Ref<GFImage>& b, size_t top, size_t bottom) {
    if (!a || !b || a->width() != b->width() || a->height() < bottom || b->height() < bottom) return 1;
    size_t differing = 0;
    for (size_t y = top; y < bottom; ++y)
        for (size_t x = 0; x < a->width(); ++x) differing += a->argbAt(x, y) != b->argbAt(x, y);
    return double(differing) / double(a->width() * (bottom - top));
}

// Dark enough to be a letter's stroke on a light list.
bool isInk(const GFPixel& p) { return luminance(p) < 160; }

// The most rows in a row that hold a mark (a letter's faintest edge too) between the columns: the height of the
// tallest line of text, from its letters' tops to their feet.
size_t tallestTextLine(const Ref<GFImage>& image, size_t left, size_t right, size_t top, size_t bottom) {
    size_t tallest = 0, run = 0;
    for (size_t y = top; image && y < std::min(bottom, image->height()); ++y) {
        bool inked = false;
        for (size_t x = left; x < right && !inked; ++x) inked = luminance(image->pixelAt(x, y)) < 230;
        run = inked ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

// A list's row separators: one-pixel light grey lines reaching the window's right edge, past the page numbers.
std::vector<size_t> rowSeparators(const Ref<GFImage>& image, size_t top, size_t bottom) {
    std::vector<size_t> lines;
    const size_t x = 372;
    for (size_t y = top + 1; image && y + 1 < std::min(bottom, image->height()); ++y) {
        const double l = luminance(image->pixelAt(x, y));
        if (l > 230 && l < 252 && luminance(image->pixelAt(x, y - 1)) > 252 && luminance(image->pixelAt(x, y + 1)) > 252)
            lines.push_back(y);
    }
    return lines;
}

class FoliansSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sampleRoot().empty());
        fs::copy(sampleRoot(), root.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    std::string file(const std::string& name) const { return root.path() + "/" + name; }

    // The library's cells as the headless app lays them out (the window's frame is the headless one).
    std::vector<Cell> libraryCells() {
        OBTestProcess::Result shown = OBTestProcess::run({"/usr/bin/timeout", std::to_string(90 * folianstest::kAppSlowdown), bin("folians"), "--root",
                                                          root.path(), "--headless", "--describe"});
        EXPECT_EQ(shown.status, 0) << shown.output;
        return cellsIn(shown.output);
    }
    Cell cellTitled(const std::vector<Cell>& cells, const std::string& title) {
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.title == title; });
        EXPECT_NE(cell, cells.end()) << title << " is not in the library";
        return cell == cells.end() ? Cell{} : *cell;
    }

    void launch(const std::vector<std::string>& extra = {}, int scale = 1) {
        std::vector<std::string> args{"/usr/bin/timeout", "900", bin("folians"), "--root", root.path(), "--window-scale", std::to_string(scale)};
        args.insert(args.end(), extra.begin(), extra.end());
        app = std::make_unique<OBTestProcess>(args, file("app.log"));
        window = x.window();
    }
    // The window once it has settled after a step: three captures alike in a row (an animation's frames can
    // repeat once) over the settling time, and unlike `before` when the step is to change it (bounded, each
    // capture a round trip).
    Ref<GFImage> settled(const std::string& name, const Ref<GFImage>& before = nullptr) {
        Ref<GFImage> last;
        int alike = 0;
        int missing = 0;
        auto since = std::chrono::steady_clock::now();
        for (auto until = std::chrono::steady_clock::now() + waitBound(15); std::chrono::steady_clock::now() < until;) {
            if (!x.capture(window, file(name))) {
                if (++missing == 3) break;  // the window is gone
                continue;
            }
            Ref<GFImage> now = png(file(name));
            alike = last && differingShare(last, now) == 0 ? alike + 1 : 0;
            if (!alike) since = std::chrono::steady_clock::now();
            last = now;
            if (alike >= 2 && std::chrono::steady_clock::now() - since >= settleTime() &&
                (!before || differingShare(before, now) > 0))
                return now;
        }
        return last;
    }
    // Whether `cover` shows on the shelf: most of its box is coloured.
    static bool coverShows(const Ref<GFImage>& shown, const Cell& cover, double scale = 1) {
        const size_t left = size_t(cover.x * scale), right = size_t((cover.x + cover.width) * scale);
        const size_t top = size_t(cover.y * scale), bottom = size_t((cover.y + cover.height) * scale);
        size_t coloured = 0, all = 0;
        for (size_t y = top; shown && y < bottom && y < shown->height(); ++y)
            for (size_t x = left; x < right && x < shown->width(); ++x) coloured += luminance(shown->pixelAt(x, y)) < 230, ++all;
        return all && coloured * 2 > all;
    }
    // The shelf once `cover` shows on it: a launching app's window stands blank a while before the library comes.
    Ref<GFImage> settledShelf(const std::string& name, const Cell& cover, double scale = 1) {
        Ref<GFImage> shelf = settled(name);
        for (auto until = std::chrono::steady_clock::now() + waitBound(30);
             !coverShows(shelf, cover, scale) && std::chrono::steady_clock::now() < until;)
            shelf = settled(name, shelf);
        return shelf;
    }
    // At a launch after `book` was left open, its page: the app opens a book that was read a while (ten seconds)
    // by itself; one closed sooner leaves the shelf, where `book` is clicked (`cover` shows the shelf is up).
    Ref<GFImage> reopenedBook(const std::string& name, const Cell& book, const Cell& cover) {
        Ref<GFImage> shown = settled(name);
        for (auto until = std::chrono::steady_clock::now() + waitBound(30);
             !coverShows(shown, cover) && !pageIsUp(shown) && std::chrono::steady_clock::now() < until;)
            shown = settled(name, shown);
        if (!coverShows(shown, cover)) return pageIsUp(shown) ? shown : settledPage(name, shown);
        EXPECT_TRUE(x.click(window, book));
        return settledPage(name, shown);
    }
    // A page once it has settled and its text has come: a chapter still loading shows an empty page first, and
    // the opening book's cover stands still while its first page loads.
    static bool pageIsUp(const Ref<GFImage>& image) {
        const Ink ink = inkOf(image);
        if (ink.pixels < kLeastInk / 4 || (ink.background < 200 && ink.background > 60)) return false;
        // The window's edge beside the page is the reader's margin, not the opening cover or the dark around it.
        return std::abs(luminance(image->pixelAt(2, 400)) - ink.background) < 30;
    }
    Ref<GFImage> settledPage(const std::string& name, const Ref<GFImage>& before) {
        Ref<GFImage> page = settled(name, before);
        for (auto until = std::chrono::steady_clock::now() + waitBound(30);
             !pageIsUp(page) && std::chrono::steady_clock::now() < until;)
            page = settled(name, page);
        return page;
    }
    // The page a row of a list (the contents, the search results) leads to: the list stays a moment with the
    // row marked, which is a change but not yet the page.
    Ref<GFImage> settledPageAwayFrom(const std::string& name, const Ref<GFImage>& list) {
        Ref<GFImage> page = settledPage(name, list);
        for (auto until = std::chrono::steady_clock::now() + waitBound(30);
             differingShare(list, page) < 0.3 && std::chrono::steady_clock::now() < until;)
            page = settledPage(name, page);
        return page;
    }
    // The reader's toolbar is up when its contents and search buttons stand out from the bar (read above the
    // line where the book's title stands while the bar is hidden).
    static bool toolbarShown(const Ref<GFImage>& image, size_t scale = 1) {
        if (!image || image->width() < 320 * scale || image->height() < 80 * scale) return false;
        const double bar = luminance(image->pixelAt(100 * scale, 52 * scale));
        auto marksIn = [&](size_t left, size_t right) {
            size_t marks = 0;
            for (size_t y = 56 * scale; y < 77 * scale; ++y)
                for (size_t x = left * scale; x < right * scale; ++x) marks += std::abs(luminance(image->pixelAt(x, y)) - bar) > 30;
            return marks;
        };
        return marksIn(48, 71) > 20 * scale * scale && marksIn(298, 320) > 20 * scale * scale;
    }
    // Brings the toolbar up (a tap in the middle of the page shows it) before a click on it.
    Ref<GFImage> withToolbar(const std::string& name, const Ref<GFImage>& shown, size_t scale = 1) {
        if (toolbarShown(shown, scale)) return shown;
        EXPECT_TRUE(click(187.0 * double(scale), 420.0 * double(scale)));
        return settled(name, shown);
    }
    bool click(double px, double py) { return x.click(window, Cell{"", "", px, py, 0, 0}); }
    bool xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/timeout", "30", "/usr/bin/xdotool"});
        return OBTestProcess::run(args).status == 0;
    }
    // Keys go where a user's keyboard sends them: to the window under the pointer (no window manager here).
    bool key(const std::string& name) { return xdotool({"key", name}); }

    // The manual opened from the library (launched here), its first page shown.
    Ref<GFImage> openedManual() { return launchedWithTheManualOpen().page; }
    // The sample library's two books, the app launched over them with its shelf settled, and the manual
    // opened from the shelf (its page null when any step failed).
    struct Shelf {
        Cell manual, guide;
        Ref<GFImage> library, page;
    };
    Shelf launchedWithTheManualOpen() {
        const std::vector<Cell> cells = libraryCells();
        Shelf shelf{cellTitled(cells, "Live Systems Manual"), cellTitled(cells, "Ubuntu Packaging Guide"), nullptr, nullptr};
        if (shelf.manual.title.empty() || !x.running()) return shelf;
        launch();
        if (window.empty()) return shelf;
        shelf.library = settledShelf("library.png", shelf.manual);
        if (x.click(window, shelf.manual)) shelf.page = settledPage("opened.png", shelf.library);
        return shelf;
    }
    // The app launched in its window with the manual opened from the shelf, and nothing failed on the way.
    void assertOpened(const Shelf& shelf) {
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(x.running());
        ASSERT_FALSE(window.empty()) << "no window named Folians";
        ASSERT_TRUE(shelf.page) << "the manual did not open from the shelf";
    }
    // The contents over the page, from the toolbar's contents button.
    Ref<GFImage> contentsOver(Ref<GFImage> page) {
        page = withToolbar("toolbar.png", page);
        EXPECT_TRUE(click(59, 66));
        return settled("contents.png", page);
    }
    // The results of a search for the word, typed into the toolbar's search.
    Ref<GFImage> searchResultsOver(Ref<GFImage> page, const std::string& word) {
        page = withToolbar("toolbar.png", page);
        EXPECT_TRUE(click(307, 66));
        const Ref<GFImage> search = settled("search.png", page);
        EXPECT_TRUE(xdotool({"type", "--delay", "20", word}));
        EXPECT_TRUE(key("Return"));
        return settled("results.png", search);
    }
    // The book closed from its toolbar (shown) and the library back: the book shrinks to its cover first.
    Ref<GFImage> closedToLibrary(const Ref<GFImage>& page, const Ref<GFImage>& library) {
        EXPECT_TRUE(click(20, 66));
        Ref<GFImage> closed = settled("closed.png", page);
        for (auto until = std::chrono::steady_clock::now() + waitBound(30);
             differingShareOfRows(library, closed, kTabBarTop, kTabBarBottom) >= 0.01 && std::chrono::steady_clock::now() < until;)
            closed = settled("closed.png", closed);
        return closed;
    }
    void closeApp() {
        ASSERT_TRUE(x.close(window));
        EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));
    }

    // A shown page keeps its text legible: ink in contrast with its page, and no collapse from the page before.
    void expectLegible(const std::string& what, const Ref<GFImage>& page) {
        const Ink ink = inkOf(page);
        EXPECT_GE(ink.pixels, kLeastInk) << what << ": the page shows no text";
        EXPECT_GT(ink.contrast(), 110) << what << ": text " << ink.text << " on a page of " << ink.background;
        if (lastInk) {
            EXPECT_GE(ink.pixels * 10, lastInk) << what << ": the text faded away from the page before";
        }
        lastInk = ink.pixels;
    }

    OBTemporaryDeviceRoot root;
    XServer x;
    std::unique_ptr<OBTestProcess> app;
    std::string window;
    size_t lastInk = 0;
};

}  // namespace

TEST_F(FoliansSessionTest, AReadingSessionKeepsEveryPageLegibleOnePagePerTurnAndTheTabBarWhole) {
    // The book: its first pages are the title's, with little text.
    const Shelf shelf = launchedWithTheManualOpen();
    ASSERT_NO_FATAL_FAILURE(assertOpened(shelf));
    const Cell& guide = shelf.guide;
    const Ref<GFImage>& library = shelf.library;
    Ref<GFImage> page = shelf.page;
    EXPECT_GT(inkOf(page).pixels, kLeastInk / 4) << "the opened book shows no title";

    // The contents, and a chapter in them ("1.2 Terms"), a page full of text.
    const Ref<GFImage> contents = contentsOver(page);
    // Its lines of chapters: far more ink than the title's page (both stand on the theme's one paper colour).
    EXPECT_GT(inkOf(contents).pixels, 3 * inkOf(page).pixels) << "the contents button showed no contents";
    ASSERT_TRUE(click(100, 466));
    // The chapter's page comes once its document has loaded; until then the page left stays.
    const Ref<GFImage> left = page;
    page = settledPageAwayFrom("chapter.png", contents);
    for (auto until = std::chrono::steady_clock::now() + waitBound(30);
         differingShareOfRows(left, page, kPageTop, kPageBottom) < 0.005 && std::chrono::steady_clock::now() < until;)
        page = settledPage("chapter.png", page);
    EXPECT_GT(differingShareOfRows(left, page, kPageTop, kPageBottom), 0.005) << "the chapter chosen in the contents did not come";
    expectLegible("the chapter from the contents", page);

    // Ten pages forward by clicks on the right third, then ten back by the left arrow key: each key comes back
    // to the page the click before it left, so each turn went one page.
    std::vector<Ref<GFImage>> forward = {page};
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(click(330, 450));
        page = settledPage("forward-" + std::to_string(i) + ".png", page);
        expectLegible("click turn " + std::to_string(i), page);
        EXPECT_GT(differingShareOfRows(forward.back(), page, kPageTop, kPageBottom), 0.005) << "click " << i << " turned no page";
        forward.push_back(page);
    }
    for (int i = 9; i >= 0; --i) {
        ASSERT_TRUE(key("Left"));
        page = settledPage("back-" + std::to_string(i) + ".png", page);
        expectLegible("key turn back to " + std::to_string(i), page);
        EXPECT_LT(differingShareOfRows(forward[size_t(i)], page, kPageTop, kPageBottom), 0.005)
            << "the left arrow did not come back to the page of click " << i;
    }

    // A search, and its first result.
    const Ref<GFImage> searchedFrom = page;
    const Ref<GFImage> results = searchResultsOver(page, "bootloader");
    ASSERT_TRUE(click(180, 160));
    // The list closes before the reader has gone to the result's page: the page searched from stands a while.
    Ref<GFImage> result = settledPageAwayFrom("result.png", results);
    for (auto until = std::chrono::steady_clock::now() + waitBound(30);
         differingShareOfRows(searchedFrom, result, kPageTop, kPageBottom) < 0.005 && std::chrono::steady_clock::now() < until;)
        result = settledPage("result.png", result);
    EXPECT_GT(differingShareOfRows(searchedFrom, result, kPageTop, kPageBottom), 0.005) << "the search result's page did not come";
    expectLegible("the search result", result);

    // "Back to N" under the pages goes back to the page the search left.
    ASSERT_TRUE(click(43, 793));
    page = settledPage("back.png", result);
    for (auto until = std::chrono::steady_clock::now() + waitBound(30);
         differingShareOfRows(result, page, kPageTop, kPageBottom) < 0.005 && std::chrono::steady_clock::now() < until;)
        page = settledPage("back.png", page);
    expectLegible("back from the result", page);
    EXPECT_LT(differingShareOfRows(page, searchedFrom, kPageTop, kPageBottom), 0.005) << "back is not the page left";

    // Night from the display settings, then back to white: both legible.
    for (const auto& [theme, at] : {std::pair{"night", 303.0}, std::pair{"white", 106.0}}) {
        page = withToolbar(std::string(theme) + "-toolbar.png", page);
        ASSERT_TRUE(click(261, 66));
        const Ref<GFImage> settings = settled(std::string(theme) + "-settings.png", page);
        ASSERT_TRUE(click(at, 290));
        const Ref<GFImage> chosen = settled(std::string(theme) + "-chosen.png", settings);
        ASSERT_TRUE(click(150, 66));  // on the toolbar beside the popover, which closes it and keeps the toolbar
        page = settledPage(std::string(theme) + ".png", chosen);
        expectLegible(std::string("the ") + theme + " theme", page);
    }

    // Closed, the library's tab bar is the one it launched with; another book opens legible.
    page = withToolbar("toolbar.png", page);
    const Ref<GFImage> closed = closedToLibrary(page, library);
    EXPECT_TRUE(tabBarWhole(library)) << "the tab bar at launch holds the library's tab alone";
    EXPECT_LT(differingShareOfRows(library, closed, kTabBarTop, kTabBarBottom), 0.01) << "the tab bar changed";
    ASSERT_TRUE(x.click(window, guide));
    lastInk = 0;
    page = settledPage("guide.png", closed);
    expectLegible("the other book", page);
    // Closed to the library first: a book left open a while opens by itself at the next launch.
    closedToLibrary(withToolbar("guide-toolbar.png", page), library);
    closeApp();

    // The next launch's tab bar is whole too.
    launch();
    ASSERT_FALSE(window.empty());
    const Ref<GFImage> relaunched = settledShelf("relaunched.png", guide);
    EXPECT_TRUE(tabBarWhole(relaunched)) << "the tab bar at the next launch holds the library's tab alone";
    closeApp();
}

// The contents' rows show their titles whole: the tallest line of the list runs from a capital's top to the foot
// of a "y" or "p" (15 points), where titles cut at their baseline stand 12 high, as a capital does alone.
TEST_F(FoliansSessionTest, TheContentsRowsKeepTheirLettersFeet) {
    const Ref<GFImage> page = openedManual();
    ASSERT_TRUE(page) << "the manual did not open";
    const Ref<GFImage> contents = contentsOver(page);
    const size_t tallest = tallestTextLine(contents, 10, 300, 130, 760);
    EXPECT_GE(tallest, 14u) << "the contents' titles are cut at their baseline: their lines stand " << tallest << " high";
    closeApp();
}

// A search result's excerpt shows whole lines: the band just above the excerpt's foot (8 to 11 points above the
// row's separator, where a third line's letters would start) stays empty in every row.
TEST_F(FoliansSessionTest, ASearchResultsExcerptShowsWholeLines) {
    const Ref<GFImage> page = openedManual();
    ASSERT_TRUE(page) << "the manual did not open";
    const Ref<GFImage> results = searchResultsOver(page, "bootloader");
    const std::vector<size_t> separators = rowSeparators(results, 120, 760);
    ASSERT_GE(separators.size(), 4u) << "the results show fewer than four rows";
    for (size_t separator : separators) {
        size_t ink = 0;
        for (size_t y = separator - 11; y < separator - 7; ++y)
            for (size_t x = 15; x < 300; ++x) ink += isInk(results->pixelAt(x, y));
        EXPECT_EQ(ink, 0u) << "the excerpt above the separator at " << separator << " shows a line cut through";
    }
    closeApp();
}

// A file handed to the app that unpacks but holds no book is not added: the user is told, and once the alert
// is gone the shelf is the one the app showed before, with no cell left where the book would have stood.
TEST_F(FoliansSessionTest, AFailedImportLeavesTheShelfAsItWas) {
    const Cell manual = cellTitled(libraryCells(), "Live Systems Manual");
    ASSERT_TRUE(x.running());
    launch();
    ASSERT_FALSE(window.empty()) << "no window named Folians";
    const Ref<GFImage> shelf = settledShelf("shelf.png", manual);
    closeApp();

    const std::string handed = file("Shared/Notes.epub");
    fs::create_directories(fs::path(handed).parent_path());
    ASSERT_TRUE(sfuziptest::writeEpub(handed, {{"notes.txt", "no container, no package document"}}));
    launch({"--open-url", "file://" + handed});
    ASSERT_FALSE(window.empty());
    // The alert's box stands light in the middle of the dimmed shelf, where covers stand otherwise (the
    // shelf may settle before the import has failed and its alert come).
    auto alertShown = [](const Ref<GFImage>& shown) {
        size_t light = 0, all = 0;
        for (size_t y = 352; shown && y < 396 && y < shown->height(); ++y)
            for (size_t x = 70; x < 300 && x < shown->width(); ++x) light += luminance(shown->pixelAt(x, y)) > 200, ++all;
        return all && light * 4 > all * 3;
    };
    Ref<GFImage> told = settled("told.png", shelf);
    for (auto until = std::chrono::steady_clock::now() + waitBound(30); !alertShown(told) && std::chrono::steady_clock::now() < until;)
        told = settled("told.png", told);
    ASSERT_TRUE(alertShown(told)) << "nothing tells the user the book was not added";
    ASSERT_TRUE(click(187, 444));  // the alert's OK
    // The grid's scroll indicator, flashed at a launch and gone later, stands at the right edge: left out.
    auto shelfChanged = [&](const Ref<GFImage>& shown) {
        if (!shown || shown->width() != shelf->width() || shown->height() != shelf->height()) return true;
        for (size_t y = 0; y < shelf->height(); ++y)
            for (size_t x = 0; x + 10 < shelf->width(); ++x)
                if (shown->argbAt(x, y) != shelf->argbAt(x, y)) return true;
        return false;
    };
    Ref<GFImage> after = settled("after.png", told);
    for (auto until = std::chrono::steady_clock::now() + waitBound(30);
         shelfChanged(after) && std::chrono::steady_clock::now() < until;)
        after = settled("after.png", after);
    EXPECT_FALSE(shelfChanged(after)) << "the shelf changed: a cell stands where the failed book was";
    closeApp();
}

// The share of a page's ink that is solid: text drawn at the screen's scale has solid strokes, text drawn
// smaller and scaled up is mostly the grey of its blurred edges.
double solidShareOfInk(const Ref<GFImage>& image, size_t left, size_t right, size_t top, size_t bottom) {
    size_t ink = 0, solid = 0;
    for (size_t y = top; image && y < std::min(bottom, image->height()); ++y)
        for (size_t x = left; x < std::min(right, image->width()); ++x) {
            const double l = luminance(image->pixelAt(x, y));
            ink += l < 200;
            solid += l < 50;
        }
    return ink ? double(solid) / double(ink) : 0;
}

// At the phone's scale of 3 a page far into a long chapter (the basics, 39 pages) is as sharp as the screen:
// a search result's page there shows solid strokes.
TEST_F(FoliansSessionTest, AtThePhonesScaleAFarPageOfALongChapterIsSharp) {
    constexpr int kScale = 3;
    const Cell manual = cellTitled(libraryCells(), "Live Systems Manual");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x.running());
    launch({}, kScale);
    ASSERT_FALSE(window.empty()) << "no window named Folians";
    auto tap = [&](double px, double py) { return click(px * kScale, py * kScale); };
    const Ref<GFImage> library = settledShelf("library.png", manual, kScale);
    ASSERT_TRUE(tap(manual.x + manual.width / 2, manual.y + manual.height / 2));
    const Ref<GFImage> opened = withToolbar("toolbar.png", settled("opened.png", library), kScale);
    ASSERT_TRUE(tap(307, 66));  // the toolbar's search
    const Ref<GFImage> search = settled("search.png", opened);
    ASSERT_TRUE(tap(150, 65));  // into the search field, so the keys go there
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "bootloader"}));
    ASSERT_TRUE(key("Return"));
    const Ref<GFImage> results = settled("results.png", search);
    ASSERT_TRUE(tap(180, 460));  // "4.7 Building and using an HDD image", page 80
    // The text area of the page, below the toolbar and above the scrubber.
    const size_t left = 24 * kScale, right = 351 * kScale, top = 100 * kScale, bottom = 760 * kScale;
    // The page can show soft first, from the chapter's one drawing, and sharp once its tiles are drawn: a main thread
    // busy drawing them leaves the soft page standing still, which can pass for settled.
    Ref<GFImage> page = settled("result.png", results);
    for (auto until = std::chrono::steady_clock::now() + waitBound(30);
         (differingShare(results, page) < 0.3 || solidShareOfInk(page, left, right, top, bottom) <= 0.5) &&
         std::chrono::steady_clock::now() < until;)
        page = settled("result.png", page);
    const double solid = solidShareOfInk(page, left, right, top, bottom);
    EXPECT_GT(solid, 0.5) << "the page's text is soft: " << solid << " of its ink is solid";
    closeApp();
}

namespace {

// Where the display settings stand on a phone at window scale 1: the panel under the "Aa" button, a band above
// each row; the text size letters' row and the scrolling row with its switch at the panel's right end.
constexpr size_t kPanelRight = 365, kBandY = 153, kLettersTop = 165, kLettersBottom = 197, kScrollRowY = 344;

// The display settings show in one theme's colours: light bands and rows in White, dark ones in Night (the
// bands of the theme the popover opened in stayed), letters standing out from their row, and the switch at the
// scrolling row's end inside the panel, the panel inside the window.
void expectSettingsIn(const std::string& theme, const Ref<GFImage>& shown) {
    ASSERT_TRUE(shown && shown->width() > kPanelRight + 8 && shown->height() > kScrollRowY);
    const bool night = theme == "night";
    const double band = luminance(shown->pixelAt(200, kBandY)), row = luminance(shown->pixelAt(70, 180));
    EXPECT_TRUE(night ? band < 120 : band > 200) << theme << ": a band between the rows of " << band;
    EXPECT_TRUE(night ? row < 100 : row > 240) << theme << ": a row of " << row;
    size_t letters = 0;
    for (size_t y = kLettersTop; y < kLettersBottom; ++y)
        for (size_t x = 50; x < kPanelRight - 5; ++x) letters += std::abs(luminance(shown->pixelAt(x, y)) - row) > 100;
    EXPECT_GT(letters, 30u) << theme << ": the text size letters do not show on their row";
    const double scrollRow = luminance(shown->pixelAt(250, kScrollRowY));
    size_t switchPixels = 0, atTheEdge = 0;
    for (size_t x = 280; x < kPanelRight - 1; ++x) {
        const bool marked = std::abs(luminance(shown->pixelAt(x, kScrollRowY)) - scrollRow) > 12;
        (x < kPanelRight - 9 ? switchPixels : atTheEdge) += marked;
    }
    EXPECT_GT(switchPixels, 10u) << theme << ": no scrolling switch at its row's end";
    EXPECT_EQ(atTheEdge, 0u) << theme << ": the scrolling switch runs to the panel's edge";
    // Past the panel the page's margin shows: the panel ends inside the window.
    EXPECT_LT(std::abs(luminance(shown->pixelAt(kPanelRight + 6, kScrollRowY)) - luminance(shown->pixelAt(kPanelRight + 6, 600))), 12)
        << theme << ": the panel runs on past its right edge";
}

}  // namespace

// The theme in the window comes from one place: the display settings take each theme chosen in them, and the
// toolbar of a book reopened in Night at the next launch, or of the next book opened in Night or White, is the
// toolbar a switch to that theme showed (the bookmark kept the window's blue at an open in Night), over a page
// of that theme.
TEST_F(FoliansSessionTest, TheDisplaySettingsAndTheToolbarTakeEachThemeFromOnePlace) {
    const Shelf shelf = launchedWithTheManualOpen();
    ASSERT_NO_FATAL_FAILURE(assertOpened(shelf));
    const Cell &manual = shelf.manual, &guide = shelf.guide;
    const Ref<GFImage>& library = shelf.library;
    Ref<GFImage> page = shelf.page;
    page = withToolbar("toolbar.png", page);
    ASSERT_TRUE(toolbarShown(page));
    const Ref<GFImage> whiteAtOpen = page;

    ASSERT_TRUE(click(261, 66));
    Ref<GFImage> shown = settled("settings.png", page);
    expectSettingsIn("white", shown);
    for (const auto& [theme, at] : {std::pair{"night", 303.0}, std::pair{"white", 106.0}, std::pair{"night", 303.0}}) {
        ASSERT_TRUE(click(at, 290));
        shown = settled(std::string(theme) + "-" + std::to_string(int(at)) + "-settings.png", shown);
        expectSettingsIn(theme, shown);
    }
    ASSERT_TRUE(click(150, 66));  // on the toolbar beside the popover, which closes it and keeps the toolbar
    page = settledPage("night.png", shown);
    ASSERT_TRUE(toolbarShown(page));
    const Ref<GFImage> nightSwitched = page;

    // At the next launch the book opens in Night, under the toolbar the switch showed.
    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));
    launch();
    ASSERT_FALSE(window.empty());
    page = withToolbar("reopened-toolbar.png", reopenedBook("reopened.png", manual, guide));
    EXPECT_LT(differingShareOfRows(nightSwitched, page, 50, 84), 0.001) << "the toolbar reopened in Night is not Night's";

    // Closed in Night, the other book opens in Night, its page as dark as the toolbar over it (the guide paints
    // its own white page, which once stayed white under the night toolbar).
    Ref<GFImage> closed = closedToLibrary(page, library);
    ASSERT_TRUE(x.click(window, guide));
    page = withToolbar("guide-night.png", settledPage("guide-night.png", closed));
    EXPECT_LT(differingShareOfRows(nightSwitched, page, 50, 84), 0.001) << "the next book's toolbar is not Night's";
    const Ink guideInNight = inkOf(page);
    EXPECT_LT(guideInNight.background, 60) << "the next book's page is not Night's";
    EXPECT_GT(guideInNight.contrast(), 110) << "the next book's text on its night page";

    // Back to White, closed, and the first book opens under the toolbar it first opened with.
    ASSERT_TRUE(click(261, 66));
    shown = settled("white-again-settings.png", page);
    ASSERT_TRUE(click(106, 290));
    shown = settled("white-again-chosen.png", shown);
    expectSettingsIn("white", shown);
    ASSERT_TRUE(click(150, 66));
    page = withToolbar("white-again.png", settledPage("white-again.png", shown));
    closed = closedToLibrary(page, library);
    ASSERT_TRUE(x.click(window, manual));
    page = withToolbar("manual-white.png", settledPage("manual-white.png", closed));
    EXPECT_LT(differingShareOfRows(whiteAtOpen, page, 50, 84), 0.001) << "the next book's toolbar is not White's";
    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));
}
