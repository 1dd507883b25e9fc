/*
 * Drives a page controller through loading, selection, menus, links, masks and search highlights,
 * on files that the tests write themselves. Most tests build a PageStand, which loads one page and
 * wires it to a TReader; they then call the page's actions or delegate messages directly and read
 * the effect from the reader's records, the page view, the shared pasteboard or the shared menu
 * controller. The delegate has to be set before load(), because a failure is reported while load()
 * runs. Link turns and the search highlight come after a delay, so those tests start a manual
 * clock first and run the pump past 0.2 seconds.
 */
#include "app/reader/pdf/FLPdfContentViewController.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/FLPdfLocation.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/GFContext.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/pdf/GFPDFAnnotationController.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPasteboard.h"

#include <gtest/gtest.h>

namespace {

// The book view controller as a page sees it: it notes what it was asked.
class TReader : public OBObject, public FLContentViewControllerDelegate {
public:
    // Zero-based offsets in the order asked for; -1 marks a location that was not a page location.
    std::vector<int64_t> wentToOffsets;
    std::vector<std::string> wentToURLs, lookedUp, searched;
    // Counts rather than flags, so a test can tell one call from two.
    int failures = 0, highlightMenus = 0, notes = 0;
    Ref<UXAlertController> sheet;
    void contentViewReady(FLContentViewController*) override {}
    void contentViewFailedToLoad_error(FLContentViewController*, OBError*) override { ++failures; }
    void contentViewController_goToLocation(FLContentViewController*, FLLocation* l) override {
        // The cast gives null for other kinds of location; recording -1 then still leaves a trace,
        // so a wrong kind of target fails the comparison instead of passing as no turn at all.
        auto* page = dynamic_cast<FLPageLocation*>(l);
        wentToOffsets.push_back(page ? page->pageOffset() : -1);
    }
    void contentViewController_goToURL(FLContentViewController*, OBURL* url) override { wentToURLs.push_back(url->absoluteString()); }
    void contentViewController_showNoteForAnnotation(FLContentViewController*, DXAnnotation*) override { ++notes; }
    void contentViewController_showHighlightingMenuForAnnotation(FLContentViewController*, DXAnnotation*) override { ++highlightMenus; }
    void contentViewController_showAlertController_fromRect_animated(FLContentViewController*, UXAlertController* a, GFRect, bool) override {
        // Holds a reference, so the sheet's actions can still be performed after this call has
        // returned.
        sheet = Ref(a);
    }
    void showLookupForString_fromView(const std::string& s, UXView*) override { lookedUp.push_back(s); }
    void searchForString(const std::string& s) override { searched.push_back(s); }

    static Ref<TReader> make() {
        // A function-local static runs its initializer once per process, so the class is
        // registered a single time however many readers the tests make.
        static bool once = [] {
            using T = TReader;
            // Each override above has its entry here under its selector name, since the page can
            // check whether its delegate answers a selector. A new override needs its entry too.
            OBRegistry::shared()
                .def<T, OBObject>("TPdfReader")
                .adopts("FLContentViewControllerDelegate")
                .exposed("contentViewReady:", &T::contentViewReady)
                .exposed("contentViewFailedToLoad:error:", &T::contentViewFailedToLoad_error)
                .exposed("contentViewController:goToLocation:", &T::contentViewController_goToLocation)
                .exposed("contentViewController:goToURL:", &T::contentViewController_goToURL)
                .exposed("contentViewController:showNoteForAnnotation:", &T::contentViewController_showNoteForAnnotation)
                .exposed("contentViewController:showHighlightingMenuForAnnotation:", &T::contentViewController_showHighlightingMenuForAnnotation)
                .exposed("contentViewController:showAlertController:fromRect:animated:",
                         &T::contentViewController_showAlertController_fromRect_animated)
                .exposed("showLookupForString:fromView:", &T::showLookupForString_fromView)
                .exposed("searchForString:", &T::searchForString);
            return true;
        }();
        (void)once;
        return adopt(new TReader());
    }
};

// One loaded page with the database, book and reader it depends on. Members are destroyed in
// reverse order of declaration, so the page goes first and the database, whose context the book
// was made in, goes last; keep that order when adding members.
struct PageStand {
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book;
    Ref<TReader> reader = TReader::make();
    Ref<FLPdfContentViewController> page;

    // The book, offset and delegate are in place before load(), so the first load already shows
    // the wanted page and any failure reaches the reader.
    explicit PageStand(const std::string& fixture, int64_t offset = 0) {
        const std::string path = db.root.path() + "/" + fixture + ".pdf";
        // EXPECT is used because a fatal ASSERT returns from the function, which GoogleTest does
        // not support in a constructor.
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        book = DXBookInfo::newBlankBook(db.context.get());
        book->setDatabaseKey("pdf-" + fixture);
        book->setBookBundlePath(path);
        book->setContentType(DXBookContentTypePdf);
        page = FLPdfContentViewController::make();
        page->setBook(book.get());
        page->setPageOffset(offset);
        page->setDelegate(reader.get());
        page->load();
        // The frame has the size of a 612 x 792 page, so page and view share one shape. After a
        // failed load there is no page view, and the frame is left alone.
        if (page->pageView()) page->view()->setFrame(GFRectMake(0, 0, 612, 792));
    }
    // The cache is a shared instance and would carry open documents over into the next test. This
    // body runs before any member is destroyed, so the files' folder still exists at this point.
    ~PageStand() { DXPdfCache::sharedInstance()->clearNativeObjectCache(); }
    GFPDFViewPage* pdfPage() { return page->pageView()->page().get(); }
    // The characters of the page's text that spell `word`, selected.
    void select(const std::string& word) {
        // The search is case-sensitive and takes the first occurrence, so a word must be spelled
        // as it is on the page, such as "Fox".
        const std::string text = pdfPage()->string();
        const size_t at = text.find(word);
        // A missing word ends just this helper, not the calling test, which goes on with whatever
        // selection it had before.
        ASSERT_NE(at, std::string::npos) << word;
        page->pageView()->setCurrentSelection(pdfPage()->selectionForRange(OBMakeRange(at, word.size())));
    }
};

}  // namespace

TEST(FLPdfContentViewController, LoadsItsPageFromTheOpenDocument) {
    PageStand s("outline", 2);
    ASSERT_TRUE(s.page->pageView());
    // No pump runs in between: the content counts as loaded as soon as load() returns.
    EXPECT_TRUE(s.page->isContentLoaded());
    EXPECT_EQ(s.page->totalPages(), 4);
    EXPECT_EQ(s.page->pageView()->pageOffset(), 2u);
    // Offsets count from zero, so offset 2 is the page whose text says "Page three".
    EXPECT_NE(s.pdfPage()->string().find("Page three"), std::string::npos);
    EXPECT_FALSE(s.page->isReusable());
    EXPECT_TRUE(s.page->contentNeedsFilter());
    // The reference is kept in a local because the cast below yields a plain pointer into the same
    // object.
    Ref<FLLocation> current = s.page->currentLocation();
    auto* here = dynamic_cast<FLPageLocation*>(current.get());
    ASSERT_TRUE(here);
    EXPECT_EQ(here->pageOffset(), 2);
    EXPECT_EQ(s.reader->failures, 0);
}

TEST(FLPdfContentViewController, APageOfAnotherShapeThanItsViewStandsOnWhite) {
    PageStand s("outline");
    ASSERT_TRUE(s.page->pageView());
    s.page->view()->setFrame(GFRectMake(0, 0, 768, 1024));  // the page is 612 x 792: bands above and below
    // Forces the layout now, so the layer is drawn with the page already fitted to the new frame.
    s.page->view()->layoutIfNeeded();
    auto shown = GFContext::makeBitmap(GFSize{768, 1024}, 1, GFBitmapFormat::RGBA, true);
    s.page->view()->layer()->renderInContext(shown.get());
    // The width limits the scale: 768 / 612 is about 1.255, which makes the page about 994 high
    // and leaves some 30 of the 1024 for the two bands. Rows 1 and 1022 lie well inside them.
    for (size_t y : {1, 1022}) {
        GFPixel band = shown->pixelAt(384, y);
        // With channels of at most 255, the sum reaches 765 only when all three are full, which is
        // white.
        EXPECT_EQ(band.red + band.green + band.blue, 3 * 255) << y;
    }
}

TEST(FLPdfContentViewController, APageWhoseViewsWereReleasedIsReadyAgainWhenItLoads) {
    PageStand s("outline", 1);
    ASSERT_TRUE(s.page->isContentLoaded());
    // Releasing the views also takes back the loaded state, so the next load() has to build the
    // page view and report ready afresh.
    s.page->releaseViews();
    EXPECT_FALSE(s.page->pageView());
    EXPECT_FALSE(s.page->isContentLoaded());
    s.page->load();
    EXPECT_TRUE(s.page->pageView());
    EXPECT_TRUE(s.page->isContentLoaded());
    // Refreshing a page that is already loaded must leave it loaded.
    s.page->refreshDocument();
    EXPECT_TRUE(s.page->isContentLoaded());
}

TEST(FLPdfContentViewController, AFileThatDoesNotOpenFailsWithoutAPageView) {
    // Set up by hand, since PageStand can only write known fixtures and this file must be no PDF
    // at all.
    bookdbtest::BookDatabase db;
    Ref<TReader> reader = TReader::make();
    const std::string path = db.root.path() + "/junk.pdf";
    OBData::fromString("not a pdf").writeToFile_atomically(path, false);
    Ref<DXBookInfo> book = DXBookInfo::newBlankBook(db.context.get());
    book->setBookBundlePath(path);
    book->setContentType(DXBookContentTypePdf);
    Ref<FLPdfContentViewController> page = FLPdfContentViewController::make();
    page->setBook(book.get());
    page->setDelegate(reader.get());
    page->load();
    EXPECT_FALSE(page->pageView());
    EXPECT_FALSE(page->isContentLoaded());
    // Exactly one report: a second would mean that the failure was passed on twice.
    EXPECT_EQ(reader->failures, 1);
}

// Anchors carry page numbers counted from one, so "12" gives offset 12 - 1 = 11. Anchors of zero
// or below, anchors that are no number and locations of no particular kind fall back to the first
// page. The range is one page long in every case.
TEST(FLPdfContentViewController, PageRangesOfLocations) {
    PageStand s("pages-20");
    struct Case {
        Ref<FLLocation> location;
        uint64_t start;
    } cases[] = {
        {FLPageLocation::makeWithOrdinal_andOffset(0, 6), 6},
        {FLAnchorLocation::makeWithOrdinal_anchor(0, "12"), 11},
        {FLAnchorLocation::makeWithOrdinal_anchor(0, "-3"), 0},
        {FLAnchorLocation::makeWithOrdinal_anchor(0, "0"), 0},
        {FLAnchorLocation::makeWithOrdinal_anchor(0, "chapter"), 0},
        {FLLocation::makeWithOrdinal(0), 0},
    };
    for (const Case& c : cases) {
        const OBRange r = s.page->pageRangeForLocation(c.location.get());
        EXPECT_EQ(r.location, c.start) << c.location->description();
        EXPECT_EQ(r.length, 1u);
    }
    // Asking never moves the page: it is visible only for its own page.
    EXPECT_EQ(s.page->pageOffset(), 0);
    // Location 6 has a valid range in this book, yet it is not visible, because the page shown is
    // 0.
    EXPECT_FALSE(s.page->isLocationVisible(FLPageLocation::makeWithOrdinal_andOffset(0, 6).get()));
    EXPECT_TRUE(s.page->isLocationVisible(FLPageLocation::makeWithOrdinal_andOffset(0, 0).get()));
}

TEST(FLPdfContentViewController, ValidTextRules) {
    // Texts with a zero byte are built with an explicit length, because a plain literal would end
    // at that byte. The fifth case is three bytes of object replacement followed by U+0000, four
    // in all.
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", false},
        {"word", true},
        {"\xEF\xBF\xBC\xEF\xBF\xBC", false},           // only object replacements
        {std::string("\0abc", 4), false},              // a leading U+0000 spoils it all
        {std::string("\xEF\xBF\xBC\0", 4), false},
        {std::string("\xEF\xBF\xBCx", 4), true},
        {"\xC3\xA9", true},
    };
    for (const Case& c : cases) EXPECT_EQ(FLPdfContentViewController::hasValidText(c.text), c.valid) << c.text;
    // The literal is split before the "b" because a hex escape takes as many hex digits as follow,
    // and "b" is one; unsplit, \xBCb would be read as a single escape.
    EXPECT_EQ(FLPdfContentViewController::newStringByRemovingUnicodeReplacements("a\xEF\xBF\xBC" "b\xEF\xBF\xBC"), "ab");
}

TEST(FLPdfContentViewController, MenuOffersLookUpAndSearchForTextAndCopyOnlyWhenThePermissionAllows) {
    PageStand open("outline");
    open.select("quick");
    EXPECT_TRUE(open.page->canPerformAction_withSender(OB_SEL("lookupSelection:"), nullptr));
    EXPECT_TRUE(open.page->canPerformAction_withSender(OB_SEL("searchUsingSelection:"), nullptr));
    EXPECT_TRUE(open.page->canPerformAction_withSender(OB_SEL("copySelection:"), nullptr));
    EXPECT_FALSE(open.page->canPerformAction_withSender(OB_SEL("highlightSelection:"), nullptr));
    EXPECT_FALSE(open.page->canPerformAction_withSender(OB_SEL("annotateSelection:"), nullptr));
    // Without a selection there is no text to look up, while copying depends on the document's
    // permission alone and so stays on offer.
    open.page->pageView()->clearSelection();
    EXPECT_FALSE(open.page->canPerformAction_withSender(OB_SEL("lookupSelection:"), nullptr));
    EXPECT_TRUE(open.page->canPerformAction_withSender(OB_SEL("copySelection:"), nullptr));  // whatever is selected
    open.page->_setupMenu();
    // The menu is filled with all five items, including highlight and note;
    // canPerformAction_withSender is what keeps those two from being offered.
    ASSERT_EQ(UXMenuController::sharedMenuController()->menuItems().size(), 5u);
    EXPECT_EQ(UXMenuController::sharedMenuController()->menuItems()[0]->title(), "Copy");

    PageStand locked("empty-password");  // opens with the empty password; copying forbidden
    ASSERT_TRUE(locked.page->pageView());
    locked.page->pageView()->setCurrentSelection(locked.pdfPage()->selectionForRange(OBMakeRange(0, 3)));
    EXPECT_FALSE(locked.page->canPerformAction_withSender(OB_SEL("copySelection:"), nullptr));
    // A known value goes in first, so finding it unchanged shows that copySelection itself
    // respects the permission, even when called without going through the menu.
    UXPasteboard::generalPasteboard()->setValue_forPasteboardType(OBValue(std::string("before")), "public.utf8-plain-text");
    locked.page->copySelection(nullptr);
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "before");
}

TEST(FLPdfContentViewController, MenuActionsCopyLookUpAndSearch) {
    PageStand s("outline");
    s.select("brown");
    s.page->copySelection(nullptr);
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "brown");
    s.page->lookupSelection(nullptr);
    EXPECT_EQ(s.reader->lookedUp, std::vector<std::string>{"brown"});
    // Lookup swaps the selection for a search highlight on the same word, which is why one is
    // cleared and the other has one entry.
    EXPECT_FALSE(s.page->pageView()->currentSelection());
    EXPECT_EQ(s.page->pageView()->searchHighlights().size(), 1u);  // the looked-up word stays marked
    s.select("lazy");
    s.page->searchUsingSelection(nullptr);
    EXPECT_EQ(s.reader->searched, std::vector<std::string>{"lazy"});
    // Searching drops the mark that the lookup of "brown" left behind.
    EXPECT_TRUE(s.page->pageView()->searchHighlights().empty());
}

// The widening uses whole characters: 4 / 4 = 1 adds the space on each side of "lazy", while 3 / 4
// = 0 leaves "dog" as it is.
TEST(FLPdfContentViewController, HighlightStoresAPdfLocationWithRepresentativeTextWidenedByAQuarter) {
    struct Case {
        std::string word, representative;
    } cases[] = {
        {"lazy", " lazy "},  // four characters: one more on each side
        {"dog", "dog"},      // three: a quarter is none
    };
    for (const Case& c : cases) {
        PageStand s("outline");
        s.select(c.word);
        s.page->highlightSelection(nullptr);
        ASSERT_EQ(s.page->annotationMap().size(), 1u) << c.word;
        // The map holds the platform's annotations; the book's stored annotation hangs on each as
        // its appObject.
        Ref<GFPDFAnnotation> platform = s.page->annotationMap().begin()->second;
        auto* stored = dynamic_cast<DXAnnotation*>(platform->appObject().get());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->annotationType(), 2);
        EXPECT_EQ(stored->annotationStyle(), 1);  // the colour editor needs one
        EXPECT_EQ(stored->annotationSelectedText(), c.word);
        EXPECT_EQ(stored->annotationRepresentativeText(), c.representative) << c.word;
        Ref<FLLocation> stored_location = location(stored);
        auto* where = dynamic_cast<FLPdfLocation*>(stored_location.get());
        ASSERT_TRUE(where);
        EXPECT_FALSE(where->serialString().empty());
        // A context without changes shows that the new highlight was saved at once, unlike the
        // note in the next test.
        EXPECT_FALSE(s.book->annotationsManagedObjectContext()->hasChanges());  // saved
        EXPECT_EQ(s.reader->highlightMenus, 1);
        // The stored location can be turned back into an area on the page, which an empty
        // rectangle would disprove.
        EXPECT_TRUE(s.page->rectForAnnotation(stored).size.width > 0);
    }
}

TEST(FLPdfContentViewController, NoteIsCreatedUnsavedAndOpensTheEditor) {
    PageStand s("outline");
    s.select("Fox");
    s.page->annotateSelection(nullptr);
    EXPECT_EQ(s.reader->notes, 1);
    // Pending changes show that the note exists in the context but has not been saved when the
    // editor opens.
    EXPECT_TRUE(s.book->annotationsManagedObjectContext()->hasChanges());
    s.page->pageView()->clearSelection();
    s.page->annotateSelection(nullptr);  // no selection: nothing
    EXPECT_EQ(s.reader->notes, 1);
}

// The book has ten pages, so 9 is the last valid destination; 10 is one past the end and -1 lies
// before the start, and neither may turn the page.
TEST(FLPdfContentViewController, PageLinksTurnAfterAMomentAndOnlyToPagesOfTheBook) {
    // Declared before the stand, so the manual clock is in force when the page is built and
    // outlasts it.
    OBManualClockScope clock;
    PageStand s("pages-10");
    struct Case {
        int64_t destination;  // 0-based, as the layer gives it
        std::vector<int64_t> wentTo;
    } cases[] = {{6, {6}}, {9, {9}}, {10, {}}, {-1, {}}};
    for (const Case& c : cases) {
        // Records and highlight are reset for each case, so what is checked below comes from this
        // tap and not from an earlier one.
        s.reader->wentToOffsets.clear();
        s.page->pageView()->clearLinkHighlight();
        Ref<GFPDFAnnotation> link = GFPDFAnnotation::makeLinkToPage(GFRectMake(72, 600, 10, 20), c.destination);
        s.page->annotationController_didTapAnnotation(nullptr, link.get());
        // The highlight appears at once, before the delayed turn, and just for links that will be
        // followed.
        EXPECT_EQ(bool(s.page->pageView()->linkHighlightView()), !c.wentTo.empty()) << c.destination;
        // The two steps bracket the 0.2 second delay: at 0.19 nothing has happened yet, at 0.19 +
        // 0.02 = 0.21 the turn is due.
        OBTestPump::runFor(0.19);
        EXPECT_TRUE(s.reader->wentToOffsets.empty());
        OBTestPump::runFor(0.02);
        EXPECT_EQ(s.reader->wentToOffsets, c.wentTo) << c.destination;
    }
}

TEST(FLPdfContentViewController, AFileLinkTappedOnThePageTurnsToItsPage) {
    OBManualClockScope clock;
    PageStand s("annotations");
    // The file's link at (72, 600)–(200, 620) leads to the second page.
    EXPECT_TRUE(s.page->pageView()->annotationController()->handleTapAtPagePoint({100, 610}));
    OBTestPump::runFor(0.25);
    EXPECT_EQ(s.reader->wentToOffsets, std::vector<int64_t>{1});
    EXPECT_FALSE(s.page->pageView()->linkHighlightView());  // cleared once the turn went
}

// The scheme is compared without regard to case, so "HTTP" opens as well. Refused links are
// dropped silently: the reader is not asked to go anywhere.
TEST(FLPdfContentViewController, WebLinksOpenOnlyForHttpHttpsAndMailto) {
    OBManualClockScope clock;
    PageStand s("outline", 1);
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"https://example.com/vyn", true}, {"HTTP://example.com/", true}, {"mailto:reader@example.com", true},
        {"file:///etc/passwd", false},     {"javascript:alert(1)", false}, {"ftp://example.com/", false},
    };
    for (const Case& c : cases) {
        s.reader->wentToURLs.clear();
        Ref<GFPDFAnnotation> link = GFPDFAnnotation::makeLinkToURL(GFRectMake(72, 700, 228, 30), c.url);
        s.page->annotationController_didTapAnnotation(nullptr, link.get());
        // Waiting past the delay makes an empty record mean refused rather than not yet due.
        OBTestPump::runFor(0.25);
        EXPECT_EQ(s.reader->wentToURLs.size(), c.opens ? 1u : 0u) << c.url;
    }
}

TEST(FLPdfContentViewController, LinkSheetOffersCancelOpenAndCopy) {
    OBManualClockScope clock;
    PageStand s("outline", 1);
    Ref<GFPDFAnnotation> link = GFPDFAnnotation::makeLinkToURL(GFRectMake(72, 700, 228, 30), "https://example.com/vyn");
    s.page->pageView_didPressAnnotation(nullptr, link.get());
    ASSERT_TRUE(s.reader->sheet);
    EXPECT_EQ(s.reader->sheet->title(), "https://example.com/vyn");
    ASSERT_EQ(s.reader->sheet->actions().size(), 3u);
    EXPECT_EQ(s.reader->sheet->actions()[0]->title(), "Cancel");
    // Actions are performed by position: 0 cancels, 1 opens and 2 copies. Copying takes effect at
    // once, while opening takes the same delayed path as a tap and needs the pump.
    s.reader->sheet->actions()[2]->perform();
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "https://example.com/vyn");
    s.reader->sheet->actions()[1]->perform();
    OBTestPump::runFor(0.25);
    EXPECT_EQ(s.reader->wentToURLs, std::vector<std::string>{"https://example.com/vyn"});

    // Cleared first, or the sheet from the web link would still be there and hide the result of
    // the next press.
    s.reader->sheet = nullptr;
    s.page->pageView_didPressAnnotation(nullptr, GFPDFAnnotation::makeLinkToPage(GFRectMake(1, 1, 5, 5), 2).get());
    EXPECT_FALSE(s.reader->sheet);  // a page link has no URL to offer
}

// The family follows from width divided by height. The rows sit on both sides of the limits: 44 /
// 10 = 4.4 gives "4" but 4.5 gives "8", 11.4 gives "11" but 11.5 gives "16", and 16.4 gives "16"
// but 16.5 gives "22". A height of zero has no ratio and falls to "4".
TEST(FLPdfContentViewController, MaskFamiliesAndVariants) {
    struct Case {
        GFSize size;
        std::string family;
        uint64_t variants;
    } cases[] = {
        {{44, 10}, "4", 1}, {{45, 10}, "8", 4}, {{80, 10}, "8", 4},  {{85, 10}, "11", 4}, {{114, 10}, "11", 4},
        {{115, 10}, "16", 4}, {{164, 10}, "16", 4}, {{165, 10}, "22", 4}, {{10, 0}, "4", 1},
    };
    for (const Case& c : cases) {
        const auto [family, variants] = FLPdfContentViewController::maskFamilyForSize(c.size);
        EXPECT_EQ(family, c.family) << c.size.width;
        EXPECT_EQ(variants, c.variants) << c.size.width;
    }
    // The name ends in family and variant; family "4" has a single variant, so the point makes no
    // difference and the number is 1.
    EXPECT_EQ(FLPdfContentViewController::maskFileNameForQuadAtPoint_size({5, 300}, {44, 10}), "UXPDFHighlightMask4-1");
    // Variants run from 1 to the count, not from 0. Neither x nor a small fraction of y may change
    // the result, so quads on one line of text share a variant even if their origins differ
    // slightly.
    for (double y : {0.0, 17.5, 300.0, 12345.0}) {
        const uint64_t v = FLPdfContentViewController::maskVariantAtPoint_outOf({10, y}, 4);
        EXPECT_GE(v, 1u);
        EXPECT_LE(v, 4u);
        EXPECT_EQ(FLPdfContentViewController::maskVariantAtPoint_outOf({400, y + 0.4}, 4), v);  // one baseline, one variant
    }
    PageStand s("outline");
    Ref<GFImage> mask = s.page->annotationController_maskImageForHighlightRect(nullptr, GFRectMake(72, 700, 85, 10));
    ASSERT_TRUE(mask);
    // The mask comes back as wide as the highlight rectangle, 85, ready to lie over it.
    EXPECT_EQ(mask->width(), 85u);
}

TEST(FLPdfContentViewController, SearchResultIsHighlightedOnceTheContentIsReady) {
    // Set up without PageStand, because the search location has to be given before load(), and
    // PageStand loads in its constructor.
    OBManualClockScope clock;
    bookdbtest::BookDatabase db;
    const std::string path = db.root.path() + "/outline.pdf";
    ASSERT_TRUE(GFPDFFixtureWriter::writeFixture("outline", path));
    Ref<DXBookInfo> book = DXBookInfo::newBlankBook(db.context.get());
    book->setBookBundlePath(path);
    book->setContentType(DXBookContentTypePdf);
    // A match found by a search of its own document.
    Ref<GFPDFViewDocument> other = GFPDFViewDocument::makeWithDocument(GFPDFDocument::makeWithPath(path));
    // The search ignores case: "fox" finds the "Fox" on the page, which is checked further down.
    Ref<GFPDFSelection> match = other->findString_fromSelection("fox", nullptr);
    ASSERT_TRUE(match);
    Ref<FLPdfLocation> result = FLPdfLocation::locationForSelection_offset(match.get(), 0);

    Ref<FLPdfContentViewController> page = FLPdfContentViewController::make();
    page->setBook(book.get());
    // With no page view yet, the location is kept and marked later, once the content is ready.
    page->highlightSearchLocation(result.get());
    page->load();
    // Loading alone marks nothing; the highlight follows after the 0.2 second delay, which 0.21
    // just passes.
    EXPECT_TRUE(page->pageView()->searchHighlights().empty());
    OBTestPump::runFor(0.21);
    ASSERT_EQ(page->pageView()->searchHighlights().size(), 1u);
    EXPECT_EQ(page->pageView()->searchHighlights()[0]->string(), "Fox");
    // A tap on it offers the menu for it.
    const GFRect at = page->pageView()->convertRectFromPage(page->pageView()->searchHighlights()[0]->boundsForPage(page->pageView()->page().get()));
    // Taps arrive in view coordinates, hence the conversion from page coordinates before taking
    // the middle of the match.
    const GFPoint mid{GFRectGetMidX(at), GFRectGetMidY(at)};
    EXPECT_TRUE(page->pageView_shouldRecognizeTapAtPoint(nullptr, mid));
    page->pageView_didTapAtPoint(nullptr, mid);
    EXPECT_TRUE(page->onSearchHighlight());
    EXPECT_TRUE(UXMenuController::sharedMenuController()->isMenuVisible());
    // The corner of the view lies outside the match, so this tap ends the state that the first one
    // set.
    page->pageView_didTapAtPoint(nullptr, {1, 1});
    EXPECT_FALSE(page->onSearchHighlight());
    // The menu controller and the document cache are shared, so both are put back by hand here,
    // the cache because no PageStand does it.
    UXMenuController::sharedMenuController()->setMenuVisible(false);
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

TEST(FLPdfContentViewController, TurningThePageDropsTheLinkHighlight) {
    PageStand s("outline");
    s.page->pageView()->highlightRect_withColor(GFRectMake(1, 1, 10, 20), FLPDFPageView::tapLinkHighlightColor());
    s.page->setPageOffset(0);  // the same page: kept
    EXPECT_TRUE(s.page->pageView()->linkHighlightView());
    // Moving to another page must also take the page view along, since the highlight's rectangle
    // belonged to the page just left.
    s.page->setPageOffset(1);
    EXPECT_FALSE(s.page->pageView()->linkHighlightView());
    EXPECT_EQ(s.page->pageView()->pageOffset(), 1u);
}
