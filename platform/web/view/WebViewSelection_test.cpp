#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXImage.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/editing/WebTextFinder.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"
#include "platform/draw/GFImage.h"
#include "platform/web/view/WebViewTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>

// Counts the selection notices and names their sender.
class TestSelectionWatcher : public OBObject, public WebTextInputDelegate {
public:
    static Ref<TestSelectionWatcher> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TestSelectionWatcher, OBObject>("TestSelectionWatcher")
                .exposed("selectionDidChange:", &TestSelectionWatcher::selectionDidChange);
            return true;
        }();
        (void)once;
        return adopt(new TestSelectionWatcher);
    }
    int notices = 0;
    OBObject* sender = nullptr;
    void selectionDidChange(OBObject* s) override { ++notices, sender = s; }
};

namespace {


}  // namespace

TEST(WebViewSelection, RangesCaretsAndAffinityWithOneNoticeAChange) {
    Ref<UXWebView> ux = loadedTestWebView({200, 100}, "<style>body { margin: 0; font-size: 16px; line-height: 20px }</style><p id='p'>ab cd</p>");
    WebView* view = ux->browserView();
    Ref<TestSelectionWatcher> watcher = TestSelectionWatcher::make();
    view->setTextInputDelegate(watcher.get());
    EXPECT_FALSE(view->selectedDOMRange());
    DOMDocument* doc = view->mainFrame()->DOMDocument();
    DOMNode* text = doc->getElementById("p")->firstChild();
    Ref<DOMRange> caret = DOMRange::make(doc);
    caret->setStart_offset(text, 4);
    caret->setEnd_offset(text, 4);
    view->setSelectedDOMRange_affinity(caret.get(), 0);
    OBTestPump::drain();
    EXPECT_EQ(watcher->notices, 1);
    EXPECT_EQ(watcher->sender, view);
    EXPECT_EQ(view->selectionAffinity(), 0);
    view->select(nullptr);  // the word at the caret
    OBTestPump::drain();
    EXPECT_EQ(watcher->notices, 2);
    Ref<DOMRange> selected = view->selectedDOMRange();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->text(), "cd");
    selected->collapse(true);  // a copy: the selection stays
    EXPECT_EQ(view->selectedDOMRange()->text(), "cd");
    // The selection's rects paint as a highlight under the text: the line's 20 px, the ink's 16.
    WebDocumentView* document = view->mainFrame()->frameView()->documentView();
    const auto rects = document->selectionTextRects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (GFRect{{24, 16}, {16, 20}}));  // p's 16 px margin, then "ab " (24 px)
    Ref<UXImage> shot = ux->snapshotImage(1);
    // (The snapshot scales the screen-scale drawing down: within a unit of rounding.)
    EXPECT_TRUE(shot->gfImage()->pixelAt(30, 17).isNear({191, 223, 255, 255}, 1));  // above the ink: white × highlight
    EXPECT_TRUE(shot->gfImage()->pixelAt(30, 25).isNear({0, 0, 0, 255}, 1));        // the ink stays black
    EXPECT_TRUE(shot->gfImage()->pixelAt(10, 17).isNear({255, 255, 255, 255}, 1));  // outside the selection
    // A range of another document is refused; clearing is a change, clearing again none.
    Ref<DOMDocument> other = DOMDocument::make(OBURL::URLWithString("xtbook://b/other.xhtml"), "application/xhtml+xml", false);
    view->setSelectedDOMRange_affinity(DOMRange::make(other.get()).get(), 1);
    view->clearSelection();
    view->clearSelection();
    OBTestPump::drain();
    EXPECT_EQ(watcher->notices, 3);
    EXPECT_FALSE(view->selectedDOMRange());
}

TEST(WebViewSelection, FindSelectsEachMatchPageByPageWithoutWrapping) {
    // Ten paragraphs on pages of two lines each; "word" once in each, "Word" in the last.
    std::string body;
    for (int i = 0; i < 9; ++i) body += "<p>a word " + std::to_string(i) + "</p>";
    body += "<p>Word end</p>";
    Ref<UXWebView> ux = loadedTestWebView({200, 40}, "<style>body, p { margin: 0; font-size: 16px; line-height: 20px }</style>" + body);
    WebView* view = ux->browserView();
    view->setPagination({1, 200, 0, false, 0});
    EXPECT_EQ(view->markAllMatchesForText("WORD"), 10u);
    EXPECT_EQ(view->pageCount(), 5u);
    // The search walk: from nothing selected, forward, case-insensitive, no wrap.
    view->clearSelection();
    int found = 0;
    double lastPage = 0;
    while (view->searchFor_direction_caseSensitive_wrap("word", true, false, false)) {
        Ref<DOMRange> match = view->selectedDOMRange();
        ASSERT_TRUE(match);
        EXPECT_EQ(match->text() == "word" || match->text() == "Word", true);
        const auto box = view->mainFrame()->DOMDocument()->geometry()->selectionRects(match.get());
        ASSERT_FALSE(box.empty());
        const double page = std::floor(box[0].origin.x / 200);
        EXPECT_EQ(page, std::floor(found / 2.0));  // two matches a page, page after page
        EXPECT_GE(page, lastPage);
        lastPage = page;
        ASSERT_LT(++found, 20);
    }
    EXPECT_EQ(found, 10);
    // The last match stays selected; backwards from it finds the one before.
    EXPECT_EQ(view->selectedDOMRange()->text(), "Word");
    EXPECT_TRUE(view->findString_fromSelection_options("word", view->selectedDOMRange().get(), WebFindBackwards));
    EXPECT_EQ(view->selectedDOMRange()->startContainer()->textContent(), "a word 8");
    EXPECT_FALSE(view->findString_fromSelection_options("absent", nullptr, 0));
    EXPECT_EQ(view->selectedDOMRange()->startContainer()->textContent(), "a word 8");  // unchanged
    EXPECT_TRUE(view->findString_fromSelection_options("WORD", nullptr, WebFindCaseInsensitive | WebFindWholeWord));
}
