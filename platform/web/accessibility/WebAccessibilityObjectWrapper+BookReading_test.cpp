/*
 * Sends the book-reading selectors to a small loaded page and checks the answers. The fixture lays
 * out one paragraph in test metrics, so words, lines and pixels can be counted by hand. The first
 * two tests ask the web view for its page element before they climb containers or select by
 * markers, because that request links the document's wrapper to its view. The last one replaces
 * the page and expects the reader's focus to be dropped.
 */
#include "platform/web/accessibility/WebAccessibilityObjectWrapper+BookReading.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/editing/WebFrameSelection.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// At 8 px a letter a 100 px line holds 12 letters, so "aaaa bbbb" (72 px) fits and a third word
// (14 letters, 112 px) wraps. With 20 px lines, cccc starts at x 0, y 20. The numbers expected in
// the tests rest on this text and style, so change them together.
class WebAccessibilityObjectWrapperBookReading : public UXToolkitTest {
protected:
    void SetUp() override {
        UXToolkitTest::SetUp();
        view = UXWebView::makeWithFrame(GFRectMake(0, 0, 300, 400));
        // Set before the load, so that the page is laid out with these metrics from the start.
        view->browserView()->setUsesTestMetrics(true);
        view->loadHTMLString_baseURL(
            "<html><head><style>body { margin: 0; font-size: 16px; line-height: 20px } p { margin: 0; width: 100px }</style></head>"
            "<body><p id='p'>aaaa bbbb cccc dddd <a id='a' href='x.html'>eeee</a></p><img id='i' src='x.png' alt='A'/></body></html>",
            OBURL::URLWithString("xtbook://b/OPS/w.html"));
        // The load finishes asynchronously; the pump runs until it has ended and the main frame
        // has a document, since reading DOMDocument earlier could give null.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && view->browserView()->mainFrame()->DOMDocument(); }));
        document = view->browserView()->mainFrame()->DOMDocument();
    }
    Ref<UXWebView> view;
    // Held strongly, so the old document outlives its page and its address cannot be reused by the
    // document that replaces it.
    Ref<DOMDocument> document;
};

// Steps word by word from m. Past the last word the marker becomes null and the loop stops, so
// callers must test the result.
Ref<WebAccessibilityTextMarker> after(WebAccessibilityObjectWrapper* w, WebAccessibilityTextMarker* m, int words) {
    Ref<WebAccessibilityTextMarker> at(m);
    for (int i = 0; i < words && at; ++i) at = w->nextMarkerForMarker(at.get());
    return at;
}

}  // namespace

TEST_F(WebAccessibilityObjectWrapperBookReading, TheWebViewListsItsPageWhoseContainersLeadBackToTheView) {
    WebView* browser = view->browserView();
    ASSERT_EQ(obSend<int64_t>(browser, obSel("accessibilityElementCount")), 1);
    // Asking for the element also stores the document view as its container, and the climb below
    // depends on that.
    Ref<OBObject> page = obSend<Ref<OBObject>>(browser, obSel("accessibilityElementAtIndex:"), int64_t(0));
    ASSERT_EQ(page.get(), WebAccessibilityObjectWrapper::wrapperForNode(document.get()).get());
    EXPECT_FALSE(obSend<Ref<OBObject>>(browser, obSel("accessibilityElementAtIndex:"), int64_t(1)));

    // A link's containers: the paragraph, the body, the root, the document, then its views up to the web view.
    Ref<OBObject> at = WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("a"));
    bool reachedView = false, passedDocumentView = false;
    // The limit of 32 steps keeps a container chain that loops from hanging the test.
    for (int depth = 0; at && depth < 32 && !reachedView; ++depth) {
        at = obSend<Ref<OBObject>>(at.get(), obSel("accessibilityContainer"));
        passedDocumentView = passedDocumentView || dynamic_cast<WebDocumentView*>(at.get());
        reachedView = at.get() == view.get();
    }
    // Reaching the web view is not enough: the climb must have passed the document view, the link
    // that frameOf relies on.
    EXPECT_TRUE(passedDocumentView && reachedView);

    WebDocumentView* documentView = browser->mainFrame()->frameView()->documentView();
    EXPECT_EQ(obSend<Ref<OBObject>>(documentView, obSel("_scroller")).get(), view->scroller());
    EXPECT_EQ(obSend<Ref<OBObject>>(documentView, obSel("_focusedOrMainFrame")).get(), browser->mainFrame());
    // The point lies over "aaaa", which spans x 0 to 32 on the first line. A text node is no
    // element, so the paragraph is the hit.
    OBDictionary hit = obSend<OBDictionary>(browser, obSel("elementAtPoint:"), GFPoint{10, 10});
    ASSERT_TRUE(hit.contains("WebElementDOMNode"));
    EXPECT_EQ(hit["WebElementDOMNode"].objectPointer(), document->getElementById("p"));
}

TEST_F(WebAccessibilityObjectWrapperBookReading, MarkersGiveBoundsPositionsDataAndTheSelection) {
    // The request on the next line gives this wrapper its container; the selection by markers
    // further down would return false without one.
    Ref<WebAccessibilityObjectWrapper> page = WebAccessibilityObjectWrapper::wrapperForNode(document.get());
    (void)obSend<Ref<OBObject>>(view->browserView(), obSel("accessibilityElementAtIndex:"), int64_t(0));
    // The start marker stands on aaaa, so two steps lead over bbbb to cccc.
    Ref<WebAccessibilityTextMarker> cccc = after(page.get(), page->startTextMarker().get(), 2);
    Ref<WebAccessibilityTextMarker> dddd = after(page.get(), cccc.get(), 1);
    ASSERT_TRUE(cccc && dddd);
    // "cccc " on the second line of the 100 px paragraph (8 px a letter under the test metrics).
    GFRect bounds = obSend<GFRect>(page.get(), obSel("accessibilityBoundsForTextMarkers:"), std::vector<Ref<OBObject>>{cccc, dddd});
    EXPECT_EQ(bounds.origin.y, 20);
    EXPECT_EQ(bounds.origin.x, 0);
    // The four letters alone measure 32 px; the bound leaves open whether the trailing blank adds
    // its 8 px.
    EXPECT_GT(bounds.size.width, 30);
    EXPECT_TRUE(GFRectIsEmpty(obSend<GFRect>(page.get(), obSel("accessibilityBoundsForTextMarkers:"),
                                             std::vector<Ref<OBObject>>{dddd, cccc}))) << "out of order";
    // Two words of four letters, each with a blank, come before it: 2 times 5 is 10.
    EXPECT_EQ(obSend<int64_t>(page.get(), obSel("positionForTextMarker:"), Ref<OBObject>(cccc)), 10);

    // The data the screen reader keeps names the same marker; zeros and other sizes name none.
    Ref<OBObject> again = obSend<Ref<OBObject>>(obClassNamed("WebAccessibilityTextMarker"),
                                                     obSel("textMarkerWithData:accessibilityObject:"), cccc->data(), Ref<OBObject>(page));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEqual(cccc.get()));
    EXPECT_FALSE(WebAccessibilityTextMarker::makeWithData(OBData(std::vector<uint8_t>(16, 0)), page.get()));
    EXPECT_FALSE(WebAccessibilityTextMarker::makeWithData(OBData::fromString("short"), page.get()));
    // Sixteen bytes is the right length, so this refusal has to come from the node and not from
    // the size.
    uint64_t far[2] = {1u << 20, 0};
    EXPECT_FALSE(WebAccessibilityTextMarker::makeWithData(OBData(far, sizeof far), page.get())) << "no such node";

    // The word context is kept as handed over.
    OBDictionary context = WebAccessibilityWordContext(cccc.get(), {0, 1});
    obSend<void>(page.get(), obSel("_accessibilitySetCurrentWordInPageContext:"), context);
    OBValue kept = obSend<OBValue>(page.get(), obSel("_accessibilityCurrentWordInPageContext"));
    ASSERT_TRUE(kept.isDictionary());
    EXPECT_EQ(kept["startTextMarker"].data().size(), 16u);

    // Selection by markers, then the word around its caret.
    ASSERT_TRUE(obSend<bool>(page.get(), obSel("_accessibilitySetSelectedTextMarkers:"), std::vector<Ref<OBObject>>{cccc, dddd}));
    WebFrame* frame = view->browserView()->mainFrame();
    ASSERT_TRUE(frame->selection().range());
    // The end marker stands before dddd, so the blank after cccc is inside the range.
    EXPECT_EQ(frame->selection().range()->text(), "cccc ");
    Ref<OBObject> word = obSend<Ref<OBObject>>(frame, obSel("wordRangeContainingCaretSelection"));
    ASSERT_TRUE(dynamic_cast<DOMRange*>(word.get()));
    EXPECT_EQ(static_cast<DOMRange*>(word.get())->text(), "cccc");
    // The first word and its blank fill characters 0 to 4, so bbbb is 5 to 8.
    Ref<OBObject> converted = obSend<Ref<OBObject>>(frame, obSel("convertOBRangeToDOMRange:"), OBRange{5, 4});
    ASSERT_TRUE(dynamic_cast<DOMRange*>(converted.get()));
    EXPECT_EQ(static_cast<DOMRange*>(converted.get())->text(), "bbbb");
    std::vector<GFRect> rects = obSend<std::vector<GFRect>>(frame, obSel("_rectsForRange:"), converted);
    ASSERT_FALSE(rects.empty());
    // Five characters of 8 px precede bbbb on its line.
    EXPECT_EQ(rects[0].origin.x, 40);
}

// A page that leaves its frame leaves the screen reader's bookkeeping: a reader on it lets it go.
TEST_F(WebAccessibilityObjectWrapperBookReading, ALeavingPageLeavesTheReader) {
    Ref<OBObject> page = obSend<Ref<OBObject>>(view->browserView(), obSel("accessibilityElementAtIndex:"), int64_t(0));
    ASSERT_TRUE(page);
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::make();
    driver->focus(page.get());
    view->loadHTMLString_baseURL("<html><body><p>next</p></body></html>", OBURL::URLWithString("xtbook://b/OPS/x.html"));
    // Waits for the swap of documents and not for the end of the load, as leaving the frame is
    // what should release the old page.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return view->browserView()->mainFrame()->DOMDocument() != document.get(); }));
    // The test still holds the wrapper and its document, so a null focus shows that the driver let
    // go, not that the object died.
    EXPECT_EQ(driver->focusedElement(), nullptr);
}
