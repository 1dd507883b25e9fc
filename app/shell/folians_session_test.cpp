// A reading session in the app's window, as a new reader goes through it: a book opened from the library, pages
// turned by clicks and keys, the contents, a search, the way back, the night theme and another book. Every
// screen is read from the window (ImageMagick's import) after xdotool's clicks and keys.
#include "app/shell/FoliansTesting.h"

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

class FoliansSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sampleRoot().empty());
        fs::copy(sampleRoot(), root.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    std::string file(const std::string& name) const { return root.path() + "/" + name; }

    // The library's cells as the headless app lays them out (the window's frame is the headless one).
    std::vector<Cell> libraryCells() {
        OBTestProcess::Result shown = OBTestProcess::run({"/usr/bin/timeout", "90", bin("folians"), "--root", root.path(), "--headless", "--describe"});
        EXPECT_EQ(shown.status, 0) << shown.output;
        return cellsIn(shown.output);
    }
    Cell cellTitled(const std::vector<Cell>& cells, const std::string& title) {
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.title == title; });
        EXPECT_NE(cell, cells.end()) << title << " is not in the library";
        return cell == cells.end() ? Cell{} : *cell;
    }

    void launch() {
        app = std::make_unique<OBTestProcess>(
            std::vector<std::string>{"/usr/bin/timeout", "900", bin("folians"), "--root", root.path(), "--window-scale", "1"}, file("app.log"));
        window = x.window();
    }
    // The window once it has settled after a step: three captures alike in a row (an animation's frames can
    // repeat once), and unlike `before` when the step is to change it (bounded, each capture a round trip).
    Ref<GFImage> settled(const std::string& name, const Ref<GFImage>& before = nullptr) {
        Ref<GFImage> last;
        int alike = 0;
        int missing = 0;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15); std::chrono::steady_clock::now() < until;) {
            if (!x.capture(window, file(name))) {
                if (++missing == 3) break;  // the window is gone
                continue;
            }
            Ref<GFImage> now = png(file(name));
            alike = last && differingShare(last, now) == 0 ? alike + 1 : 0;
            last = now;
            if (alike >= 2 && (!before || differingShare(before, now) > 0)) return now;
        }
        return last;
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
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !pageIsUp(page) && std::chrono::steady_clock::now() < until;)
            page = settled(name, page);
        return page;
    }
    // The page a row of a list (the contents, the search results) leads to: the list stays a moment with the
    // row marked, which is a change but not yet the page.
    Ref<GFImage> settledPageAwayFrom(const std::string& name, const Ref<GFImage>& list) {
        Ref<GFImage> page = settledPage(name, list);
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             differingShare(list, page) < 0.3 && std::chrono::steady_clock::now() < until;)
            page = settledPage(name, page);
        return page;
    }
    // The reader's toolbar is up when its contents button stands out from the bar.
    static bool toolbarShown(const Ref<GFImage>& image) {
        if (!image || image->width() < 80 || image->height() < 80) return false;
        const double bar = luminance(image->pixelAt(100, 66));
        size_t marks = 0;
        for (size_t y = 56; y < 77; ++y)
            for (size_t x = 48; x < 71; ++x) marks += std::abs(luminance(image->pixelAt(x, y)) - bar) > 30;
        return marks > 20;
    }
    // Brings the toolbar up (a tap in the middle of the page shows it) before a click on it.
    Ref<GFImage> withToolbar(const std::string& name, const Ref<GFImage>& shown) {
        if (toolbarShown(shown)) return shown;
        EXPECT_TRUE(click(187, 420));
        return settled(name, shown);
    }
    bool click(double px, double py) { return x.click(window, Cell{"", "", px, py, 0, 0}); }
    bool xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/timeout", "30", "/usr/bin/xdotool"});
        return OBTestProcess::run(args).status == 0;
    }
    // Keys go where a user's keyboard sends them: to the window under the pointer (no window manager here).
    bool key(const std::string& name) { return xdotool({"key", name}); }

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
    const std::vector<Cell> cells = libraryCells();
    const Cell manual = cellTitled(cells, "Live Systems Manual"), guide = cellTitled(cells, "Ubuntu Packaging Guide");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x.running());
    launch();
    ASSERT_FALSE(window.empty()) << "no window named Folians";
    const Ref<GFImage> library = settled("library.png");

    // The book: its first pages are the title's, with little text.
    ASSERT_TRUE(x.click(window, manual));
    Ref<GFImage> page = settledPage("opened.png", library);
    EXPECT_GT(inkOf(page).pixels, kLeastInk / 4) << "the opened book shows no title";

    // The contents, and a chapter in them ("1.2 Terms"), a page full of text.
    page = withToolbar("toolbar.png", page);
    ASSERT_TRUE(click(59, 66));
    const Ref<GFImage> contents = settled("contents.png", page);
    EXPECT_GT(differingShare(page, contents), 0.3) << "the contents button showed no contents";
    ASSERT_TRUE(click(100, 466));
    // The chapter's page comes once its document has loaded; until then the page left stays.
    const Ref<GFImage> left = page;
    page = settledPageAwayFrom("chapter.png", contents);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
    page = withToolbar("toolbar.png", page);
    ASSERT_TRUE(click(307, 66));
    const Ref<GFImage> search = settled("search.png", page);
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "bootloader"}));
    ASSERT_TRUE(key("Return"));
    const Ref<GFImage> results = settled("results.png", search);
    ASSERT_TRUE(click(180, 160));
    const Ref<GFImage> result = settledPageAwayFrom("result.png", results);
    expectLegible("the search result", result);

    // "Back to N" under the pages goes back to the page the search left.
    ASSERT_TRUE(click(43, 793));
    page = settledPage("back.png", result);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
    ASSERT_TRUE(click(20, 66));
    // The book shrinks back to its cover before the library comes.
    Ref<GFImage> closed = settled("closed.png", page);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         differingShareOfRows(library, closed, kTabBarTop, kTabBarBottom) >= 0.01 && std::chrono::steady_clock::now() < until;)
        closed = settled("closed.png", closed);
    EXPECT_TRUE(tabBarWhole(library)) << "the tab bar at launch holds the library's tab alone";
    EXPECT_LT(differingShareOfRows(library, closed, kTabBarTop, kTabBarBottom), 0.01) << "the tab bar changed";
    ASSERT_TRUE(x.click(window, guide));
    lastInk = 0;
    page = settledPage("guide.png", closed);
    expectLegible("the other book", page);
    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));

    // The next launch's tab bar is whole too.
    launch();
    ASSERT_FALSE(window.empty());
    const Ref<GFImage> relaunched = settled("relaunched.png");
    EXPECT_TRUE(tabBarWhole(relaunched)) << "the tab bar at the next launch holds the library's tab alone";
    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));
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
// toolbar of a book reopened in Night at the next launch, or of the next book opened in White, is the toolbar a
// switch to that theme showed (the bookmark kept the window's blue at an open in Night).
TEST_F(FoliansSessionTest, TheDisplaySettingsAndTheToolbarTakeEachThemeFromOnePlace) {
    const std::vector<Cell> cells = libraryCells();
    const Cell manual = cellTitled(cells, "Live Systems Manual"), guide = cellTitled(cells, "Ubuntu Packaging Guide");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x.running());
    launch();
    ASSERT_FALSE(window.empty()) << "no window named Folians";
    const Ref<GFImage> library = settled("library.png");
    ASSERT_TRUE(x.click(window, manual));
    Ref<GFImage> page = settledPage("opened.png", library);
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
    const Ref<GFImage> relaunched = settled("relaunched.png");
    ASSERT_TRUE(x.click(window, manual));
    page = withToolbar("reopened-toolbar.png", settledPage("reopened.png", relaunched));
    EXPECT_LT(differingShareOfRows(nightSwitched, page, 50, 84), 0.001) << "the toolbar reopened in Night is not Night's";

    // Back to White, closed, and the other book opens under the toolbar the first one opened with.
    ASSERT_TRUE(click(261, 66));
    shown = settled("white-again-settings.png", page);
    ASSERT_TRUE(click(106, 290));
    shown = settled("white-again-chosen.png", shown);
    expectSettingsIn("white", shown);
    ASSERT_TRUE(click(150, 66));
    page = withToolbar("white-again.png", settledPage("white-again.png", shown));
    ASSERT_TRUE(click(20, 66));
    Ref<GFImage> closed = settled("closed.png", page);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         differingShareOfRows(library, closed, kTabBarTop, kTabBarBottom) >= 0.01 && std::chrono::steady_clock::now() < until;)
        closed = settled("closed.png", closed);
    ASSERT_TRUE(x.click(window, guide));
    page = withToolbar("guide-toolbar.png", settledPage("guide.png", closed));
    EXPECT_LT(differingShareOfRows(whiteAtOpen, page, 50, 84), 0.001) << "the next book's toolbar is not White's";
    ASSERT_TRUE(x.close(window));
    EXPECT_EQ(app->wait(), 0) << readAll(file("app.log"));
}
