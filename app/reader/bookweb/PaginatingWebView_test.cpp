/*
 * Loads small served chapters, and a few installed books, into off-screen PaginatingWebViews and
 * compares page counts, page rects, page ranges, fix-up attributes and style sheets with what the
 * engine and the configuration say. A typical test builds a layout with configuration(), hands it
 * to load(), and reads the view as soon as load() returns, since load() pumps the queue until the
 * delegate has counted a finished load. The delegate is the only signal of completion, so it has
 * to be in place before the URL is loaded. Views that need extra settings before loading are built
 * by hand in the test, in the same order: delegate, configuration, settings, URL.
 */
#include "PaginatingWebView.h"

#include "ContentStyle.h"
#include "FLWebViewIndirector.h"
#include "FLWebViewTesting.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"

#include <cmath>

using namespace bookwebtest;

namespace {

// Counts the view's callbacks and answers the page progression a test chose. The tests set
// direction to 1 for right-to-left chapters and leave it at 0 otherwise. The counters only grow,
// so a test that loads twice into one view has to compare with an earlier value.
class TPagingDelegate : public OBObject, public PaginatingWebViewDelegate {
public:
    int64_t direction = 0;
    int finished = 0, laidOut = 0;
    void webViewDidFinishLoad(FLWebView*) override { ++finished; }
    void paginatingWebViewDidFinishLayout(FLWebView*) override { ++laidOut; }
    int64_t pageProgressionDirectionForPaginatingWebView(FLWebView*) override { return direction; }
    static Ref<TPagingDelegate> make() {
        // The registration is the initialiser of a function-local static, so it runs at the first
        // make() and is skipped by later ones, however many delegates the tests create.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPagingDelegate, OBObject>("TPagingDelegate")
                .adopts("PaginatingWebViewDelegate")
                .exposed("webViewDidFinishLoad:", &TPagingDelegate::webViewDidFinishLoad)
                .exposed("paginatingWebViewDidFinishLayout:", &TPagingDelegate::paginatingWebViewDidFinishLayout)
                .exposed("pageProgressionDirectionForPaginatingWebView:", &TPagingDelegate::pageProgressionDirectionForPaginatingWebView);
            return true;
        }();
        (void)once;
        return adopt(new TPagingDelegate());
    }
};

// Gives n paragraphs with the ids p0 to p(n-1), which the tests use to find the first and last
// one. The attributes are pasted straight after the id, so they must begin with a space: "
// class=\"own\"" gives <p id="p0" class="own">.
std::string paragraphs(int n, const std::string& attributes = "") {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "<p id=\"p" + std::to_string(i) + "\"" + attributes + ">Paragraph " + std::to_string(i) +
               " holds words enough to wrap over a few lines of the page in the reader's font.</p>";
    return out;
}

class PaginatingTest : public UXToolkitTest {
protected:
    // The layout number decides how pages are formed: the tests use 1 for paged columns, 2 for
    // scrolling down and 3 for scrolling sideways. Each call makes a new configuration and style,
    // so changing one in a test leaves the others alone.
    Ref<FLFlowingBookPlistConfiguration> configuration(uint64_t layout, const std::string& family = "") {
        Ref<FLFlowingBookPlistConfiguration> c = FLFlowingBookPlistConfiguration::make();
        c->setLayout(layout);
        Ref<ContentStyle> style = ContentStyle::make();
        style->setFontFamily(family);
        c->setStyle(style.get());
        c->setFontSize(1);
        return c;
    }
    // The frame is worked out from the same configuration the view then receives, so view size and
    // page size agree. A load that never finishes is reported with its href but doesn't end the
    // test, because a fatal gtest assertion can't be used in a function that returns a value.
    Ref<PaginatingWebView> load(ServedBook& book, const std::string& href, FLFlowingBookPlistConfiguration* c,
                                int64_t direction = 0, bool offscreen = true) {
        Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(
            c->insetContentViewFromContentContainerFrame_isPrimary(c->primaryContentContainerFrame(), true), offscreen);
        // A new delegate starts with both counters at zero, so the wait below is for this load and
        // can't be satisfied by an earlier one.
        delegate = TPagingDelegate::make();
        delegate->direction = direction;
        view->setFlWebViewDelegate(delegate.get());
        view->setConfiguration(c);
        view->loadUrl(book.url(href).get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return delegate->finished > 0; })) << href;
        // Runs what is still queued behind the finish callback, so that checks such as laidOut ==
        // 1 see the settled state.
        OBTestPump::drain();
        return view;
    }
    // Belongs to the latest load(); a second load() replaces it, and the counters of the earlier
    // view can then no longer be read from here.
    Ref<TPagingDelegate> delegate;
};

// Forty paragraphs are meant to fill more than one page, which the paged test asserts before it
// asks for page 1. The two right-to-left chapters differ in kind: one is horizontal text with
// direction rtl, the other vertical text, and their page rects follow different formulas.
std::map<std::string, std::string> pagedBook() {
    return {
        {"OEBPS/ch1.xhtml", chapter("", paragraphs(40))},
        {"OEBPS/rtl.xhtml", chapter("<style>body { direction: rtl }</style>", paragraphs(40))},
        {"OEBPS/vrl.xhtml", chapter("<style>html { -webkit-writing-mode: vertical-rl; writing-mode: vertical-rl }</style>", paragraphs(40))},
        {"OEBPS/one.xhtml", chapter("", "<p id=\"p0\">One.</p>")},
    };
}

}  // namespace

TEST_F(PaginatingTest, PagedChaptersCountAsTheEngineAndTheScriptDoAndAnswerPageRects) {
    ServedBook book(pagedBook());
    struct Case { const char* href; int64_t direction; };
    // The direction the delegate answers has to fit the chapter's own CSS, because the last check
    // of the loop compares documentReadsRightToLeft() with it.
    for (const Case& c : {Case{"ch1.xhtml", 0}, Case{"rtl.xhtml", 1}, Case{"vrl.xhtml", 1}}) {
        Ref<FLFlowingBookPlistConfiguration> layout = configuration(1);
        Ref<PaginatingWebView> view = load(book, c.href, layout.get(), c.direction);
        const uint64_t pages = view->pageCount();
        // Fatal, unlike the checks around it, because everything after it uses pages as a real
        // number.
        ASSERT_NE(pages, PaginatingWebView::kNotMeasured) << c.href;
        EXPECT_GT(pages, 1u) << c.href;
        EXPECT_EQ(pages, view->browserView()->pageCount()) << c.href;
        // The page's own script counts the same pages.
        char script[96];
        // The script gets the same column width and gutter as the layout, so a differing count
        // comes from the counting and not from the input.
        std::snprintf(script, sizeof script, "Folians.paginate(%g, %g)", layout->contentLayoutSize().width, layout->gutterWidth());
        // The script's answer arrives as text. strtod() gives 0 for text that isn't a number, so a
        // script that fails shows up as a mismatch with the page count.
        EXPECT_EQ(uint64_t(std::strtod(view->stringByEvaluatingJavaScriptFromString(script).c_str(), nullptr)), pages) << c.href;
        EXPECT_EQ(delegate->laidOut, 1) << c.href;
        const double stride = layout->contentLayoutSize().width + layout->gutterWidth();
        const GFRect second = view->contentRectForPageOffset(1);
        EXPECT_EQ(second.size.width, layout->contentLayoutSize().width) << c.href;
        // With a column of 300, a gutter of 20 and a view 340 wide, the stride is 320. Page 1 then
        // starts at 320 left to right, at -320 in vertical text, and at 340 - 320 - 300 = -280 in
        // horizontal right-to-left text, where the distance is taken from the view's right edge.
        if (c.direction == 0) EXPECT_EQ(second.origin.x, stride) << c.href;
        else if (std::string(c.href) == "vrl.xhtml") EXPECT_EQ(second.origin.x, -stride) << c.href;
        else EXPECT_EQ(second.origin.x, view->bounds().size.width - stride - layout->contentLayoutSize().width) << c.href;
        // Pages past the document have no rect.
        EXPECT_TRUE(GFRectIsNull(view->contentRectForPageOffset(int64_t(pages)))) << c.href;
        EXPECT_TRUE(GFRectIsNull(view->contentRectForPageOffset(-1))) << c.href;
        // The last paragraph lies on the last page; the first on the first.
        DOMDocument* document = view->mainFrameDocument();
        EXPECT_EQ(view->pageRangeForDOMNode(document->getElementById("p0")).location, 0u) << c.href;
        const OBRange last = view->pageRangeForDOMNode(document->getElementById("p39"));
        // The end of the range is compared and not its location, since the last paragraph may
        // begin on the page before. With 7 pages, both {6, 1} and {5, 2} end at 7 and pass.
        EXPECT_EQ(last.location + last.length, pages) << c.href;
        EXPECT_EQ(view->documentReadsRightToLeft(document), c.direction == 1) << c.href;
    }
}

// Checks layouts 2 and 3, where a page is a screenful of the scroll extent, measured along the
// height for 2 and along the width for 3.
TEST_F(PaginatingTest, ScrolledChaptersCountScreensAlongTheScroll) {
    ServedBook book(pagedBook());
    for (uint64_t layoutKind : {uint64_t(2), uint64_t(3)}) {
        Ref<FLFlowingBookPlistConfiguration> layout = configuration(layoutKind);
        Ref<PaginatingWebView> view = load(book, "ch1.xhtml", layout.get());
        const GFSize extent = view->browserView()->scrollSize();
        const GFSize page = layout->contentLayoutSize();
        // The extent is cut to a whole number before the division, so a fraction of a point
        // doesn't add a page. For an extent of 2400.6 and a page of 800 this gives 2400 / 800 = 3,
        // where rounding up the uncut value would give 4.
        const uint64_t expected = layoutKind == 3 ? uint64_t(std::ceil(double(int64_t(extent.width)) / page.width))
                                                  : uint64_t(std::ceil(double(int64_t(extent.height)) / page.height));
        // In pagination mode 0 the engine forms no pages itself, so the count has to follow from
        // the scroll size. In other modes the engine's own count is the one to match.
        if (view->browserView()->paginationMode() == 0) EXPECT_EQ(view->pageCount(), expected) << layoutKind;
        else EXPECT_EQ(view->pageCount(), view->browserView()->pageCount()) << layoutKind;
        const GFRect second = view->contentRectForPageOffset(1);
        if (layoutKind == 2) EXPECT_EQ(second.origin.y, page.height);
        else EXPECT_EQ(second.origin.x, view->scrollingPageWidth());
    }
}

TEST_F(PaginatingTest, PageRangesOfRectsAndDetachedRanges) {
    ServedBook book(pagedBook());
    Ref<FLFlowingBookPlistConfiguration> layout = configuration(1);
    Ref<PaginatingWebView> view = load(book, "ch1.xhtml", layout.get());
    const double stride = layout->contentLayoutSize().width + layout->gutterWidth();
    // The rects come in reverse order, on page 5 and then on page 3, to show that the range spans
    // from the lowest to the highest page whatever the order: pages 3, 4 and 5, so location 3 and
    // length 3. The small offsets of 3 and 1 put each rect just inside its page.
    const OBRange span = view->pageRangeForRects({GFRectMake(5 * stride + 3, 0, 10, 10), GFRectMake(3 * stride + 1, 0, 10, 10)});
    EXPECT_EQ(span.location, 3u);
    EXPECT_EQ(span.length, 3u);
    // No rects, a foreign range and a null node give the same answer, location OBNotFound, so
    // callers need to test only that before using the range.
    EXPECT_EQ(view->pageRangeForRects({}).location, OBNotFound);
    // A range of another document covers no page.
    Ref<DOMDocument> stray = DOMDocument::make(OBURL::URLWithString("about:blank"), "text/html", true);
    Ref<DOMRange> range = stray->createRange();
    EXPECT_EQ(view->pageRangeForDOMRange(range.get()).location, OBNotFound);
    EXPECT_EQ(view->pageRangeForDOMNode(nullptr).location, OBNotFound);
}

TEST_F(PaginatingTest, ReaderFontsAreForcedOnlyWhereMostParagraphsLackThemAndComeBack) {
    // In the first chapter nine of ten paragraphs already name the reader's font, so nothing is
    // forced. In the second chapter none of them does, and the one with an inline serif shows what
    // happens to a family the book set itself.
    ServedBook book({
        {"OEBPS/ch1.xhtml", chapter("<style>.own { font-family: 'Folians_DejaVu Serif' }</style>",
                                    "<p>a</p>" + paragraphs(9, " class=\"own\""))},
        {"OEBPS/ch2.xhtml", chapter("", "<p style=\"font-family: serif\">a</p>" + paragraphs(9) +
                                             "<ruby>x<rt><span id=\"rt\">y</span></rt></ruby>")},
    });
    Ref<FLFlowingBookPlistConfiguration> layout = configuration(1, "DejaVu Serif");
    Ref<PaginatingWebView> mostlyOwn = load(book, "ch1.xhtml", layout.get());
    // The view uses the configured family under a Folians_ prefix, which is why the chapter's own
    // style rule has to name it that way to count as having the font.
    EXPECT_EQ(mostlyOwn->styleFontFamily(), "Folians_DejaVu Serif");
    EXPECT_EQ(mostlyOwn->mainFrameDocument()->querySelector("[foliansFontOverride]"), nullptr);
    Ref<PaginatingWebView> view = load(book, "ch2.xhtml", layout.get());
    DOMDocument* document = view->mainFrameDocument();
    // This pointer is used again after the restyle further down, so the checks there hold only if
    // restyling changes the element in place and doesn't load the chapter anew.
    DOMElement* first = document->querySelector("p").get();
    // While the reader's font is forced, the attribute holds the inline family the element had
    // before, and the style attribute carries the forced one.
    EXPECT_EQ(first->getAttribute("foliansFontOverride"), "serif");
    EXPECT_NE(first->getAttribute("style").find("Folians_DejaVu Serif"), std::string::npos) << first->getAttribute("style");
    // The text inside a ruby annotation is left unmarked even though the rest of the chapter is
    // forced.
    EXPECT_FALSE(document->getElementById("rt")->hasAttribute("foliansFontOverride"));
    // Back to the book's own fonts: each element gets its own inline family again.
    Ref<FLFlowingBookPlistConfiguration> own = configuration(1, "");
    view->setConfiguration(own.get());
    // Called directly so that the checks below don't depend on when the view would restyle by
    // itself.
    view->restyleIfNeeded();
    EXPECT_EQ(first->getAttribute("style").find("Folians_"), std::string::npos) << first->getAttribute("style");
    // The search is case-sensitive, so the capital S of "DejaVu Serif" can't satisfy it; only the
    // book's own serif does.
    EXPECT_NE(first->getAttribute("style").find("serif"), std::string::npos);
}

TEST_F(PaginatingTest, WideTablesZoomToTheColumnAndVerticalOnlyChildrenHoist) {
    ServedBook book({
        {"OEBPS/ch1.xhtml", chapter("", "<table id=\"wide\" style=\"width: 900px; zoom: 2\"><tr><td>a</td></tr></table>"
                                        "<table id=\"narrow\" style=\"width: 100px; font-size: 3px\"><tr><td>b</td></tr></table>"
                                        "<img id=\"g\" class=\"gaiji-1\" src=\"x.png\"/><img id=\"n\" src=\"y.png\"/>")},
        {"OEBPS/ch2.xhtml", chapter("", "<div style=\"-webkit-writing-mode: vertical-rl\">" + paragraphs(3) + "</div>")},
    });
    Ref<FLFlowingBookPlistConfiguration> layout = configuration(1);
    // Built by hand and not with load(), because the image class settings below must be made
    // between creating the view and loading the URL.
    Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 600, 800), true);
    Ref<TPagingDelegate> d = TPagingDelegate::make();
    view->setFlWebViewDelegate(d.get());
    view->setConfiguration(layout.get());
    view->setRespectImageSizeClass("gaiji");
    view->setRespectImageSizeClassIsPrefix(true);
    view->loadUrl(book.url("ch1.xhtml").get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return d->finished > 0; }));
    DOMDocument* document = view->mainFrameDocument();
    const double column = view->browserView()->pageLength();
    char zoom[32];
    // The comparison is by text, so the factor is computed in float and printed with %g to get the
    // same digits as the style attribute. A column of 450 against the table's 900 gives 0.5, and
    // this replaces the chapter's own zoom of 2.
    std::snprintf(zoom, sizeof zoom, "%g", float(column) / 900.f);
    EXPECT_NE(document->getElementById("wide")->getAttribute("style").find(std::string("zoom: ") + zoom), std::string::npos)
        << document->getElementById("wide")->getAttribute("style");
    // The table that fits keeps its width, but its inline font size of 3px is taken out of the
    // style.
    EXPECT_EQ(document->getElementById("narrow")->getAttribute("style").find("font-size"), std::string::npos);
    // The class is gaiji-1 and the setting is gaiji, so this image is marked only because the
    // setting counts as a prefix. The image without a class stays unmarked.
    EXPECT_EQ(document->getElementById("g")->getAttribute("__folians_respect_image_size"), "true");
    EXPECT_FALSE(document->getElementById("n")->hasAttribute("__folians_respect_image_size"));

    Ref<PaginatingWebView> hoisted = load(book, "ch2.xhtml", layout.get());
    DOMElement* body = hoisted->mainFrameDocument()->body();
    // The only child of the body is vertical, so the body takes over vertical-rl. The mode it had
    // before, horizontal-tb, is kept in a second attribute, and the root element records the mode
    // now in force.
    EXPECT_EQ(body->getAttribute("__folians_hoist_writing_mode"), "vertical-rl");
    EXPECT_EQ(body->getAttribute("__folians_unhoist_writing_mode"), "horizontal-tb");
    EXPECT_EQ(hoisted->mainFrameDocument()->documentElement()->getAttribute("__folians_writing_mode"), "vertical-rl");
}

TEST_F(PaginatingTest, TheInlineSheetCarriesTheStyleTheLayoutAndTheBook) {
    Ref<FLFlowingBookPlistConfiguration> layout = configuration(1, "DejaVu Serif");
    Ref<ContentStyle> style = layout->style();
    style->setJustification(true);
    const std::string sheet =
        *PaginatingWebView::getInlineStyleSheetForStyle_layoutGeometry_bookInfo(style.get(), layout.get(), {"ja", "gaiji", true});
    EXPECT_NE(sheet.find("font-family: \"Folians_DejaVu"), std::string::npos) << sheet;
    // With the prefix flag set, the class becomes a |= selector, which in CSS matches gaiji itself
    // and values that start with gaiji and a hyphen, such as gaiji-1.
    EXPECT_NE(sheet.find("img[class|=gaiji]"), std::string::npos);
    EXPECT_NE(sheet.find("text-align: justify"), std::string::npos);
    // The counterpart to the sheet above: a fresh style leaves the alignment to the engine, and
    // empty book info yields no image rule.
    const std::string own = *PaginatingWebView::getInlineStyleSheetForStyle_layoutGeometry_bookInfo(ContentStyle::make().get(), layout.get(), {});
    EXPECT_NE(own.find("text-align: -webkit-auto"), std::string::npos);
    EXPECT_EQ(own.find("img[class"), std::string::npos);
    Ref<FLFlowingBookPlistConfiguration> scroll = configuration(2);
    // A null style is accepted as long as there is a layout. A scrolling layout lets the content
    // grow with height: auto.
    EXPECT_NE(PaginatingWebView::getInlineStyleSheetForStyle_layoutGeometry_bookInfo(nullptr, scroll.get(), {})->find("height: auto"),
              std::string::npos);
    EXPECT_FALSE(PaginatingWebView::getInlineStyleSheetForStyle_layoutGeometry_bookInfo(nullptr, nullptr, {}));
}

TEST_F(PaginatingTest, FrameChangesRestyleOnlyWhereThePagesDependOnThem) {
    ServedBook book(pagedBook());
    Ref<FLFlowingBookPlistConfiguration> paged = configuration(1);
    Ref<PaginatingWebView> view = load(book, "ch1.xhtml", paged.get());
    // Clears whatever the load left pending, so that needsRestyle() starts out false and the next
    // checks show the effect of the frame change alone.
    view->restyleIfNeeded();
    GFRect frame = view->frame();
    frame.size.width += 10;
    view->setFrame(frame);
    // In the paged layout a wider view leaves the pages as they are, while the taller one below
    // changes what fits on a page and so needs a restyle.
    EXPECT_FALSE(view->needsRestyle());
    frame.size.height += 10;
    view->setFrame(frame);
    EXPECT_TRUE(view->needsRestyle());
    view->restyleIfNeeded();
    EXPECT_FALSE(view->needsRestyle());
    // Loading the same URL again restyles at once and reports again.
    const int before = delegate->finished;
    view->loadUrl(book.url("ch1.xhtml").get());
    // Draining is enough here, without waiting for a condition: the report for the repeated URL
    // has to come by the time the queue is empty, and exactly once.
    OBTestPump::drain();
    EXPECT_EQ(delegate->finished, before + 1);
    EXPECT_NE(view->pageCount(), PaginatingWebView::kNotMeasured);
}

namespace {

struct RealBook {
    const char* path;
};

// Every chapter of an installed book in an off-screen paginating view: no resource fails, the page's
// script counts the engine's pages, and a second load counts the same. The sanitizer build, many
// times slower, takes every sixth chapter.
void checkRealBook(const RealBook& real,
                   const std::function<Ref<PaginatingWebView>(const Ref<OBURL>&, FLFlowingBookPlistConfiguration*)>& load) {
    // A book that isn't installed is noted on the output and the test still passes, so a run
    // proves something only for the books present.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(real.path)) {
        std::printf("skipped %s: not installed\n", real.path);
        return;
    }
#ifdef __SANITIZE_ADDRESS__
    // A step of 6 visits the chapters 0, 6, 12 and so on; the first chapter is included with
    // either step.
    constexpr int64_t kEvery = 6;
#else
    constexpr int64_t kEvery = 1;
#endif
    bookdbtest::BookDatabase db;
    Ref<OBError> error;
    Ref<DXBookInfo> book = db.open(real.path, &error);
    // A fatal assertion returns from this helper only, so the caller's loop still goes on to the
    // next book.
    ASSERT_TRUE(book) << (error ? error->description() : "");
    // Done before the first chapter URL is loaded; the cache is a shared instance and is cleared
    // again at the end of the helper.
    FLBookProtocolCache::sharedInstance()->noteOpenBook(book.get());
    bool firstSetting = true;
    for (double fontSize : {16.0, 26.0})
        for (bool landscape : {false, true}) {
            // The orientation is state of the shared main screen, so it is set before the
            // configuration for this setting is made and put back to portrait after the loops.
            UXScreen::mainScreen()->setInterfaceOrientation(landscape ? UXInterfaceOrientationLandscapeLeft : UXInterfaceOrientationPortrait);
            Ref<FLFlowingBookPlistConfiguration> layout = FLFlowingBookPlistConfiguration::make();
            layout->setLayout(1);
            Ref<ContentStyle> style = ContentStyle::make();
            style->setFontSize(fontSize);
            layout->setStyle(style.get());
            for (int64_t i = 0; i < book->readingDocumentCount(); i += kEvery) {
                Ref<OBURL> url = book->urlForDocument(book->documentWithOrdinal(i).get());
                Ref<PaginatingWebView> first = load(url, layout.get());
                const std::string where = std::string(real.path) + " chapter " + std::to_string(i) + " size " +
                                          std::to_string(int(fontSize)) + (landscape ? " landscape" : " portrait");
                ASSERT_TRUE(first->didFinishLoading()) << where;
                EXPECT_EQ(first->failedResourceCount(), 0u) << where;
                const uint64_t pages = first->pageCount();
                EXPECT_NE(pages, PaginatingWebView::kNotMeasured) << where;
                EXPECT_EQ(pages, first->browserView()->pageCount()) << where;
                // The repeated load is compared only in the first of the four settings, size 16 in
                // portrait. In the other three each chapter is loaded once.
                if (firstSetting) {
                    EXPECT_EQ(pages, load(url, layout.get())->pageCount()) << where;
                }
                char script[96];
                std::snprintf(script, sizeof script, "Folians.paginate(%g, %g)", layout->contentLayoutSize().width, layout->gutterWidth());
                EXPECT_EQ(uint64_t(std::strtod(first->stringByEvaluatingJavaScriptFromString(script).c_str(), nullptr)), pages) << where;
                // These books are written horizontally, left to right; the Japanese one too.
                EXPECT_FALSE(isVerticalDocument(first.get())) << where;
                EXPECT_EQ(first->browserView()->paginationMode(), 1) << where;
            }
            firstSetting = false;
        }
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    FLBookProtocolCache::sharedInstance()->clearCache();
}

}  // namespace

TEST_F(PaginatingTest, RealBooksLoadWholeAndPaginateAlikeEveryTime) {
    const auto load = [&](const Ref<OBURL>& url, FLFlowingBookPlistConfiguration* c) {
        Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(
            c->insetContentViewFromContentContainerFrame_isPrimary(c->primaryContentContainerFrame(), true), true);
        Ref<TPagingDelegate> d = TPagingDelegate::make();
        view->setFlWebViewDelegate(d.get());
        view->setConfiguration(c);
        view->loadUrl(url.get());
        // The result of the wait is not looked at here: a chapter that runs into the limit is
        // caught by the didFinishLoading() assertion in checkRealBook().
        OBTestPump::runUntil([&] { return d->finished > 0; }, 60);
        return view;
    };
    for (const RealBook& real : {RealBook{"/usr/share/doc/live-manual/epub/live-manual.en.epub"},
                                 RealBook{"/usr/share/doc/live-manual/epub/live-manual.ja.epub"},
                                 RealBook{"/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub"}})
        checkRealBook(real, load);
}

TEST_F(PaginatingTest, TextRectsFollowTheLineBoxesLeaveRubyOutAndKeepTheSelection) {
    ServedBook book({{"OEBPS/ch1.xhtml",
                      chapter("", paragraphs(12) + "<p id=\"r\">ab<ruby>cd<rt id=\"rt\">xyz</rt></ruby>ef</p>" + paragraphs(30))}});
    Ref<FLFlowingBookPlistConfiguration> layout = configuration(1);
    Ref<PaginatingWebView> view = load(book, "ch1.xhtml", layout.get());
    DOMDocument* document = view->mainFrameDocument();
    // The selection is made before any rects are asked for, so the end of the test can tell
    // whether measuring text disturbed it.
    Ref<DOMRange> selected = document->createRange();
    selected->selectNodeContents(document->getElementById("p0"));
    view->browserView()->setSelectedDOMRange_affinity(selected.get(), 1);
    // Ruby: the base text gives rects, the annotation none.
    DOMGeometry* geometry = document->geometry();
    DOMNode* rubyElement = document->getElementById("rt")->parentNode();
    Ref<DOMRange> ruby = document->createRange();
    ruby->selectNodeContents(rubyElement);
    const std::vector<GFRect> rects = view->adjustedTextRectsForDOMRange_adjustFor10290568(ruby.get(), false);
    ASSERT_EQ(rects.size(), 1u);
    GFRect base = GFRectNull;
    // The null rect is neutral in a union, so the base ends up as the box around the text rects
    // alone.
    for (const GFRect& r : geometry->textRects(rubyElement->firstChild())) base = GFRectUnion(base, r);
    EXPECT_LE(rects[0].size.width, base.size.width + 0.5) << "the annotation is left out";
    // A paragraph of several lines: a rect a line, each inside its line box, each inside a page.
    for (int i = 0; i < 42; ++i) {
        DOMElement* p = document->getElementById("p" + std::to_string(i));
        // The ids run only to p29, so the rest of the loop finds nothing. p0 to p11 occur twice in
        // the chapter, and getElementById() gives the first of them in document order.
        if (!p) continue;
        Ref<DOMRange> range = document->createRange();
        range->selectNodeContents(p);
        // Each of these paragraphs holds a single text node, so the line boxes of its first child
        // are those of the whole paragraph.
        const std::vector<GFRect> lines = geometry->lineBoxRects(p->firstChild());
        const std::vector<GFRect> pieces = view->adjustedTextRectsForDOMRange_adjustFor10290568(range.get(), false);
        EXPECT_EQ(pieces.size(), lines.size()) << i;
        for (const GFRect& piece : pieces) {
            const OBRange pages = view->pageRangeForRects({piece});
            EXPECT_EQ(pages.length, 1u) << i;
            const GFRect page = view->contentRectForPageOffset(int64_t(pages.location));
            // The negative inset widens the page by one point on each side, so a piece that sticks
            // out by a fraction still counts as inside.
            EXPECT_TRUE(GFRectContainsRect(GFRectInset(page, -1, -1), piece)) << i;
        }
    }
    // The view shows the selection it had before.
    Ref<DOMRange> after = view->browserView()->selectedDOMRange();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->startContainer(), selected->startContainer());
    EXPECT_EQ(after->endOffset(), selected->endOffset());
}

TEST_F(PaginatingTest, SidewaysScrollingLeavesAVerticalRightToLeftDocumentToFlowByItself) {
    ServedBook book(pagedBook());
    Ref<FLFlowingBookPlistConfiguration> sideways = configuration(3);
    Ref<PaginatingWebView> vertical = load(book, "vrl.xhtml", sideways.get(), 1);
    // Mode 0 means the engine forms no pages, so the count below is taken from the scroll width,
    // cut to a whole number and then rounded up to full pages. The horizontal chapter further down
    // gets mode 4 under the same configuration, and there the engine's count applies.
    EXPECT_EQ(vertical->browserView()->paginationMode(), 0);
    const double width = double(int64_t(vertical->browserView()->scrollSize().width));
    EXPECT_EQ(vertical->pageCount(), uint64_t(std::ceil(width / sideways->contentLayoutSize().width)));
    // Page n of a right-to-left book runs towards negative x.
    EXPECT_EQ(vertical->contentRectForPageOffset(1).origin.x, -vertical->scrollingPageWidth());
    // A horizontal document in the same book is paginated right to left by the engine.
    Ref<PaginatingWebView> horizontal = load(book, "rtl.xhtml", sideways.get(), 1);
    EXPECT_EQ(horizontal->browserView()->paginationMode(), 4);
    EXPECT_EQ(horizontal->pageCount(), horizontal->browserView()->pageCount());
}

TEST_F(PaginatingTest, EndlessScriptsAndPagesWithoutABodyStillPaginate) {
    // The first script never returns and the second one throws, so the chapter exercises both the
    // time limit and an ordinary script error.
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", paragraphs(20) + "<script>for (;;) {}</script><script>throw 1;</script>")},
                     {"OEBPS/svg.xhtml", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                         "<rect width=\"5\" height=\"5\"/></svg>\n"}});
    Ref<FLFlowingBookPlistConfiguration> layout = configuration(1);
    Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(
        layout->insetContentViewFromContentContainerFrame_isPrimary(layout->primaryContentContainerFrame(), true), true);
    Ref<TPagingDelegate> d = TPagingDelegate::make();
    view->setFlWebViewDelegate(d.get());
    view->setConfiguration(layout.get());
    // The page's own script runs out of time; the chapter still loads and counts its pages.
    view->browserView()->preferences()->setScriptTimeLimit(0.2);
    view->loadUrl(book.url("ch1.xhtml").get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return d->finished > 0; }));
    EXPECT_GT(view->pageCount(), 1u);
    EXPECT_NE(view->pageCount(), PaginatingWebView::kNotMeasured);
    // A page with no body gets no fix-ups and is still counted.
    Ref<PaginatingWebView> svg = load(book, "svg.xhtml", layout.get());
    EXPECT_TRUE(svg->didFinishLoading());
    // The writing mode attribute is one of the fix-ups made to pages with a body, so its absence
    // on the svg root shows they were passed over.
    EXPECT_FALSE(svg->mainFrameDocument()->documentElement()->hasAttribute("__folians_writing_mode"));
    EXPECT_NE(svg->pageCount(), PaginatingWebView::kNotMeasured);
}
