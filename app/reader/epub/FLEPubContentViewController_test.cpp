#include "FLEPubContentViewController.h"

#include "FLEpubReaderTesting.h"
#include "FLTappyScrollView.h"

#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/system/PSDevice.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"

#include <cmath>
#include <fstream>

using namespace epubreadertest;

namespace {

class ChapterTest : public ReaderFixture {
protected:
    FLEPubContentViewController* chapter() { return dynamic_cast<FLEPubContentViewController*>(content()); }
    // The page of the paragraph with the id in the chapter shown.
    int64_t pageOfParagraph(const std::string& id) {
        DOMNode* node = DOMNodeForURLFragment(chapter()->webView(), id);
        return node ? int64_t(chapter()->webView()->pageRangeForDOMNode(node).location) : -1;
    }
    // The share of the page's width that the visible content covers.
    double visibleShareOfPage(int64_t page) {
        const GFRect visible = rectForVisibleContent(chapter()->webView());
        const GFRect rect = chapter()->webView()->contentRectForPageOffset(page);
        const GFRect both = GFRectIntersection(visible, rect);
        return GFRectIsNull(both) ? 0 : both.size.width / rect.size.width;
    }
};

}  // namespace

TEST_F(ChapterTest, PagedTurnsShowThePageAskedInEitherDirection) {
    for (const std::string direction : {"", "rtl"}) {
        show(writeBook("paged" + direction, direction).get());
        FLEPubContentViewController* c = chapter();
        ASSERT_NE(c, nullptr);
        const int64_t count = c->totalPages();
        ASSERT_GT(count, 3) << direction;
        for (int64_t page : {int64_t(1), count - 1, int64_t(2), int64_t(0)}) {
            c->setPageOffset(page);
            EXPECT_EQ(c->pageOffset(), page);
            EXPECT_GT(visibleShareOfPage(page), 0.9) << direction << " page " << page;
        }
        // Pages past the count, or before the first, leave the page shown.
        const GFPoint before = c->webView()->scroller()->contentOffset();
        c->scrollToPage(count);
        c->scrollToPage(-1);
        EXPECT_EQ(c->webView()->scroller()->contentOffset(), before);
        if (direction.empty()) {
            const double stride = float(reader->configuration()->contentLayoutSize().width + reader->configuration()->gutterWidth());
            c->setPageOffset(1);
            EXPECT_EQ(c->webView()->scroller()->contentSize().width,
                      std::floor(float(float(count) * float(stride)) - float(reader->configuration()->gutterWidth())));
        }
        EXPECT_FALSE(obSend<bool>(c, OB_SEL("_isDoubleWide")));
        window->setRootViewController(nullptr);
    }
}

TEST_F(ChapterTest, LocationsGiveTheirPagesAndShowWhenTheChapterIsReady) {
    show(writeBook("places", "").get());
    FLEPubContentViewController* c = chapter();
    ASSERT_NE(c, nullptr);
    const int64_t far = pageOfParagraph("p100");
    ASSERT_GT(far, 1);
    DOMElement* paragraph = c->webView()->mainFrameDocument()->getElementById("p100");
    Ref<DOMRange> range = c->webView()->mainFrameDocument()->createRange();
    range->selectNodeContents(paragraph);
    Ref<FLEpubCFILocation> cfi = locationForDOMRange_inChapter(range.get(), c->document().get());
    ASSERT_NE(cfi, nullptr);
    Ref<FLEpubCFILocation> nowhere = FLEpubCFILocation::makeWithCFI_error(cfi->cfi().substr(0, cfi->cfi().find('!')) + "!/4/9999)", nullptr);
    ASSERT_NE(nowhere, nullptr);
    const OBArray noPath{OBValue(OBDictionary{{"tagName", OBValue(std::string("P"))}, {"index", OBValue(int64_t(999))}})};
    Ref<FLEpubLocation> unresolved = FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(0, noPath, 0, noPath, 0);
    struct Case {
        Ref<FLLocation> location;
        OBRange pages;
    };
    const Case cases[] = {
        {FLPageLocation::makeWithOrdinal_andOffset(0, 2), OBMakeRange(2, 1)},
        {FLLocation::makeWithOrdinal(0), OBMakeRange(0, 1)},
        {FLAnchorLocation::makeWithOrdinal_anchor(0, ""), OBMakeRange(0, 1)},
        {FLAnchorLocation::makeWithOrdinal_anchor(0, "p100"), OBMakeRange(uint64_t(far), 1)},
        {FLAnchorLocation::makeWithOrdinal_anchor(0, "nothing-here"), OBMakeRange(OBNotFound, OBNotFound)},
        {cfi, OBMakeRange(uint64_t(far), c->webView()->pageRangeForDOMRange(range.get()).length)},
        // Locations from sync that name no node of this document are on no page.
        {nowhere, OBMakeRange(OBNotFound, OBNotFound)},
        {unresolved, OBMakeRange(OBNotFound, OBNotFound)},
    };
    for (const Case& k : cases) {
        const OBRange got = c->pageRangeForLocation(k.location.get());
        EXPECT_EQ(got.location, k.pages.location) << k.location->description();
        EXPECT_EQ(got.length, k.pages.length) << k.location->description();
    }
    // Shown at once while ready, and the current location is on that page.
    c->ensureLocationVisible(cfi.get());
    EXPECT_EQ(c->pageOffset(), far);
    EXPECT_GT(visibleShareOfPage(far), 0.9);
    Ref<FLLocation> here = c->currentLocation();
    ASSERT_NE(dynamic_cast<FLEpubLocation*>(here.get()), nullptr);
    EXPECT_TRUE(dynamic_cast<FLEpubLocation*>(here.get())->isSinglePage());
    EXPECT_EQ(int64_t(c->pageRangeForLocation(here.get()).location), far);
    // A location of a document not loaded yet waits for its chapter and is shown once it is ready.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(2, 0).get(), false);
    waitForContent();
    Ref<FLEPubContentViewController> fresh = FLEPubContentViewController::make();
    fresh->setBook(reader->book());
    fresh->setOrdinal(0);
    fresh->setConfiguration(reader->configuration());
    fresh->ensureLocationVisible(FLAnchorLocation::makeWithOrdinal_anchor(0, "p100").get());
    EXPECT_EQ(fresh->pendingLocation()->ordinal(), 0);
    window->rootViewController()->view()->addSubview(fresh->view());
    fresh->load();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fresh->isContentLoaded(); }));
    EXPECT_EQ(fresh->pendingLocation(), nullptr);
    EXPECT_EQ(fresh->pageOffset(), far);
    // The overlay's refresh shows the page, in place, once its drawing has settled.
    OBTestPump::runFor(0.2);
    EXPECT_FALSE(fresh->webView()->isHidden());
    fresh->view()->removeFromSuperview();
}

// A page that opens with a picture has no text at its top: the place read there is the first text on
// it, not the last line of the page before, so a size change comes back to it.
TEST_F(ChapterTest, APageOpeningWithAPictureKeepsItsPlace) {
    Ref<DXBookInfo> book = writeBook("picture-page", "");
    std::string body;
    for (int i = 0; i < 8; ++i)
        body += "<p>Line " + std::to_string(i) + " of the text before the picture, long enough to wrap once or twice.</p>";
    body += "<div id=\"picture\" style=\"break-before: page; height: 300px; background: #888\"></div>"
            "<p id=\"after\">After the picture the text goes on.</p>";
    std::ofstream(db.root.path() + "/books/picture-page.epub/OEBPS/ch1.xhtml")
        << "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>C</title></head><body>" << body
        << "</body></html>\n";
    show(book.get(), {320, 524});
    FLEPubContentViewController* c = chapter();
    ASSERT_NE(c, nullptr);
    const int64_t page = pageOfParagraph("picture");
    ASSERT_GT(page, 0);
    ASSERT_EQ(pageOfParagraph("after"), page);
    c->setPageOffset(page);
    Ref<FLLocation> here = c->currentLocation();
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(int64_t(c->pageRangeForLocation(here.get()).location), page) << here->description();
    EXPECT_TRUE(c->isLocationVisible(here.get()));
}

TEST_F(ChapterTest, ScrollLayoutsScrollByPagesAndToTheirEnd) {
    defaults->setInteger(2, FLEpubLayoutKey);
    show(writeBook("down", "").get());
    FLEPubContentViewController* c = chapter();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isScroll());
    UXScrollView* sv = c->webView()->scroller();
    const double page = reader->configuration()->contentLayoutSize().height;
    c->setPageOffset(1);
    EXPECT_EQ(sv->contentOffset().y, std::max(0.0, page - c->contentInsets().top));
    ASSERT_NE(c->adornmentScrollView(), nullptr);
    EXPECT_EQ(c->adornmentScrollView()->targetView(), c->webView());
    EXPECT_EQ(c->adornmentScrollView()->contentOffset().y, sv->contentOffset().y);
    c->scrollToEnd();
    const double end = std::max(0.0, sv->contentSize().height - sv->bounds().size.height);
    EXPECT_EQ(sv->contentOffset().y, end);
    EXPECT_EQ(c->pageOffset(), int64_t(std::floor(end / page)));
    window->setRootViewController(nullptr);

    // Sideways and right to left, a strip ends at its left edge.
    defaults->setInteger(3, FLEpubLayoutKey);
    BookShape japanese;
    japanese.direction = "rtl";
    japanese.language = "ja";
    show(writeBook("sideways", japanese).get());
    c = chapter();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->layout(), 3u);
    c->scrollToEnd();
    EXPECT_EQ(c->pageOffset(), 0);
    EXPECT_EQ(c->webView()->scroller()->contentOffset(), (GFPoint{0, 0}));
}

TEST_F(ChapterTest, PageTitlesComeFromThePhysicalPageMap) {
    BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p0\">i</a></li><li><a href=\"ch1.xhtml#p40\">ii</a></li>"
                     "<li><a href=\"ch1.xhtml#p41\">iii</a></li><li><a href=\"ch1.xhtml#p100\">iv</a></li>";
    show(writeBook("printed", shape).get());
    FLEPubContentViewController* c = chapter();
    ASSERT_NE(c, nullptr);
    const int64_t two = pageOfParagraph("p40"), three = pageOfParagraph("p41"), four = pageOfParagraph("p100");
    ASSERT_EQ(two, three) << "the fixture wants two breaks on one page";
    ASSERT_LT(three + 1, four);
    auto titles = [&](int64_t page) {
        std::vector<std::string> out;
        for (const OBValue& v : c->pageTitlesForPageOffset(page)) out.push_back(v.string());
        return out;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(titles(0), L{"i"});
    EXPECT_EQ(titles(1), L{"i"});                // no break on it: the last one before
    EXPECT_EQ(titles(two), (L{"i", "iii"}));     // the label at its top and the last break inside
    EXPECT_EQ(titles(three + 1), L{"iii"});
    EXPECT_EQ(titles(-1), L{});
    EXPECT_EQ(titles(int64_t(OBNotFound)), L{});
    // One entry starting in the middle of a page: its index is 0.
    OBArray one{OBValue(OBDictionary{{"href", OBValue(std::string("ch1.xhtml#p100"))}, {"name", OBValue(std::string("x"))}})};
    EXPECT_EQ(c->indexOfPathPrecedingRect_physicalPageMap(c->webView()->contentRectForPageOffset(0), one), 0);
    EXPECT_EQ(c->indexOfPathPrecedingRect_physicalPageMap(c->webView()->contentRectForPageOffset(0), {}), int64_t(OBNotFound));
    // With printed pages shown, the page number is the printed label, or the range of two.
    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    reader->updatePageNumber();
    EXPECT_EQ(reader->pageCountLabel()->text(), "i");
    c->setPageOffset(two);
    reader->updatePageNumber();
    EXPECT_EQ(reader->pageCountLabel()->text(), "i-iii");
    defaults->removeObjectForKey(FLPageBookViewControllerShowPhysicalPagesKey);
}

TEST_F(ChapterTest, VisibleRectsKeepWhatReallyShows) {
    show(writeBook("rects", "").get());
    FLEPubContentViewController* c = chapter();
    ASSERT_NE(c, nullptr);
    const GFRect visible = GFRectMake(0, 0, 100, 100);
    const std::vector<GFRect> rects{GFRectMake(95, 10, 100, 10), GFRectMake(50, 10, 100, 10), GFRectMake(10, 10, 20, 20),
                                    GFRectMake(300, 10, 10, 10)};
    const std::vector<GFRect> paged = c->arrayOfVisibleRectsFromRects_inContentRect(rects, visible);
    ASSERT_EQ(paged.size(), 2u);  // 5 % of a width is dropped, half of one is cut to what shows
    EXPECT_EQ(paged[0], GFRectMake(50, 10, 50, 10));
    EXPECT_EQ(paged[1], GFRectMake(10, 10, 20, 20));
    window->setRootViewController(nullptr);
    defaults->setInteger(2, FLEpubLayoutKey);
    show(writeBook("rectsDown", "").get());
    const std::vector<GFRect> scrolled = chapter()->arrayOfVisibleRectsFromRects_inContentRect(rects, visible);
    ASSERT_EQ(scrolled.size(), 3u);  // whole, when it touches the visible part
    EXPECT_EQ(scrolled[0], rects[0]);
}

namespace {

// The pagination of a book whose first document starts at page 7.
class TSpreadPagination : public OBObject {
public:
    int64_t pageNumberForDocumentOrdinal(int64_t) { return 7; }
    static Ref<TSpreadPagination> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TSpreadPagination, OBObject>("TSpreadPagination")
                .exposed("pageNumberForDocumentOrdinal:", &TSpreadPagination::pageNumberForDocumentOrdinal);
            return true;
        }();
        (void)once;
        return adopt(new TSpreadPagination());
    }
};

}  // namespace

TEST_F(ChapterTest, SpreadsStartOnTheBooksEvenOrOddPages) {
    Ref<TSpreadPagination> pagination = TSpreadPagination::make();
    FLFlowingBookViewController::initialize();  // it registers the reader's own factory first
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    onTabletInLandscape();
    struct Case {
        std::string direction;
        int64_t asked, shown;  // a page offset asked for, and the one the spread starts on
    };
    // Left to right 7 + offset starts a spread when odd; right to left when even. The last page stays.
    const Case cases[] = {{"", 2, 1}, {"", 0, 0}, {"", 3, 3}, {"rtl", 1, 2}, {"rtl", 2, 2}, {"rtl", -1, -1}};
    for (const Case& k : cases) {
        show(writeBook("spread" + k.direction, k.direction).get(), {1024, 768});
        // Past the book's first page, which stands alone, the chapter shows a whole spread.
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 3).get(), false);
        FLEPubContentViewController* c = chapter();
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(obSend<bool>(c, OB_SEL("_isDoubleWide")));
        const int64_t last = c->totalPages() - 1;
        const int64_t asked = k.asked < 0 ? last : k.asked;
        c->ensureLocationVisible(FLPageLocation::makeWithOrdinal_andOffset(0, asked).get());
        EXPECT_EQ(c->pageOffset(), k.shown < 0 ? last : k.shown) << k.direction << " " << k.asked;
        if (k.direction.empty() && k.asked == 2) {
            // The spread's labels: the chapter's own numbers of its two pages.
            reader->updatePageNumber();
            const std::string of = " of " + std::to_string(c->totalPages());
            EXPECT_EQ(reader->pageCountLabel()->text(), "2" + of);
            EXPECT_EQ(reader->secondaryPageCountLabel()->text(), "3" + of);
        }
        window->setRootViewController(nullptr);
    }
    FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
}

TEST_F(ChapterTest, TapsOnTheAdornmentsStayThereAndOthersReachThePage) {
    defaults->setInteger(2, FLEpubLayoutKey);
    show(writeBook("taps", "").get());
    FLEPubContentViewController* c = chapter();
    ASSERT_NE(c, nullptr);
    FLTappyScrollView* adornments = c->adornmentScrollView();
    ASSERT_NE(adornments, nullptr);
    Ref<UXButton> sticky = UXButton::buttonWithType(UXButtonTypeCustom);
    sticky->setFrame(GFRectMake(10, 10 + adornments->contentOffset().y, 40, 40));
    adornments->addSubview(sticky.get());
    const GFPoint onSticky = adornments->convertPoint_fromView(GFPoint{20, 20}, c->view());
    const GFPoint elsewhere = adornments->convertPoint_fromView(GFPoint{300, 400}, c->view());
    EXPECT_EQ(adornments->hitTest_withEvent(onSticky, nullptr), sticky.get());
    UXView* below = adornments->hitTest_withEvent(elsewhere, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(below == c->webView() || below->isDescendantOfView(c->webView()));
    // The adornment tap takes no touch that lands on a button.
    Ref<UXTouch> touch = UXTouch::make(window.get(), sticky->convertPoint_toView(GFPoint{5, 5}, nullptr), 0);
    touch->setView(sticky.get());
    EXPECT_FALSE(c->gestureRecognizer_shouldReceiveTouch(c->adornmentTapRecognizer(), touch.get()));
    touch->setView(adornments);
    EXPECT_TRUE(c->gestureRecognizer_shouldReceiveTouch(c->adornmentTapRecognizer(), touch.get()));
}
