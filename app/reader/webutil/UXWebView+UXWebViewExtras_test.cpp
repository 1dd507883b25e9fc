/*
 * Exercises the web view helpers against real chapters loaded into a web view, checking
 * pagination, writing direction, visible content, fragments, selection, drawing stores and text
 * rects. Tests that need exact rects install a DOMScriptedGeometry before loading and feed it the
 * boxes the engine would report. Loading is asynchronous, so those tests pump until a document is
 * there before touching the DOM. paginate sets up pages for the tests that depend on them.
 */
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "app/reader/webutil/UXColor+FLAdditions.h"
#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMScriptedGeometry.h"

namespace {

// The scroller's content size is refreshed after the settings change, so that scrolling and page
// lookups work on the new layout. One page step is pageLength plus gap.
void paginate(UXWebView* view, int32_t mode, double pageLength, double gap) {
    DOMPaginationSettings settings;
    settings.mode = mode;
    settings.pageLength = pageLength;
    settings.gapBetweenPages = gap;
    view->browserView()->setPagination(settings);
    view->updateScrollerContentSize();
}

const char* kVerticalRL = "html { -webkit-writing-mode: vertical-rl }";
const char* kRightToLeft = "html { direction: rtl }";

}  // namespace

// The table pins the rounding. In mode 1, x 650 lies 10 into the third page of 320 and gives 2,
// while a negative x gives 0. In mode 2 a y just short of a boundary counts as the next page: 315
// and 955, each 5 short, give 1 and 3, but 950, 10 short, still gives 2. In mode 4 pages run to
// the left, and x −1 is already on page 1.
TEST(UXWebViewExtras, PageOffsetsInEachPaginationMode) {
    struct Case { int32_t mode; const char* style; GFPoint point; uint64_t page; };
    // Page width (page length and gap) 320 throughout; the view is 320 wide.
    const Case cases[] = {
        {0, "", {900, 900}, 0},
        {1, "", {0, 0}, 0},          {1, "", {650, 0}, 2},      {1, "", {-5, 0}, 0},
        {2, "", {0, 0}, 0},          {2, "", {0, 315}, 1},      {2, "", {0, 950}, 2},   {2, "", {0, 955}, 3},
        {3, "", {0, 950}, 0},  // only top-to-bottom pages are counted down y
        {4, "", {-480, 0}, 2},       {4, "", {0, 0}, 0},        {4, "", {-1, 0}, 1},
        {4, kRightToLeft, {-480, 0}, 1},  // horizontal rtl: counted from the view width less a page
        {4, kVerticalRL, {0, 0}, 1},      {4, kVerticalRL, {-320, 0}, 2}, {4, kVerticalRL, {300, 0}, 0},
    };
    // A new view for each case keeps the style and pagination of one from leaking into the next.
    for (const Case& c : cases) {
        Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p>text</p>", c.style));
        paginate(view.get(), c.mode, 310, 10);
        EXPECT_EQ(pageOffsetForPoint(view.get(), c.point), c.page) << "mode " << c.mode << " " << c.style << " at "
                                                                   << c.point.x << "," << c.point.y;
    }
    // A view that does not paginate has page width 0, so the offset must come out as 0 and not
    // from a division by that width.
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p>text</p>"));
    EXPECT_EQ(currentPageWidth(view.get()), 0);
    EXPECT_EQ(pageOffsetForXOffset(view.get(), 1000), 0u);
    paginate(view.get(), 1, 310, 10);
    // The width includes the gap, 310 + 10, while the gutter is the gap alone.
    EXPECT_EQ(currentPageWidth(view.get()), 320);
    EXPECT_EQ(currentDOMGutterWidth(view.get()), 10);
}

TEST(UXWebViewExtras, WritingDirectionAndVerticalConversion) {
    struct Case { const char* style; int32_t direction; bool vertical; };
    // For vertical text the writing mode decides the direction: vertical-rl gives 1 without any
    // direction style, and vertical-lr stays 0 although the style says rtl.
    const Case cases[] = {{"", 0, false}, {kRightToLeft, 1, false}, {kVerticalRL, 1, true},
                          {"html { -webkit-writing-mode: vertical-lr; direction: rtl }", 0, true}};
    for (const Case& c : cases) {
        Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p>text</p>", c.style));
        EXPECT_EQ(flPageTextDirection(view.get()), c.direction) << c.style;
        EXPECT_EQ(isVerticalDocument(view.get()), c.vertical) << c.style;
    }
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p>text</p>", kVerticalRL));
    paginate(view.get(), 4, 300, 10);
    // The shift uses the page length without the gap of 10; with the gap, x would be 15. The
    // conversion the other way leaves this x unchanged.
    EXPECT_EQ(flConvertWebPointToPanekitPoint(view.get(), GFPoint{5, 6}), (GFPoint{25, 6}));  // + 320 − 300
    EXPECT_EQ(flConvertPanekitPointToWebPoint(view.get(), GFPoint{5, 6}), (GFPoint{5, 6}));
    EXPECT_TRUE(flConvertWebRectsToPanekitRects(view.get(), {}).empty());
}

TEST(UXWebViewExtras, VisibleContentFollowsTheScroller) {
    Ref<UXWebView> view = webViewShowing(
        xhtmlChapter("<p id=\"a\">first page words</p><p id=\"b\" style=\"page-break-before: always\">second page</p>",
                     "body { margin: 0 }"));
    // With a page length of 320 and no gap, the second page starts exactly at x 320, the offset
    // scrolled to below.
    paginate(view.get(), 1, 320, 0);
    // Without a second page the scroll below would show no text, and the later checks would fail
    // for the wrong reason.
    ASSERT_GE(view->browserView()->pageCount(), 2u);
    view->scroller()->setContentOffset(GFPoint{320, 0});
    EXPECT_EQ(rectForVisibleContent(view.get()), (GFRect{{320, 0}, {320, 480}}));
    Ref<DOMRange> here = DOMRangeForCurrentPosition(view.get(), GFEdgeInsets{});
    ASSERT_TRUE(here);
    EXPECT_TRUE(here->collapsed());
    // The position is inside the text node, not on its paragraph, and belongs to the paragraph
    // that the page break pushed to the second page.
    EXPECT_EQ(here->startContainer(), documentOf(view.get())->getElementById("b")->firstChild());
    EXPECT_EQ(pageOffsetForPoint(view.get(), rectForVisibleContent(view.get()).origin), 1u);
}

TEST(UXWebViewExtras, FragmentsFindNamedAnchorsAndIdsInDocumentOrder) {
    // "n1" is both an id and a later anchor's name, so the paragraph must win by coming first. The
    // elements are written without spaces between them, as a whitespace text node would shift the
    // childAt index below.
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(
        "<p id=\"n1\">x</p><a name=\"n1\">named later</a><a name=\"only\">y</a><p id=\"q&quot;]\">z</p>"));
    DOMDocument* d = documentOf(view.get());
    EXPECT_EQ(DOMNodeForURLFragment(view.get(), "n1"), d->getElementById("n1"));
    EXPECT_EQ(DOMNodeForURLFragment(view.get(), "only"), d->body()->childAt(2));
    EXPECT_EQ(DOMNodeForURLFragment(view.get(), "q\"]"), d->getElementById("q\"]"));  // never read as a selector
    EXPECT_EQ(DOMNodeForURLFragment(view.get(), "missing"), nullptr);
}

TEST(UXWebViewExtras, RectsOfNodesAndRanges) {
    Ref<DOMScriptedGeometry> geometry = DOMScriptedGeometry::make();
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRect{{0, 0}, {320, 480}});
    // Installed before the load, so the document is measured by the scripted geometry from the
    // start. The empty elements in the markup rely on XML parsing; as HTML they would stay open.
    view->browserView()->setGeometry(geometry);
    view->loadData_MIMEType_textEncodingName_baseURL(OBData::fromString(xhtmlChapter("<p id=\"p\">abc</p><i id=\"e\"/><b id=\"f\"/>")),
                                                     "application/xhtml+xml", "utf-8", OBURL::URLWithString("folians://B/c.xhtml"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && documentOf(view.get()); }));
    DOMDocument* d = documentOf(view.get());
    // An all-zero box means that the node has no rect, while a box without size at a real
    // position, here 5,7, is kept. A plain emptiness test would drop both.
    geometry->setBoundingBox(d->getElementById("e"), GFRect{});
    geometry->setBoundingBox(d->getElementById("f"), GFRect{{5, 7}, {0, 0}});
    EXPECT_TRUE(rectsForDOMNode(view.get(), d->getElementById("e")).empty());
    EXPECT_EQ(rectsForDOMNode(view.get(), d->getElementById("f")), (std::vector<GFRect>{{{5, 7}, {0, 0}}}));
    EXPECT_TRUE(GFRectIsNull(rectForDOMNode(view.get(), d->getElementById("e"))));
    DOMNode* text = d->getElementById("p")->firstChild();
    // Two lines of 10 by 10, one below the other, unite to a rect 20 high.
    geometry->setTextRects(text, {GFRect{{0, 0}, {10, 10}}, GFRect{{0, 10}, {10, 10}}});
    EXPECT_EQ(rectForDOMNode(view.get(), text), (GFRect{{0, 0}, {10, 20}}));

    Ref<DOMRange> caret = d->createRange();
    caret->setStart_offset(text, 1);
    // Collapses to the start, which leaves a caret at offset 1; its rect comes from setCaretRect
    // and not from the selection rects.
    caret->collapse(true);
    geometry->setCaretRect(text, GFRect{{3, 0}, {1, 10}});
    EXPECT_EQ(representativeRectsForDOMRange(view.get(), caret.get()), (std::vector<GFRect>{{{3, 0}, {1, 10}}}));
    Ref<DOMRange> word = d->createRange();
    word->setStart_offset(text, 0);
    word->setEnd_offset(text, 3);
    // The second rect is a sliver 1 wide at the end of the first. It must neither be returned nor
    // widen the first to 31.
    geometry->setSelectionRects({GFRect{{0, 0}, {30, 10}}, GFRect{{30, 0}, {1, 10}}});
    EXPECT_EQ(representativeRectsForDOMRange(view.get(), word.get()), (std::vector<GFRect>{{{0, 0}, {30, 10}}}));
    EXPECT_TRUE(representativeRectsForDOMRange(view.get(), nullptr).empty());
}

TEST(UXWebViewExtras, SelectionAndMedia) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p id=\"p\">two words</p><audio id=\"a\" src=\"a.mp3\"/>"));
    DOMDocument* d = documentOf(view.get());
    EXPECT_FALSE(hasSelection(view.get()));
    Ref<DOMRange> range = d->createRange();
    range->setStart_offset(d->getElementById("p")->firstChild(), 0);
    range->setEnd_offset(d->getElementById("p")->firstChild(), 3);
    setSelectedDOMRange(view.get(), range.get());
    EXPECT_TRUE(hasSelection(view.get()));
    EXPECT_TRUE(hasTextSelected(view.get()));
    EXPECT_EQ(selectedDOMRange(view.get())->text(), "two");
    // Reuses the range as a caret after the first letter. Being inside the word, it must widen to
    // "two" and not to a part of it.
    range->setEnd_offset(d->getElementById("p")->firstChild(), 1);
    range->collapse(false);
    setSelectedDOMRange(view.get(), range.get());
    EXPECT_TRUE(isWebTextSelectionStateCaret(view.get()));
    EXPECT_EQ(wordRangeContainingCaretSelection(view.get())->text(), "two");
    clearSelection(view.get());
    EXPECT_FALSE(hasTextSelected(view.get()));
    // The chapter holds an audio element that was not started, so its mere presence must not count
    // as playing.
    EXPECT_FALSE(isPlayingMedia(view.get()));
    EXPECT_EQ(getPlayingVideoElement(view.get()), nullptr);
    EXPECT_EQ(ancestorScale(view.get()), 1);
    // The id is changed only in the loaded DOM. Finding "p" again after the reload shows that the
    // page was parsed anew from its source; the document is fetched again because d dates from
    // before the reload.
    d->getElementById("p")->setAttribute_value("id", "changed");
    reloadFromOrigin(view.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading(); }));
    EXPECT_TRUE(documentOf(view.get())->getElementById("p"));
}

TEST(UXWebViewExtras, BlackOrWhite) {
    EXPECT_TRUE(blackOrWhiteColor(UXColor::blackColor().get())->isEqual(UXColor::blackColor().get()));
    // Dark grey goes to white, so the choice is not simply the nearer of the two.
    EXPECT_TRUE(blackOrWhiteColor(UXColor::darkGrayColor().get())->isEqual(UXColor::whiteColor().get()));
}

namespace {
using DrawingChoresTest = UXToolkitTest;
WebDocumentView* mainDocumentView(UXWebView* view) {
    return view->browserView()->mainFrame()->frameView()->documentView();
}
}  // namespace

TEST_F(DrawingChoresTest, MemoryWarningsDropOnlyUnseenStoresAndNewFramesRetakeTheDocumentsSize) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p>One page of text.</p>"));
    WebDocumentView* document = mainDocumentView(view.get());
    ASSERT_NE(document, nullptr);
    // The size of the laid-out content, which the document view must return to whenever it retakes
    // its size.
    const GFSize full = view->browserView()->scrollSize();
    // Draws the store first; otherwise the check for dropped contents would pass without anything
    // having been dropped.
    document->layer()->displayIfNeeded();
    ASSERT_NE(document->layer()->contents(), nullptr);
    // Outside a window the store goes and is drawn again when asked.
    didReceiveMemoryWarning(view.get());
    EXPECT_EQ(document->layer()->contents(), nullptr);
    EXPECT_TRUE(document->layer()->needsDisplay());
    document->layer()->displayIfNeeded();
    EXPECT_NE(document->layer()->contents(), nullptr);
    // Outside a window a rotation changes nothing; a new frame and a new screen retake the size.
    document->setFrame(GFRect{{0, 0}, {10, 10}});
    // The document was just given a false size of 10 by 10. It must survive the rotation here and
    // be corrected by the new frame below, which shows which of the two calls resizes.
    orientationDidChange(view.get());
    EXPECT_EQ(document->frame().size.width, 10);
    _notifyInteractiveFeaturesOfNewFrame(view.get());
    EXPECT_EQ(document->frame().size, full);
    document->setFrame(GFRect{{0, 0}, {10, 10}});
    updateWAKWindowScreenSize(view.get());
    EXPECT_EQ(document->frame().size, full);
    // In a window everything is on screen: the store stays; a rotation retakes the size.
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->addSubview(view.get());
    // Makes sure there is a drawn store before the warning, so that its survival means something.
    document->layer()->displayIfNeeded();
    didReceiveMemoryWarning(view.get());
    EXPECT_NE(document->layer()->contents(), nullptr);
    document->setFrame(GFRect{{0, 0}, {10, 10}});
    orientationDidChange(view.get());
    EXPECT_EQ(document->frame().size, full);
    // Both calls must accept a null view.
    didReceiveMemoryWarning(nullptr);
    orientationDidChange(nullptr);
}

// Pieces of one line merge by the page gutter; a range the line boxes give nothing for falls back to its
// selection rects, merged the same way.
TEST(UXWebViewExtras, AdjustedTextRectsMergeByTheGutterAndFallBackToTheSelection) {
    Ref<DOMScriptedGeometry> geometry = DOMScriptedGeometry::make();
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRect{{0, 0}, {320, 480}});
    view->browserView()->setGeometry(geometry);
    view->loadData_MIMEType_textEncodingName_baseURL(OBData::fromString(xhtmlChapter("<p id=\"p\">one two</p><p id=\"q\">none</p>")),
                                                     "application/xhtml+xml", "utf-8", OBURL::URLWithString("folians://B/c.xhtml"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && documentOf(view.get()); }));
    DOMDocument* d = documentOf(view.get());
    DOMNode* text = d->getElementById("p")->firstChild();
    // The line box spans 0–300 and contains every scripted piece, so fitting leaves the pieces as
    // they are and the results depend on merging alone.
    geometry->setLineBoxRects(text, {GFRect{{0, 0}, {300, 10}}});
    Ref<DOMRange> range = d->createRange();
    // The range's boundaries lie on the paragraph, so its text is measured over its whole length.
    range->selectNodeContents(d->getElementById("p"));
    struct Case {
        double gap, apart;
        size_t rects;
    } cases[] = {
        {0, 3, 1},    // no gutter: one line's pieces are one rect
        {20, 3, 1},   // a gutter wider than the gap joins them
        {20, 30, 2},  // pieces farther apart than the gutter stay apart
    };
    // The pieces do not touch in any case, so the first pass of merged leaves them apart and the
    // gutter decides. With 3 between them they span 0–83; with 30 the gap exceeds the gutter of 20
    // and both remain.
    for (const Case& c : cases) {
        // A gap of 0 goes with mode 0, a view without pages.
        paginate(view.get(), c.gap == 0 ? 0 : 1, c.gap == 0 ? 0 : 320, c.gap);
        geometry->setSelectionRects({GFRect{{0, 0}, {40, 10}}, GFRect{{40 + c.apart, 0}, {40, 10}}});
        const std::vector<GFRect> rects = adjustedTextRectsForDOMRange(view.get(), range.get());
        EXPECT_EQ(rects.size(), c.rects) << c.gap << " " << c.apart;
        if (c.rects == 1 && !rects.empty()) {
            EXPECT_EQ(rects[0], (GFRect{{0, 0}, {80 + c.apart, 10}}));
        }
    }
    // No line boxes for the text: the range's own selection rects, merged.
    paginate(view.get(), 0, 0, 0);
    // The pieces at x 5–15 and 18–28 do not touch, but without a gutter one line's pieces join,
    // giving x 5 and width 23.
    geometry->setSelectionRects({GFRect{{5, 20}, {10, 10}}, GFRect{{18, 20}, {10, 10}}});
    Ref<DOMRange> bare = d->createRange();
    bare->selectNodeContents(d->getElementById("q"));
    EXPECT_EQ(adjustedTextRectsForDOMRange(view.get(), bare.get()), (std::vector<GFRect>{{{5, 20}, {23, 10}}}));
    EXPECT_TRUE(adjustedTextRectsForDOMRange(view.get(), nullptr).empty());
}
