/*
 * Runs the pagination operation on small made-up chapters and checks the pages it reports against
 * the results it records. Flow sets up the chapter and makes operations from it, while Heard is
 * the delegate that counts reports and keeps the reported body. A test first adjusts the
 * presentation type or the storage, then makes and starts the operation, because the layout works
 * from what they hold at that time. Apart from the queued half of the cancellation test, start()
 * returns with the work done, so the outcome is read straight after it. The last test also puts
 * widgets and tables into the text and checks which page each of their inner texts is recorded on.
 */
#include "HXReflowableContentPaginationOperation.h"

#include "app/textbook/layout/HXLayoutTesting.h"
#include "app/textbook/layout/HXPaginationTestRecords.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXTableInfo.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetTesting.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using hxlayouttest::Book;
using hxlayouttest::paragraphs;

namespace {

// The count is atomic because the report arrives on the operation's thread, which in the queued
// case is not the test's thread. The body is held by a Ref, so it can still be examined after the
// operation that built it is gone.
struct Heard : OBObject, HXReflowableContentPaginationOperationDelegate {
    std::atomic<int> calls{0};
    Ref<HXModelContentNodeBody> body;
    void contentPaginationOperation_paginatedNodeBody_forPresentationType(HXReflowableContentPaginationOperation*,
                                                                          HXModelContentNodeBody* b,
                                                                          HXPresentationType*) override {
        // Stored before the count goes up, so whoever reads a count of 1 finds the body already in
        // place.
        body = Ref<HXModelContentNodeBody>(b);
        ++calls;
    }
};

// A node whose flow body holds the text, paginated into pages of one box on the test font.
struct Flow {
    // Must stay the first member: the node and the presentation type below are created in its
    // context, and members are initialised in order of declaration.
    Book book;
    Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("Chapter", true, book.context.get());
    Ref<HXPresentationType> target = HXPresentationType::paginatedPresentationTypeInContext(book.context.get());
    Ref<Heard> heard = adopt(new Heard());

    // With the default page the insets leave a body box of 180 by 90 at (10, 5): 200 less 10 on
    // the left and right, 100 less 5 at the top and bottom. The tests that check boxes and column
    // gaps rely on these numbers.
    explicit Flow(const std::string& text, GFSize page = {200, 100}) {
        book.setText(text);
        node->setNodeGUID("node-1");
        target->setPageSize(page);
        target->setContentInsets({5, 10, 5, 10});
    }
    // Null results make the operation lay the text out; given results are used for the pages if
    // they fit the text. The operation does not hold the node or the delegate, so the Flow has to
    // outlive every operation made from it.
    Ref<HXReflowableContentPaginationOperation> operation(HXModelContentNodeReflowablePaginationResults* results = nullptr) {
        return HXReflowableContentPaginationOperation::
            makeWithContentNode_paginationResults_flowModelContentNodeBody_presentationType_documentRoot_isForegroundPagination_delegate(
                node.get(), results, book.body.get(), target.get(), nullptr, false, heard.get());
    }
};

// [start, end) of every page of the body.
std::vector<std::pair<uint64_t, uint64_t>> pageRanges(const HXModelContentNodeBody& body) {
    // The end is exclusive, so on an unbroken run of pages each end equals the next start.
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (const Ref<HXModelPageInfo>& page : body.pages()) out.emplace_back(page->pageStartCharIndex(), page->pageEndCharIndex());
    return out;
}

}  // namespace

TEST(HXReflowableContentPaginationOperation, LaysTheFlowTextIntoPagesOfOneBoxSharingItsStorage) {
    Flow flow(paragraphs(30));
    Ref<HXReflowableContentPaginationOperation> op = flow.operation();
    op->start();
    ASSERT_EQ(flow.heard->calls, 1);
    HXModelContentNodeBody& body = *flow.heard->body;
    // The same storage object, not an equal copy: character indices in the paginated body and the
    // flow body mean the same places.
    EXPECT_EQ(body.bodyStorage().get(), flow.book.storage.get());
    EXPECT_TRUE(flow.book.storage->usesApplicationFontScaling());
    const auto ranges = pageRanges(body);
    ASSERT_GT(ranges.size(), 3u);
    // Walks the pages as a chain: each must start where the one before ended and hold at least one
    // character, and the last must end at the storage's length. A gap, an overlap or lost text at
    // the end breaks one of these checks.
    uint64_t next = 0;
    for (const auto& [start, end] : ranges) {
        EXPECT_EQ(start, next);
        EXPECT_GT(end, start);
        next = end;
    }
    EXPECT_EQ(next, flow.book.storage->length());
    Ref<HXModelContentNodeReflowablePaginationResults> results = op->paginationResults();
    EXPECT_EQ(results->pageCount(), ranges.size());
    EXPECT_EQ(results->pageHints().size(), ranges.size());
    EXPECT_EQ(results->nodeGUID(), "node-1");
    // The size has to match too, since the recorded ranges hold for one page size and would cut
    // the text wrongly on another.
    EXPECT_TRUE(results->presentationType()->isEqualIncludingSize(flow.target.get()));
    EXPECT_TRUE(results->isWellFormed());
    EXPECT_TRUE(results->hintsLieWithinStorageLength(flow.book.storage->length()));
    // Each page: the page size, one body box inside the insets, storage then box in drawing order.
    HXModelPageInfo& first = *body.pages()[0];
    ASSERT_EQ(first.modelBodyInfos().size(), 1u);
    HXModelBodyTextInfo& box = *first.modelBodyInfos()[0];
    // The page of 200 by 100 less the insets of 5 above and below and 10 at each side.
    EXPECT_EQ(box.geometry()->position(), (GFPoint{10, 5}));
    EXPECT_EQ(box.geometry()->size(), (GFSize{180, 90}));
    EXPECT_EQ(first.parent(), flow.node.get());
    EXPECT_EQ(op->pageController(), nullptr);  // torn down at the end
}

// No characters still means one page, so a chapter without text has a page to show and a record
// with a count of 1.
TEST(HXReflowableContentPaginationOperation, AnEmptyStorageYieldsOnePage) {
    Flow flow("");
    Ref<HXReflowableContentPaginationOperation> op = flow.operation();
    op->start();
    ASSERT_EQ(flow.heard->calls, 1);
    EXPECT_EQ(flow.heard->body->pageCount(), 1u);
    EXPECT_EQ(op->paginationResults()->pageCount(), 1u);
}

TEST(HXReflowableContentPaginationOperation, RecordedResultsBuildTheirPagesWithoutLayout) {
    Flow flow(paragraphs(10));
    // Three page lengths, which become the ranges 0 to 40, 40 to 65 and 65 to 95 by adding each
    // length to the end before it. The lengths are uneven on purpose of telling recorded pages
    // from laid out ones.
    Ref<HXModelContentNodeReflowablePaginationResults> results =
        hxpaginationtest::results("node-1", flow.target.get(), {40, 25, 30});
    Ref<HXReflowableContentPaginationOperation> op = flow.operation(results.get());
    op->start();
    ASSERT_EQ(flow.heard->calls, 1);
    EXPECT_EQ(pageRanges(*flow.heard->body), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 40}, {40, 65}, {65, 95}}));
    // An accepted record is handed back as the same object, not rebuilt from the pages.
    EXPECT_EQ(op->paginationResults().get(), results.get());
    EXPECT_EQ(results->pageCount(), 3u);
}

// A record (from a cache file) claiming far more pages than its chapter's text fills is refused before a
// page is built for it: the chapter is laid out instead.
TEST(HXReflowableContentPaginationOperation, RecordedResultsClaimingMorePagesThanTheTextFillsAreRefused) {
    Flow flow("One page.");
    const uint64_t length = flow.book.storage->length();
    // The first page takes the whole text and the others are empty, so every hint lies inside the
    // storage and the record is well formed. That leaves the number of pages as the reason to
    // refuse it.
    std::vector<uint64_t> lengths(HXModelContentNodeReflowablePaginationResults::kMaximumPageCount - 1, 0);
    lengths.front() = length;
    Ref<HXModelContentNodeReflowablePaginationResults> claim = hxpaginationtest::results("node-1", flow.target.get(), lengths);
    ASSERT_TRUE(claim->isWellFormed());
    ASSERT_TRUE(claim->hintsLieWithinStorageLength(length));
    Ref<HXReflowableContentPaginationOperation> op = flow.operation(claim.get());
    op->start();
    ASSERT_EQ(flow.heard->calls, 1);
    // One page covering the whole text shows that the layout ran in place of the claim.
    EXPECT_EQ(pageRanges(*flow.heard->body), (std::vector<std::pair<uint64_t, uint64_t>>{{0, length}}));
    EXPECT_EQ(op->paginationResults()->pageCount(), 1u);
    // The refused record stays available apart from paginationResults(), which by now holds the
    // fresh one.
    EXPECT_EQ(op->refusedPaginationResults().get(), claim.get());
    // The same count within what the text fills is a record like any other.
    EXPECT_TRUE(hxpaginationtest::results("node-1", flow.target.get(), std::vector<uint64_t>(length, 1))->fitsStorageLength(length));
    // The limit is one page per character: a text of 9 characters fits 9 pages but not 10. The
    // hints here are all empty, so their ranges would pass and the count alone decides.
    EXPECT_FALSE(hxpaginationtest::results("node-1", flow.target.get(), std::vector<uint64_t>(length + 1, 0))->fitsStorageLength(length));
    EXPECT_TRUE(hxpaginationtest::results("node-1", flow.target.get(), {0})->fitsStorageLength(0)) << "an empty chapter has one page";
}

TEST(HXReflowableContentPaginationOperation, ATextOfMorePagesIsCutAtTheLimit) {
    // Pages of one line of two words: far more than the limit.
    Flow flow(paragraphs(3000), {100, 19});
    // The constructor's insets would shrink the box to 80 by 9. Without them the text gets the
    // full 100 by 19, and this must be set before the operation runs.
    flow.target->setContentInsets({});
    Ref<HXReflowableContentPaginationOperation> op = flow.operation();
    op->start();
    ASSERT_EQ(flow.heard->calls, 1);
    // The body and the record have to stop at the same page, or a later build from the record
    // would differ from this one.
    EXPECT_EQ(flow.heard->body->pageCount(), HXReflowableContentPaginationOperation::kMaximumPageCount);
    EXPECT_EQ(op->paginationResults()->pageCount(), HXReflowableContentPaginationOperation::kMaximumPageCount);
}

TEST(HXReflowableContentPaginationOperation, ACancelledOperationReportsNothingAndKeepsNoPageController) {
    {  // before it starts
        Flow flow(paragraphs(5));
        Ref<HXReflowableContentPaginationOperation> op = flow.operation();
        op->cancel();
        // A cancelled operation may still be started, and must then finish without building a body
        // or calling the delegate.
        op->start();
        EXPECT_EQ(flow.heard->calls, 0);
        EXPECT_EQ(op->pageController(), nullptr);
        EXPECT_EQ(op->paginatedModelContentNodeBody(), nullptr);
    }
    {  // while it lays out, from another thread
        Flow flow(paragraphs(3000), {100, 19});
        flow.target->setContentInsets({});
        Ref<HXReflowableContentPaginationOperation> op = flow.operation();
        Ref<OBOperationQueue> queue = OBOperationQueue::make();
        // From here the operation runs on the queue's thread. The loop below also ends when the
        // operation finishes, so a run that gets past the layout fails the checks instead of
        // hanging the test.
        queue->addOperation(op.get());
        // The body exists once main has begun; cancelling then lands in the layout of thousands of pages.
        while (!op->paginatedModelContentNodeBody() && !op->isFinished()) std::this_thread::yield();
        op->cancel();
        // Cancelling does not stop the other thread at once. The checks below are valid after the
        // operation has wound up, and the Flow must not go away before that either.
        op->waitUntilFinished();
        EXPECT_EQ(flow.heard->calls, 0);
        EXPECT_EQ(op->pageController(), nullptr);
        EXPECT_EQ(op->paginatedModelContentNodeBody(), nullptr);
    }
}

// A column count of 0 gives one column, the same as 1. The gutter shows up as a gap from two
// columns on, so the gap of the first two cases is not compared.
TEST(HXReflowableContentPaginationOperation, EachBodyBoxTakesThePresentationsColumns) {
    struct Case {
        int64_t columns;
        double gutter;
        uint64_t count;
        double gap;
    } cases[] = {{0, 20, 1, 0}, {1, 20, 1, 0}, {2, 20, 2, 20}, {3, 12, 3, 12}};
    for (const Case& c : cases) {
        // A fresh chapter for each case, so the report count starts from 0 and no column setting
        // carries over.
        Flow flow(paragraphs(3));
        flow.target->setColumnCount(c.columns);
        flow.target->setGutterWidth(c.gutter);
        flow.operation()->start();
        ASSERT_EQ(flow.heard->calls, 1);
        HXModelBodyTextInfo& box = *flow.heard->body->pages()[0]->modelBodyInfos()[0];
        Ref<RVWPColumnStyleMetrics> metrics = RVWPColumnStyleMetrics::makeWithStyle(box.columnStyle());
        EXPECT_EQ(metrics->columnCount(), c.count) << c.columns;
        if (c.count > 1) {
            // 180 is the width of the body box, the page's 200 less the two side insets of 10.
            EXPECT_DOUBLE_EQ(metrics->gapForColumnIndex_bodyWidth(0, 180), c.gap) << c.columns;
        }
        ASSERT_NE(box.exteriorTextWrap(), nullptr);
    }
}

namespace {

// A text box whose storage the flow body knows by the ID.
Ref<RVWPShapeInfo> knownTextBox(Flow& flow, const std::string& id) {
    Ref<RVWPShapeInfo> box = hxwTestTextBox(flow.book.context.get(), id);
    // The ID given here is the key under which the results list the text's page, so an
    // unregistered storage could not be matched by the expected map.
    flow.book.body->setNodeUniqueID_forInfo(id, Ref<OBObject>(box->containedStorage()));
    return box;
}

Ref<RVDGroupInfo> group(RVPObjectContext* context) {
    return RVDGroupInfo::makeWithContext_geometry(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {50, 50}));
}

Ref<RVWPDrawableAttachment> attach(Flow& flow, Ref<OBObject> drawable, uint64_t at) {
    Ref<RVWPDrawableAttachment> attachment =
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(flow.book.context.get(), std::move(drawable), true);
    // The attachment takes up a character of the body text, so everything from this index on moves
    // up by one. An index noted earlier may be out of date after another insertion before it.
    EXPECT_TRUE(flow.book.storage->insertAttachment_atCharIndex(attachment.get(), at));
    return attachment;
}

}  // namespace

// A widget's title and caption and the texts in its nested groups, and every cell of a table, take the page
// their drawable's character stands on, so a place in them finds its page once the chapter is paginated.
TEST(HXReflowableContentPaginationOperation, TextsInsideAnchoredWidgetsAndTablesTakeTheirDrawablesPage) {
    Flow flow(paragraphs(30));
    RVPObjectContext* context = flow.book.context.get();
    // A widget with a caption and a group holding a text and a group with another text.
    Ref<THXWWidgetInfo> widget = THXWWidgetInfo::make(context, {{0, 0}, {50, 50}});
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    adornment->setCaption(knownTextBox(flow, "caption"));
    widget->setAdornmentInfo(adornment);
    // The inner group goes inside the outer one, so its text is found only if the search goes down
    // through nested groups.
    Ref<RVDGroupInfo> outer = group(context), inner = group(context);
    outer->addChildInfo(knownTextBox(flow, "outer-text"));
    inner->addChildInfo(knownTextBox(flow, "inner-text"));
    outer->addChildInfo(inner);
    widget->addChild(outer);
    // A table of two cells; another late in the text.
    auto table = [&](const std::string& prefix) {
        Ref<HXTableInfo> t = HXTableInfo::makeWithContext_geometry_rowHeights_columnWidths(context, RVDInfoGeometry::make(), {20}, {40, 40});
        for (uint16_t column = 0; column < 2; ++column) {
            Ref<RVWPStorage> cell = hxwTestStorage(context, "cell");
            // Each cell has a storage of its own and so its own ID, such as "early-cell-0" and
            // "early-cell-1" for the two columns.
            flow.book.body->setNodeUniqueID_forInfo(prefix + std::to_string(column), Ref<OBObject>(cell));
            t->setCellStorage_atRow_column(cell, 0, column);
        }
        return t;
    };
    const uint64_t length = flow.book.storage->length();
    attach(flow, HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(context, widget), 10);
    attach(flow, table("early-cell-"), 12);
    Ref<RVWPDrawableAttachment> late = attach(flow, table("late-cell-"), length - 5);
    // A widget without texts and an attachment of another kind are passed by.
    attach(flow, HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(context, nullptr), 20);
    // A group attached directly, with no widget around it.
    attach(flow, group(context), 30);
    Ref<HXReflowableContentPaginationOperation> op = flow.operation();
    op->start();
    ASSERT_EQ(flow.heard->calls, 1);
    Ref<HXModelContentNodeReflowablePaginationResults> results = op->paginationResults();
    ASSERT_GT(results->pageCount(), 3u);
    const uint64_t first = results->firstPageIndexIntersectingRange({10, 1});
    // Looked up again because the insertions at 20 and 30 came after this one and moved its
    // character up by two. Character 10 needs no lookup: nothing was inserted before it.
    const uint64_t last = results->firstPageIndexIntersectingRange({flow.book.storage->findCharIndexForAttachment(late.get()), 1});
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, results->pageCount() - 1);
    const std::map<std::string, uint64_t> expected{{"caption", first},      {"outer-text", first},   {"inner-text", first},
                                                   {"early-cell-0", first}, {"early-cell-1", first}, {"late-cell-0", last},
                                                   {"late-cell-1", last}};
    // Compared as a whole map, so an extra entry fails the test as much as a missing one or a
    // wrong page.
    EXPECT_EQ(results->storageUIDToPageIndex(), expected);
    EXPECT_TRUE(results->isWellFormed());
    // A place in the late table's cell (a search hit, a link's target) finds the table's page.
    Ref<HXModelStorageAnchor> inCell =
        HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(flow.node.get(), "late-cell-1", {1, 3});
    // The range counts characters in the cell's own storage. Read as a place in the body text,
    // characters 1 to 3 would fall on page 0, so the last page can come only from the entry for
    // the cell's ID.
    EXPECT_EQ(results->relativePageIndexForStorageAnchor(inCell.get()), last);
}
