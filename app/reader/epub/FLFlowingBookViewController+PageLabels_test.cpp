#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"
#include "FLEpubReaderTesting.h"
#include "FLTappyScrollView.h"

#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Numbers the book's documents from page 1 on, 10 pages each.
class TNumberingPagination : public OBObject {
public:
    // Ordinal 0 starts on page 1 and ordinal 2 on page 21. A negative ordinal has no number.
    int64_t pageNumberForDocumentOrdinal(int64_t ordinal) { return ordinal >= 0 ? 1 + 10 * ordinal : FLBookViewController::NotFound; }
    static Ref<TNumberingPagination> make() {
        // The class is registered once per process, however often make is called. The reader asks
        // for the number by message name, so the method has to be exposed under that name.
        static bool once = [] {
            OBRegistry::shared()
                .def<TNumberingPagination, OBObject>("TLabelsNumberingPagination")
                .exposed("pageNumberForDocumentOrdinal:", &TNumberingPagination::pageNumberForDocumentOrdinal);
            return true;
        }();
        (void)once;
        return adopt(new TNumberingPagination());
    }
};

class PageLabelsReaderTest : public epubreadertest::ReaderFixture {
protected:
    void TearDown() override {
        defaults->removeObjectForKey(FLPageBookViewControllerShowPhysicalPagesKey);
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }
    static std::vector<std::string> texts(const std::vector<Ref<UXLabel>>& labels) {
        std::vector<std::string> out;
        for (const Ref<UXLabel>& label : labels) out.push_back(label->text());
        return out;
    }
};

// Names come from the book and may contain percent signs. They have to reach the label unchanged,
// both alone and when two are joined into a range.
TEST_F(PageLabelsReaderTest, PrintedPageNamesAreShownAsWrittenNeverAsFormats) {
    epubreadertest::BookShape shape;
    // Two names starting on one page give the range of both.
    shape.pageList = "<li><a href=\"ch1.xhtml#p0\">%@%n</a></li><li><a href=\"ch1.xhtml#p40\">%@</a></li>"
                     "<li><a href=\"ch1.xhtml#p41\">%s%@</a></li>";
    show(writeBook("labels-formats", shape).get());
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    // Chosen with the book already open, so updatePageNumber is called to bring the label up to
    // date.
    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    reader->updatePageNumber();
    EXPECT_EQ(reader->pageCountLabel()->text(), "%@%n");
    for (int64_t page = 1; page < chapter->totalPages(); ++page) {
        // Which page holds both p40 and p41 depends on the layout, so it is searched for. The
        // first page with two names is checked and ends the test.
        if (chapter->pageTitlesForPageOffset(page).size() < 2) continue;
        chapter->setPageOffset(page);
        reader->updatePageNumber();
        EXPECT_EQ(reader->pageCountLabel()->text(), "%@%n-%s%@") << page;
        return;
    }
    // Reached only when no page had two names; without this the test would pass with the range
    // never checked.
    ADD_FAILURE() << "no page with two printed names";
}

// Walks through the whole chapter, refreshing on each page, and notes where every name turns up. A
// name may appear on one page only, in the left margin of that page.
TEST_F(PageLabelsReaderTest, InPagesEachPrintedPageIsNamedInTheMarginOfThePageWhereItStarts) {
    epubreadertest::BookShape shape;
    // The third entry starts where the second does: the map is not placed past it.
    shape.pageList = "<li><a href=\"ch1.xhtml#p3\">iii</a></li><li><a href=\"ch1.xhtml#p60\">iv</a></li>"
                     "<li><a href=\"ch1.xhtml#p60\">iv bis</a></li><li><a href=\"ch1.xhtml#p100\">v</a></li>";
    show(writeBook("labels-paged", shape).get());
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    ASSERT_GT(chapter->totalPages(), 3);
    // In pages the labels have alpha 0 while the controls are hidden, and the alpha is checked
    // below.
    reader->setControlsVisible(true);
    // Not chosen: no labels at all.
    reader->refreshAdornments();
    EXPECT_TRUE(reader->pageLabels().empty());

    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    UXView* container = reader->adornmentContainerViewForContent(chapter);
    ASSERT_EQ(container, reader->navigationController()->pageContainer());
    // Maps each name to the offset of the page that showed it.
    std::map<std::string, int64_t> seen;
    for (int64_t page = 0; page < chapter->totalPages(); ++page) {
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, page).get(), false);
        // The same chapter object must stay in place: the labels are looked up by it, and the
        // loop's bound is its page count.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return content() == chapter && chapter->pageOffset() == page; })) << page;
        reader->refreshAdornments();
        const GFRect pageFrame = chapter->view()->convertRect_toView(chapter->view()->bounds(), container);
        for (const Ref<UXLabel>& label : reader->pageLabelsForContent(chapter)) {
            EXPECT_EQ(seen.count(label->text()), 0u) << label->text() << " named on two pages";
            seen[label->text()] = page;
            EXPECT_EQ(label->superview(), container);
            EXPECT_LE(GFRectGetMaxX(label->frame()), GFRectGetMinX(pageFrame) + 0.5) << "in the left margin";
            EXPECT_EQ(label->textAlignment(), UXTextAlignmentRight);
            // 0.7 is the alpha outside the night theme, where it would be 1.
            EXPECT_FLOAT_EQ(label->alpha(), 0.7f) << "dimmed with the chrome shown";
        }
    }
    // Only iii and iv: iv bis has the same rect as iv, which ends the walk through the map, so v
    // is never reached.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen["iii"], 0);
    EXPECT_GT(seen["iv"], 0);
    // Labels go with their content: turned away from the chapter, the page container keeps none.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(2, 0).get(), false);
    // Waits until the other document is loaded, so that the refresh sees the contents after the
    // move.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return content() && content()->ordinal() == 2 && content()->isContentLoaded(); }));
    reader->refreshAdornments();
    // Chapters share the page container, so a label left behind by the first would still be found
    // here.
    for (const Ref<UXView>& sub : container->subviews()) EXPECT_EQ(dynamic_cast<UXLabel*>(sub.get()), nullptr);
}

// The name is 20000 characters long, and the margin label must keep just the first 64.
TEST_F(PageLabelsReaderTest, AnOverlongPrintedPageNameIsCutInTheMargin) {
    epubreadertest::BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p1\">" + std::string(20000, 'x') + "</a></li>";
    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    show(writeBook("labels-long", shape).get());
    reader->refreshAdornments();
    const std::vector<Ref<UXLabel>> labels = reader->pageLabelsForContent(content());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text(), std::string(64, 'x'));
}

TEST_F(PageLabelsReaderTest, ScrolledChaptersNumberTheirPagesAfterTheFirstBesideTheText) {
    Ref<TNumberingPagination> pagination = TNumberingPagination::make();
    FLFlowingBookViewController::initialize();
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    // Set before the book is shown, so that the reader opens it in the vertical scroll layout.
    defaults->setInteger(FLFlowingBookViewController::LayoutVerticalScroll, FLEpubLayoutKey);
    show(writeBook("labels-scroll", "").get());
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    const int64_t pages = chapter->totalPages();
    // More than two pages give at least two labels, enough to compare their order.
    ASSERT_GT(pages, 2);
    reader->refreshAdornments();
    const std::vector<Ref<UXLabel>> labels = reader->pageLabelsForContent(chapter);
    ASSERT_EQ(int64_t(labels.size()), pages - 1) << "none for the first page";
    std::vector<std::string> expected;
    // The first document starts on page 1, so its labels run from 2 up to the page count.
    for (int64_t i = 2; i <= pages; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(texts(labels), expected);
    // Shown in the chapter's adornment view, each beside its page's start, lower down the later it is.
    GFFloat lastY = -1;
    for (const Ref<UXLabel>& label : labels) {
        // A number that falls outside the scrollable area is in the set but has no superview; its
        // frame is not compared.
        if (!label->superview()) continue;
        EXPECT_EQ(label->superview(), chapter->adornmentScrollView());
        EXPECT_GT(label->frame().origin.y, lastY);
        lastY = label->frame().origin.y;
        EXPECT_FLOAT_EQ(label->alpha(), 0.7f) << "always shown in the scroll layouts";
    }
    // lastY is still -1 if every label was skipped, so this also proves that at least one was
    // shown.
    EXPECT_GT(lastY, 0);
    // Another document numbers on from its own first page.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(2, 0).get(), false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return content() && content()->ordinal() == 2 && content()->isContentLoaded(); }));
    reader->refreshAdornments();
    const std::vector<Ref<UXLabel>> later = reader->pageLabelsForContent(content());
    ASSERT_EQ(int64_t(later.size()), content()->totalPages() - 1);
    // Stops the test before front() is called on an empty list, which a one-page document would
    // give.
    ASSERT_FALSE(later.empty());
    // Ordinal 2 starts on page 1 + 10 * 2 = 21; its first page has no label, so the first number
    // is 22.
    EXPECT_EQ(later.front()->text(), "22");
}

}  // namespace
