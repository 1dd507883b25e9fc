// Highlights and selection on a real chapter: a press and drag makes a stored
// highlight word by word, the overlay draws it once the chapter is laid out,
// overlapping highlights merge with their notes in one save, and a save that
// fails keeps everything for the next try.
#include "FLEPubContentViewController.h"
#include "FLEpubReaderTesting.h"
#include "FLHTMLContentViewControllerDummyAnnotation.h"

#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"

#include <sqlite3.h>

using namespace epubreadertest;

namespace {

class FLHTMLContentViewControllerMarks : public ReaderFixture {
protected:
    FLEPubContentViewController* chapter() { return dynamic_cast<FLEPubContentViewController*>(content()); }
    OBManagedObjectContext* moc() { return chapter()->book()->annotationsManagedObjectContext(); }

    void showBook(const std::string& name) {
        show(writeBook(name, "").get(), {768, 1024});
        ASSERT_NE(chapter(), nullptr);
        // The overlay is made once the chapter's layout is complete.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return chapter()->annotationVisibleRectCache().has_value(); }));
    }

    // Characters [from, to) of the paragraph's text.
    Ref<DOMRange> textRange(const std::string& id, uint64_t from, uint64_t to) {
        DOMElement* p = chapter()->webView()->mainFrameDocument()->getElementById(id);
        Ref<DOMRange> r = chapter()->webView()->mainFrameDocument()->createRange();
        r->setStart_offset(p->firstChild(), from);
        r->setEnd_offset(p->firstChild(), to);
        return r;
    }
    // The middle of the characters in the window.
    GFPoint pointOf(const std::string& id, uint64_t from, uint64_t to) {
        Ref<DOMRange> r = textRange(id, from, to);
        const std::vector<GFRect> rects = adjustedTextRectsForDOMRange(chapter()->webView(), r.get());
        EXPECT_FALSE(rects.empty());
        if (rects.empty()) return {};
        const GFRect w = chapter()->highlightEngineView()->convertRect_toView(
            flConvertWebRectToPanekitRect(chapter()->webView(), rects.front()), nullptr);
        return {GFRectGetMidX(w), GFRectGetMidY(w)};
    }
    // A finger pressed, held, moved in steps and lifted.
    void hold(GFPoint from, GFPoint to) {
        Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
        const size_t f = touch->touchDown(from);
        touch->wait(0.5);
        for (int i = 1; i <= 8; ++i) {
            touch->touchMove(f, {from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
            touch->wait(0.02);
        }
        touch->touchUp(f);
        touch->wait(0.05);
    }
    std::vector<Ref<DXAnnotation>> highlights() {
        std::vector<Ref<DXAnnotation>> out;
        for (const Ref<DXAnnotation>& a : chapter()->fetchedAnnotations())
            if (a->annotationType() == DXAnnotationTypeHighlight && !a->isAnnotationDeleted()) out.push_back(a);
        return out;
    }
    Ref<DXAnnotation> storeHighlight(const std::string& id, uint64_t from, uint64_t to, const std::string& note) {
        Ref<DOMRange> r = textRange(id, from, to);
        Ref<DXAnnotation> a = chapter()->book()->addAnnotation_location_selectedText_representativeText(
            DXAnnotationTypeHighlight, locationForRange_inOrdinal(r.get(), chapter()->ordinal()).get(), r->text(), r->text());
        a->setAnnotationStyle(2);
        a->setAnnotationNote(note);
        EXPECT_TRUE(moc()->save(nullptr));
        return a;
    }
    size_t layersDrawn() {
        size_t n = 0;
        for (const Ref<DXHighlightContainerLayer>& l : chapter()->highlightRenderingController()->highlightLayers())
            n += l->superlayer() ? 1 : 0;
        return n;
    }
};

// "Paragraph 0: the keeper climbed the stair …": "keeper" is [17, 23), "climbed" [24, 31), "stair" [36, 41).

TEST_F(FLHTMLContentViewControllerMarks, ADragHighlightsTheWordsPassedWordByWord) {
    showBook("drag");
    struct Case {
        const char* name;
        std::pair<uint64_t, uint64_t> from, to;
        const char* text;  // none: no highlight
    };
    const Case cases[] = {
        {"forward from the middle of a word", {17, 23}, {36, 41}, "keeper climbed the stair"},
        {"backward to the middle of a word", {36, 41}, {24, 31}, "climbed the stair"},
    };
    for (const Case& k : cases) {
        for (const Ref<DXAnnotation>& a : highlights()) chapter()->book()->deleteAnnotation(a.get());
        ASSERT_TRUE(moc()->save(nullptr));
        hold(pointOf("p3", k.from.first, k.from.second), pointOf("p3", k.to.first, k.to.second));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !highlights().empty(); })) << k.name;
        ASSERT_EQ(highlights().size(), 1u) << k.name;
        EXPECT_EQ(highlights()[0]->annotationSelectedText(), k.text) << k.name;
        EXPECT_FALSE(chapter()->currentlyHighlighting()) << k.name;
        EXPECT_FALSE(moc()->hasChanges()) << k.name;
    }
    // The one drawn in the overlay, and under the point a tap finds it.
    OBTestPump::runFor(0.2);
    ASSERT_EQ(layersDrawn(), 1u);
    const GFPoint inWindow = pointOf("p3", 24, 31);
    EXPECT_EQ(chapter()->annotationUuidIntersectingPoint_inView(chapter()->view()->convertPoint_fromView(inWindow, nullptr), chapter()->view()),
              highlights()[0]->annotationUuid());
}

TEST_F(FLHTMLContentViewControllerMarks, TheDeadZoneKeepsAPressThatComesBackFromMakingAHighlight) {
    showBook("deadzone");
    struct Case {
        double by;
        bool highlights;
    };
    for (const Case k : {Case{10, false}, Case{11, true}}) {
        const GFPoint start = pointOf("p3", 17, 23);
        // A stylus draws at once: straight to the controller, in web-view points.
        UXView* web = chapter()->webView();
        const GFPoint p = web->convertPoint_fromView(start, nullptr);
        chapter()->dragHighlight(UXGestureRecognizerStateBegan, p, true);
        chapter()->dragHighlight(UXGestureRecognizerStateChanged, {p.x + k.by, p.y}, true);
        EXPECT_EQ(chapter()->currentlyHighlighting(), k.highlights) << k.by;
        chapter()->dragHighlight(UXGestureRecognizerStateChanged, p, true);
        EXPECT_FALSE(chapter()->currentlyHighlighting()) << k.by;
        chapter()->dragHighlight(UXGestureRecognizerStateEnded, p, true);
        EXPECT_TRUE(highlights().empty()) << k.by;
        // Never out of the dead zone, the press selects its word; back from a drag it selects nothing.
        Ref<DOMRange> selected = selectedDOMRange(chapter()->webView());
        EXPECT_EQ(selected && !selected->collapsed() ? selected->text() : std::string(), k.highlights ? "" : "keeper") << k.by;
        clearSelection(chapter()->webView());
    }
    // Without the dead zone (a stylus) the press highlights its word at once.
    const GFPoint p = chapter()->webView()->convertPoint_fromView(pointOf("p3", 24, 31), nullptr);
    chapter()->dragHighlight(UXGestureRecognizerStateBegan, p, false);
    chapter()->dragHighlight(UXGestureRecognizerStateChanged, p, false);
    ASSERT_TRUE(chapter()->currentlyHighlighting());
    EXPECT_EQ(chapter()->highlightDummyAnnotation()->dummyLocation()->domRange()->text(), "climbed");
    chapter()->dragHighlight(UXGestureRecognizerStateEnded, p, false);
    ASSERT_EQ(highlights().size(), 1u);
    EXPECT_EQ(highlights()[0]->annotationSelectedText(), "climbed");
}

TEST_F(FLHTMLContentViewControllerMarks, ASelectionOverTwoNotedHighlightsMergesThemInOneSave) {
    showBook("merge");
    Ref<DXAnnotation> older = storeHighlight("p3", 13, 23, "first thought");   // "the keeper"
    OBDate::setNowForTesting(OBDate::now().dateByAddingTimeInterval(5));
    Ref<DXAnnotation> newer = storeHighlight("p3", 32, 41, "second thought");  // "the stair"
    OBDate::setNowForTesting(std::nullopt);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return highlights().size() == 2; }));
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 20, 34).get());
    Ref<DXAnnotation> kept = chapter()->_bookmarkSelectionAndAnnotate_showColorEditor(false, false);
    ASSERT_EQ(kept, newer);
    EXPECT_FALSE(moc()->hasChanges());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return highlights().size() == 1; }));
    EXPECT_EQ(highlights()[0], newer);
    EXPECT_EQ(newer->annotationNote(), "second thought\n\nfirst thought");
    EXPECT_EQ(newer->annotationSelectedText(), "the keeper climbed the stair");
    EXPECT_EQ(newer->annotationStyle(), 2);
    // A selection inside a highlight changes nothing.
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 24, 31).get());
    EXPECT_EQ(chapter()->_bookmarkSelectionAndAnnotate_showColorEditor(false, false), newer);
    EXPECT_EQ(newer->annotationSelectedText(), "the keeper climbed the stair");
    EXPECT_EQ(highlights().size(), 1u);
}

TEST_F(FLHTMLContentViewControllerMarks, AFailedSaveLosesNoNoteAndIsTriedAgain) {
    showBook("locked");
    storeHighlight("p3", 13, 23, "first thought");
    OBDate::setNowForTesting(OBDate::now().dateByAddingTimeInterval(5));
    Ref<DXAnnotation> newer = storeHighlight("p3", 32, 41, "second thought");
    OBDate::setNowForTesting(std::nullopt);
    // Another process holds the store.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((db.root.path() + "/db/annotations.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 20, 34).get());
    chapter()->_bookmarkSelectionAndAnnotate_showColorEditor(false, false);
    EXPECT_TRUE(chapter()->hasUnsavedAnnotations());
    EXPECT_TRUE(moc()->hasChanges());
    EXPECT_EQ(newer->annotationNote(), "second thought\n\nfirst thought");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    chapter()->retryAnnotationSave();
    EXPECT_FALSE(chapter()->hasUnsavedAnnotations());
    EXPECT_FALSE(moc()->hasChanges());
    // Read back from the store itself.
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open((db.root.path() + "/db/annotations.sqlite").c_str(), &check), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "SELECT count(*) FROM \"DXAnnotation\" WHERE \"annotationNote\" = ?", -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(st, 1, "second thought\n\nfirst thought", -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(check);
}

TEST_F(FLHTMLContentViewControllerMarks, TheOverlayDrawsOnlyAfterLayoutAndOnlyThePagesShown) {
    showBook("overlay");
    Ref<DXAnnotation> here = storeHighlight("p3", 13, 23, "");
    // A paragraph on a later page.
    DOMNode* far = DOMNodeForURLFragment(chapter()->webView(), "p60");
    const int64_t farPage = int64_t(chapter()->webView()->pageRangeForDOMNode(far).location);
    ASSERT_GT(farPage, 0);
    Ref<DXAnnotation> later = storeHighlight("p60", 13, 23, "");
    chapter()->prepareContentBasedOverlayCache();
    // The refresh comes a tenth of a second after the layout's drawing stops.
    OBTestPump::runFor(0.2);
    EXPECT_EQ(layersDrawn(), 1u);
    DXHighlightRenderingController* renderer = chapter()->highlightRenderingController();
    EXPECT_NE(renderer->highlightWithData(here->annotationUuid()), nullptr);
    EXPECT_EQ(renderer->highlightWithData(later->annotationUuid()), nullptr);
    // Another page shows the other one.
    chapter()->setPageOffset(farPage);
    OBTestPump::runFor(0.2);
    ASSERT_NE(renderer->highlightWithData(later->annotationUuid()), nullptr);
    EXPECT_EQ(renderer->highlightWithData(here->annotationUuid()), nullptr);
    // Without the overlay (a restyle) nothing is drawn.
    chapter()->invalidateContentBasedOverlayCache();
    chapter()->clearHighlights();
    chapter()->highlightAnnotations({here, later});
    EXPECT_EQ(layersDrawn(), 0u);
    // A synced highlight that names no node of this document gets none.
    const OBArray noPath{OBValue(OBDictionary{{"tagName", OBValue(std::string("P"))}, {"index", OBValue(int64_t(999))}})};
    setLocation(here.get(), FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(0, noPath, 0, noPath, 1).get());
    chapter()->prepareContentBasedOverlayCache();
    chapter()->setPageOffset(0);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(renderer->highlightWithData(here->annotationUuid()), nullptr);
}

TEST_F(FLHTMLContentViewControllerMarks, SelectionViewsAndVerticalAnchors) {
    showBook("views");
    // Two lines' rects of 19 points get thinner margins than one.
    const std::vector<Ref<UXView>> views = chapter()->_highlightRects_withHighlightType_owner(
        {GFRectMake(10, 10, 100, 19), GFRectMake(10, 40, 100, 19)}, 1, nullptr);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(chapter()->highlightViews().size(), 2u);
    chapter()->clearSelection();
    EXPECT_TRUE(chapter()->highlightViews().empty());
    EXPECT_FALSE(chapter()->locationIsVertical(FLAnchorLocation::makeWithOrdinal_anchor(0, "p3").get()));
    EXPECT_FALSE(chapter()->locationIsVertical(FLAnchorLocation::makeWithOrdinal_anchor(0, "").get()));
    // The search hit's view is owned by the location and gives the menu its target.
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 17, 23).get());
    Ref<FLHTMLContentViewControllerDummyAnnotation> dummy = chapter()->dummyAnnotationForSelection();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->annotationSelectedText(), "keeper");
    EXPECT_EQ(dummy->annotationUuid(), "FLHTMLContentViewControllerDummyAnnotationUUID");
    EXPECT_FALSE(dummy->cfi().empty());
}

}  // namespace

namespace {

TEST_F(FLHTMLContentViewControllerMarks, NotesGetStickiesInTheMarginInTheStickyOrder) {
    showBook("stickies");
    storeHighlight("p3", 13, 23, "");
    storeHighlight("p3", 32, 41, "about the stair");
    storeHighlight("p4", 13, 23, "about the keeper");
    // A note far from the page shown gets none in pages.
    storeHighlight("p80", 13, 23, "out of sight");
    OBTestPump::runFor(0.2);
    const std::vector<Ref<UXButton>> stickies = reader->stickiesForContent(chapter());
    ASSERT_EQ(stickies.size(), 2u);
    for (const Ref<UXButton>& s : stickies) {
        EXPECT_EQ(s->frame().size.width, 44);
        EXPECT_EQ(s->superview(), reader->adornmentContainerViewForContent(chapter()));
    }
    // In the margin beside the text (on a phone, the right one), the earlier line first.
    const GFRect web = chapter()->webView()->convertRect_toView(chapter()->webView()->bounds(), stickies[0]->superview());
    EXPECT_EQ(stickies[0]->frame().origin.x, GFRectGetMaxX(web) - 11);
    EXPECT_LT(stickies[0]->frame().origin.y, stickies[1]->frame().origin.y);
    // A note written later adds one.
    highlights()[0]->setAnnotationNote("now noted");
    ASSERT_TRUE(moc()->save(nullptr));
    OBTestPump::runFor(0.2);
    EXPECT_EQ(reader->stickiesForContent(chapter()).size(), 3u);
    reader->removeNoteStickies();
    EXPECT_TRUE(reader->stickiesForContent(chapter()).empty());
    EXPECT_EQ(stickies[0]->superview(), nullptr);
}

}  // namespace
