/*
 * Builds a small book, opens it in the navigation controller and lets a test watch the result from
 * two sides. The controller asks the reader for page controllers and reports events to it, and the
 * reader turns those reports into log lines; the fixture reads back which pages the spread shows.
 * The fixture owns the served book and the reader only borrows it, so teardown lets go of the
 * controller and the reader before the book. The touch fixture adds a finger driver on top and
 * starts each test with an empty log.
 */
#pragma once
// What the picture-book navigation controller's tests share: a fixed-layout
// book written in the test, the reader the controller asks (it writes down
// what it hears), and a fixture that opens the book on a tablet-sized window.

#include "app/reader/picturebook/FLPictureBookNavigationController.h"

#include "app/reader/bookweb/FLWebViewTesting.h"
#include "app/reader/picturebook/FLPicturdEdorAcrollView.h"
#include "app/reader/picturebook/FLPictureBookContentViewController.h"
#include "app/reader/picturebook/FLPictureBookView.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pictureBookTest {

using C = FLPictureBookNavigationController;
// Means "no page" here: the reader answers it for the read-aloud offset until a test sets another.
constexpr int64_t NF = FLPageNavigationViewController::NotFound;

// --- A fixed-layout book written in the test ---------------------------------------------------------------

inline std::string pageDocument(int n) {
    // Page numbers start at 1, so page 1 takes index 0, page 6 index 5, and page 7 starts again at
    // index 0.
    static const char* colours[] = {"#c04040", "#40c040", "#4040c0", "#c0c040", "#40c0c0", "#c040c0"};
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page " + std::to_string(n) +
           "</title><meta name=\"viewport\" content=\"width=600, height=700\"/></head><body style=\"margin:0\">"
           "<div style=\"width:600px;height:700px;background:" + colours[(n - 1) % 6] + "\">Page " + std::to_string(n) +
           "</div></body></html>\n";
}

// Pages 1…count at 600 × 700 (narrower than a portrait screen, so a page fills its width).
inline std::map<std::string, std::string> pictureBook(const std::string& id, int count, bool rightToLeft,
                                               const std::string& spread = "both") {
    // Both lists grow in the same loop, so each spine idref has a manifest item with the same id.
    std::string manifest, spine;
    std::map<std::string, std::string> files;
    for (int n = 1; n <= count; ++n) {
        const std::string name = "page" + std::to_string(n) + ".xhtml";
        manifest += "<item id=\"p" + std::to_string(n) + "\" href=\"" + name + "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"p" + std::to_string(n) + "\"/>";
        // The fixture's open() builds this same pageN.xhtml name to take pages out again, so the
        // two must change together.
        files["OEBPS/" + name] = pageDocument(n);
    }
    // The layout is declared for the whole package, so the pages need no setting of their own. The
    // direction attribute is written only for right to left; without it the book states no
    // direction at all.
    files["OEBPS/content.opf"] =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\" "
        "prefix=\"rendition: http://www.idpf.org/vocab/rendition/#\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"uid\">" + id + "</dc:identifier><dc:title>Spreads</dc:title><dc:language>en</dc:language>"
        "<meta property=\"rendition:layout\">pre-paginated</meta><meta property=\"rendition:spread\">" + spread + "</meta>"
        "</metadata><manifest>" + manifest + "</manifest><spine" +
        (rightToLeft ? " page-progression-direction=\"rtl\"" : "") + ">" + spine + "</spine></package>\n";
    return files;
}

// --- The reader the controller asks ---------------------------------------------------------------------------

class TPictureReader : public OBObject, public FLPageNavigationDelegate, public FLPictureBookNavigationDelegate {
public:
    // Borrowed from the fixture's served book. It must be set before a page is asked for, because
    // the range check reads the document count from it.
    DXBookInfo* book = nullptr;
    // Keyed by page number from 1. Holding the controllers here keeps the plain pointers handed
    // out valid, and asking twice for a page gives the same controller.
    std::map<int64_t, Ref<FLPictureBookContentViewController>> made;
    // Entries are an event word, for some followed by a number: "removed 3" and "appear 3" carry
    // page numbers, while "location 3" carries the page offset just as the controller gives it.
    std::vector<std::string> log;
    int64_t readAloudOffset = NF;

    UXViewController* contentViewControllerForPageNumber(int64_t n) override {
        // The check comes before the map lookup, since looking up a missing key would leave an
        // empty entry behind for a page that does not exist.
        if (n < 1 || n > book->linearDocumentCount()) return nullptr;
        // A reference into the map, so filling it below also stores the new controller.
        Ref<FLPictureBookContentViewController>& c = made[n];
        if (!c) {
            c = FLPictureBookContentViewController::make();
            c->setBook(book);
            // Ordinals count from 0 and page numbers from 1: page 4 gets ordinal 3. The log lines
            // and the fixture's page() add the 1 back.
            c->FLHTMLContentViewController::setOrdinal(n - 1);
        }
        return c.get();
    }
    void pageNavigationDidRemoveContentViewController(UXViewController* c) override {
        // The cast is used unchecked, so this relies on the controller passed in being a content
        // controller, as those made above are.
        log.push_back("removed " + std::to_string(dynamic_cast<FLContentViewController*>(c)->ordinal() + 1));
    }
    void pageNavigationContentViewWillAppear(UXViewController* c) override {
        log.push_back("appear " + std::to_string(dynamic_cast<FLContentViewController*>(c)->ordinal() + 1));
    }
    void pageNavigationDidChangeLocation(FLPageNavigationViewController* n) override {
        log.push_back("location " + std::to_string(n->pageOffset()));
    }
    void pageNavigationDidBeginInteracting(FLPageNavigationViewController*) override { log.push_back("begin"); }
    void pageNavigationToggleControls(FLPageNavigationViewController*) override { log.push_back("toggle"); }
    int64_t pageNavigationCurrentReadAloudPageOffset(FLPageNavigationViewController*) override { return readAloudOffset; }
    // Both snapshot questions are answered with no image, so tests here work without pictures of
    // the pages.
    Ref<UXImage> pageNavigationSnapshotForPageNumber(int64_t) override { return nullptr; }
    Ref<UXImage> pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter(int64_t, GFSize, bool, double,
                                                                                              bool) override {
        return nullptr;
    }

    static Ref<TPictureReader> make() {
        // The static's initialiser runs once per process, before the first reader is made, so
        // every reader belongs to a class whose selectors are already registered.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPictureReader, OBObject>("TPictureReader")
                .adopts("FLPictureBookNavigationDelegate")
                .exposed("contentViewControllerForPageNumber:", &TPictureReader::contentViewControllerForPageNumber)
                .exposed("pageNavigationDidRemoveContentViewController:",
                         &TPictureReader::pageNavigationDidRemoveContentViewController)
                .exposed("pageNavigationContentViewWillAppear:", &TPictureReader::pageNavigationContentViewWillAppear)
                .exposed("pageNavigationDidChangeLocation:", &TPictureReader::pageNavigationDidChangeLocation)
                .exposed("pageNavigationDidBeginInteracting:", &TPictureReader::pageNavigationDidBeginInteracting)
                .exposed("pageNavigationToggleControls:", &TPictureReader::pageNavigationToggleControls)
                .exposed("pageNavigationCurrentReadAloudPageOffset:", &TPictureReader::pageNavigationCurrentReadAloudPageOffset)
                .exposed("pageNavigationSnapshotForPageNumber:", &TPictureReader::pageNavigationSnapshotForPageNumber)
                .exposed("pageNavigationSnapshotForPageNumber:size:isRight:zoomScale:applyMaskAndGutter:",
                         &TPictureReader::pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter);
            return true;
        }();
        (void)once;
        return adopt(new TPictureReader());
    }
};

// A tablet at scale 1, so points are pixels and the window is the screen.
class PictureBookNavigationTest : public UXToolkitTest {
protected:
    // Read while the fixture is being constructed, before SetUp changes the device, so TearDown
    // can put the real values back for later tests.
    PSDeviceModel savedModel = PSDevice::currentDevice()->model();
    UXInterfaceOrientation savedOrientation = UXScreen::mainScreen()->interfaceOrientation();
    // Owns the book that the reader and the controller use, so it has to outlive both.
    std::unique_ptr<bookwebtest::ServedBook> served;
    Ref<TPictureReader> reader = TPictureReader::make();
    Ref<C> nav;
    Ref<UXWindow> window;

    void SetUp() override {
        // Starts from a copy of the saved model, so fields not set here keep their values.
        PSDeviceModel m = savedModel;
        m.idiom = PSDeviceIdiomPad;
        m.screenWidth = 768;
        m.screenHeight = 1024;
        m.scale = 1;
        PSDevice::currentDevice()->setModel(m);
    }
    void TearDown() override {
        // Curls are ended while the window and views still exist. The controller is null when
        // open() gave up early, and one whose view was never loaded is left alone.
        if (nav && nav->isViewLoaded()) nav->pageCurlManager()->killAllCurls();
        // What uses something goes before what it uses: window, controller and reader first, then
        // the toolkit, and the served book last.
        window = nullptr;
        nav = nullptr;
        reader = nullptr;
        UXToolkitTest::TearDown();
        served.reset();
        PSDevice::currentDevice()->setModel(savedModel);
        UXScreen::mainScreen()->setInterfaceOrientation(savedOrientation);
    }
    void orient(bool landscape) {
        UXScreen::mainScreen()->setInterfaceOrientation(landscape ? UXInterfaceOrientationLandscapeLeft
                                                                  : UXInterfaceOrientationPortrait);
    }
    // Opens the book in a controller on a window of the screen's size, at the offset, with the open-to-spread value;
    // the pages in `gone` are taken out of the book once it is open, so they fail to load.
    bool open(const std::map<std::string, std::string>& files, bool landscape, int64_t offset = 0, int64_t openToSpread = 1,
              const std::set<int>& gone = {}) {
        // The orientation comes first because the window below takes its size from the screen's
        // bounds.
        orient(landscape);
        served = std::make_unique<bookwebtest::ServedBook>(files);
        // A book that could not be read ends the opening before a controller is made.
        if (!served->book) return false;
        // The book has already been read, so its page count still includes these pages. With {3}
        // in a six-page book, page3.xhtml disappears but the count stays 6.
        for (int n : gone)
            OBFileManager::defaultManager()->removeItemAtPath(served->db.root.path() + "/books/book/OEBPS/page" + std::to_string(n) + ".xhtml");
        reader->book = served->book.get();
        nav = C::make();
        // The delegate, count, direction, sizes and offset are all set before the controller
        // becomes the window's root, so its first layout already has them.
        nav->setDelegate(reader.get());
        nav->setPageCount(served->book->linearDocumentCount());
        nav->setLayoutDirection(served->book->flPageProgressionDirection());
        nav->setDrawsSpine(true);
        nav->setContentSize({600, 700});
        nav->setOpenToSpread(openToSpread);
        nav->setPageOffset(offset);
        window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
        window->setRootViewController(nav.get());
        OBTestPump::drain();
        return waitForPages();
    }
    bool waitForPages() { return OBTestPump::runUntil([&] { return nav->isContentRenderComplete(); }); }
    // An empty side gives 0, which no real page has: a shown() of {0, 1} is a lone page 1 on the
    // right.
    static int64_t page(FLContentViewController* c) { return c ? c->ordinal() + 1 : 0; }
    std::pair<int64_t, int64_t> shown() { return {page(nav->leftContentViewController()), page(nav->rightContentViewController())}; }
};

// Touches on a spread of a book opened in landscape.
class PictureBookTouchTest : public PictureBookNavigationTest {
protected:
    Ref<UXTouchDriver> touches;
    // The offset becomes part of the identifier, so "turn" opened at 1 and at 3 gives the books
    // "turn-1" and "turn-3".
    bool openSpread(const std::string& name, int64_t offset = 1, int pages = 6, bool rightToLeft = false) {
        if (!open(pictureBook(name + "-" + std::to_string(offset), pages, rightToLeft), true, offset)) return false;
        touches = UXTouchDriver::driverForWindow(window.get());
        // Opening the book logs events of its own; clearing them leaves only what the touches
        // cause.
        reader->log.clear();
        return true;
    }
    GFFloat width() const { return window->bounds().size.width; }
    GFFloat middle() const { return window->bounds().size.height / 2; }
    // Lets any curl run out and the new pages load.
    bool settle() {
        // The fixed second gives a curl time to begin. Checked at once, the queue could still be
        // empty and the wait would end too early.
        OBTestPump::runFor(1);
        return OBTestPump::runUntil([&] { return nav->pageCurlManager()->numberOfQueuedCurls() == 0; }) && waitForPages();
    }
    // Turns off the pages' own recognisers (their links' taps, highlighting presses), as on pages of
    // pictures alone: they would take the taps and presses meant for the reader.
    void quietPages() {
        // A std::function, because the lambda has to call itself for the subviews.
        std::function<void(UXView*)> quiet = [&](UXView* v) {
            for (const auto& g : v->gestureRecognizers()) g->setEnabled(false);
            for (const auto& sub : v->subviews()) quiet(sub.get());
        };
        // Covers the book view and what is below it at this moment. Recognisers on views above it
        // stay on, and pages added later are not quietened.
        quiet(nav->bookView());
    }
    // Holds a finger at the point long enough for the curl press; the drag that follows starts the curl.
    size_t pressForCurl(GFPoint point) {
        // The finger stays down on return; the caller moves and lifts it by the number given back.
        const size_t finger = touches->touchDown(point);
        touches->wait(0.1);
        return finger;
    }
    // Compares whole entries, so "removed 1" does not count "removed 12".
    size_t count(const std::string& entry) const { return size_t(std::count(reader->log.begin(), reader->log.end(), entry)); }
};

}  // namespace pictureBookTest
