/*
 * Drives the background pagination of a small three-node book from loading through layout to
 * numbered pages. The tests steer the timing by suspending the controller's load and pagination
 * queues, by starting a node's load by hand and by pumping posted work until a condition holds.
 * What happened is read back from the controller, from the nodes and from an observer that records
 * events, so the views can be compared. Controllers are torn down inside the test that makes them,
 * and the reopening test relies on the results outliving the first controller in a cache file.
 */
#include "HXReflowablePaginationController.h"

#include "app/textbook/layout/HXPaginationTestBook.h"
#include "app/textbook/layout/HXReflowablePaginationCache.h"
#include "app/textbook/layout/HXReflowablePaginationControllerObserver.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace hxpaginationtest;

// The pagination queue stays suspended until the requests are in it, so the order of the results
// follows from priority and not from thread timing.
TEST(HXReflowablePaginationController, PaginatesTheBookInOrderAForegroundRequestFirstAndNumbersItsPages) {
    Book book;
    Ref<HXReflowablePaginationController> c = book.controller();
    c->assignContentNodes();
    c->paginationQueue()->setSuspended(true);
    // The third node loads for a reader: flow only, so it asks for its own pagination at once.
    book.nodes[2]->startLoading();
    // The node must have reached the paginating state before paginate() runs, otherwise its
    // foreground request might not be there yet to overtake the others.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return book.nodes[2]->loadState() == HXContentNodeLoadStatePaginating; }));
    book.root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
    c->paginate();
    EXPECT_TRUE(c->paginationInProgress());
    c->loadQueue()->waitUntilAllOperationsAreFinished();  // the other two are loaded by the controller, then queued
    c->paginationQueue()->setSuspended(false);
    // The completion can be heard while the last operation is still on its queue, so both are
    // awaited; the idle pump then delivers news that is still posted.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return book.observer->completions == 1 && c->paginationQueue()->operationCount() == 0; }));
    OBTestPump::runUntilIdle();

    EXPECT_EQ(book.observer->offMain, 0);
    std::vector<std::string> heard;
    for (const Event& e : book.observer->events)
        if (!e.node.empty()) heard.push_back(e.node);
    // A node may be reported more than once, hence the lower bound here and the search for first
    // occurrences below.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0], "node-2") << "the foreground request overtakes";
    const auto first = [&](const char* guid) { return std::find(heard.begin(), heard.end(), guid) - heard.begin(); };
    EXPECT_LT(first("node-0"), first("node-1")) << "then book order";
    EXPECT_FALSE(book.observer->events.front().complete) << "in progress first";
    EXPECT_TRUE(book.observer->events.back().complete);
    EXPECT_TRUE(c->paginationComplete());
    EXPECT_FALSE(c->paginationInProgress());
    EXPECT_DOUBLE_EQ(c->paginationProgress(), 1.0);

    // Displayed page numbers start at 1 and firstPageIndex at 0. With page counts of 2, 3 and 2,
    // the nodes would start at pages 1, 3 and 6 and have first indexes 0, 2 and 5.
    uint64_t running = 1;
    for (int n = 0; n < 3; ++n) {
        Ref<HXModelContentNodeReflowablePaginationResults> r = book.results(*c, n);
        ASSERT_TRUE(r) << n;
        EXPECT_GT(r->pageCount(), 1u);
        EXPECT_EQ(r->firstPageIndex(), running - 1) << n;
        EXPECT_EQ(book.nodes[size_t(n)]->displayStartingPageNumberForPresentationType(book.target.get()), int64_t(running));
        EXPECT_EQ(book.nodes[size_t(n)]->pageCountForPresentationType(book.target.get()), r->pageCount());
        running += r->pageCount();
    }
    // The model and the page controller ask by name.
    EXPECT_EQ(obSend<Ref<OBObject>>(c.get(), obSel("paginationResultForContentNode:"), book.nodes[1].get()),
              Ref<OBObject>(book.results(*c, 1)));
    // The waiting node got its paginated body.
    EXPECT_EQ(book.nodes[2]->loadState(), HXContentNodeLoadStateLoaded);
    EXPECT_EQ(book.nodes[2]->nodeBodyForPresentationType(book.target.get())->pageCount(), book.results(*c, 2)->pageCount());
    c->teardown();
}

// Results are stored per presentation type: a new type hides the old ones without discarding them,
// so switching back needs no new layout.
TEST(HXReflowablePaginationController, ATypeChangeKeepsOldResultsAndFindsThemOnReturn) {
    Book book;
    Ref<HXReflowablePaginationController> c = book.controller();
    c->paginate();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return book.observer->completions == 1; }));
    // The last operation may still be leaving its queue when the book is complete.
    c->paginationQueue()->waitUntilAllOperationsAreFinished();
    c->loadQueue()->waitUntilAllOperationsAreFinished();
    Ref<HXModelContentNodeReflowablePaginationResults> before = book.results(*c, 1);
    ASSERT_TRUE(before);

    Ref<HXPresentationType> larger = book.target->copyFixingSize();
    larger->setFontSize(6);
    c->setPresentationType(larger.get());
    // Lookups answer for the current type, which has no results yet, while the three of the former
    // type are still stored.
    EXPECT_FALSE(book.results(*c, 1));
    EXPECT_FALSE(c->paginationComplete());
    EXPECT_EQ(c->paginationResults().size(), 3u);
    // The font change leaves the page size at 200 by 100, and a difference of one unit in height
    // is enough for a mismatch.
    EXPECT_TRUE(c->presentationTypeMatchesPageSize({200, 100}));
    EXPECT_FALSE(c->presentationTypeMatchesPageSize({200, 101}));

    c->setPresentationType(book.target.get());
    EXPECT_EQ(book.results(*c, 1), before);
    EXPECT_TRUE(c->paginationComplete());
    c->paginate();
    EXPECT_EQ(c->paginationQueue()->operationCount() + c->loadQueue()->operationCount(), 0u) << "nothing left to do";
    c->teardown();
}

// With both queues suspended nothing gets laid out, so the state posted by paginate() is what the
// observer could hear, and the type change has to silence it before the pump runs.
TEST(HXReflowablePaginationController, ACompletionStateNewsPostedBeforeATypeChangeIsNotDelivered) {
    Book book;
    Ref<HXReflowablePaginationController> c = book.controller();
    c->paginationQueue()->setSuspended(true);
    c->loadQueue()->setSuspended(true);
    c->paginate();  // posts "not complete" for the first type
    Ref<HXPresentationType> other = book.target->copyFixingSize();
    other->setPageSize({300, 100});
    c->setPresentationType(other.get());
    OBTestPump::runUntilIdle();
    EXPECT_TRUE(book.observer->events.empty());
    c->teardown();
}

TEST(HXReflowablePaginationController, OnlyTheFirstCompletionObserverOfANodeIsServed) {
    Book book;
    Ref<HXReflowablePaginationController> c = book.controller();
    c->assignContentNodes();
    c->paginationQueue()->setSuspended(true);
    book.nodes[0]->startLoading();  // registers the node itself
    ASSERT_TRUE(OBTestPump::runUntil([&] { return book.nodes[0]->loadState() == HXContentNodeLoadStatePaginating; }));
    book.root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
    Ref<TWaiter> second = adopt(new TWaiter());
    // The true result does not promise a call to this delegate: the node registered first and is
    // the one that moves on to the loaded state.
    EXPECT_TRUE(c->paginateContentNode_paginationCompletionDelegate_priority_isForeground(book.nodes[0].get(), second.get(), 8, true));
    c->paginationQueue()->setSuspended(false);
    Book::finish(*c);
    EXPECT_EQ(book.nodes[0]->loadState(), HXContentNodeLoadStateLoaded);
    EXPECT_EQ(second->calls, 0);
    c->teardown();
}

TEST(HXReflowablePaginationController, ReopeningAdoptsTheCacheFileWithoutLayoutAndDropsBadRecords) {
    // Declared before the book and therefore destroyed after it, so the device root is in place
    // for as long as the book exists.
    OBTemporaryDeviceRoot device;
    Book book;
    std::vector<uint64_t> counts;
    {
        Ref<HXReflowablePaginationController> c = book.controller();
        c->paginate();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return book.observer->completions == 1; }));
        for (int n = 0; n < 3; ++n) counts.push_back(book.results(*c, n)->pageCount());
        // A record for a node the book does not have, and one past the page limit: neither comes back.
        Ref<HXModelContentNodeReflowablePaginationResults> copy = HXModelContentNodeReflowablePaginationResults::make();
        copy->setNodeGUID("gone");
        copy->setPresentationType(book.target->copyFixingSize());
        copy->setPageCount(1);
        c->updatePaginationResult(copy.get());
        // The oversized record gets a type of its own, with font size 9, which keeps it apart from
        // the good result of node-1 for the target type.
        Ref<HXPresentationType> other = book.target->copyFixingSize();
        other->setFontSize(9);
        Ref<HXModelContentNodeReflowablePaginationResults> huge = HXModelContentNodeReflowablePaginationResults::make();
        huge->setNodeGUID("node-1");
        huge->setPresentationType(other->copyFixingSize());
        // One above the maximum is the smallest count that has to be refused.
        huge->setPageCount(HXModelContentNodeReflowablePaginationResults::kMaximumPageCount + 1);
        c->updatePaginationResult_presentationType(huge.get(), other.get());
        c->willClose();
        c->teardown();
    }
    // The observer outlives the first controller, so its record is emptied before the second one
    // opens.
    book.observer->events.clear();
    book.observer->completions = 0;
    Ref<HXReflowablePaginationController> again = book.controller(true);
    EXPECT_EQ(again->paginationResults().size(), 3u);
    EXPECT_TRUE(again->paginationComplete());
    again->paginate();
    // Empty queues show that the counts compared below came from the file and not from a new
    // layout.
    EXPECT_EQ(again->paginationQueue()->operationCount() + again->loadQueue()->operationCount(), 0u);
    EXPECT_FALSE(again->paginationInProgress());
    for (int n = 0; n < 3; ++n) EXPECT_EQ(book.results(*again, n)->pageCount(), counts[size_t(n)]);
    again->teardown();

    // Another font size finds nothing in the file.
    Ref<HXPresentationType> larger = book.target->copyFixingSize();
    larger->setFontSize(6);
    Ref<HXReflowablePaginationController> other =
        HXReflowablePaginationController::makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
            book.root.get(), book.flow.get(), larger.get(), true, nullptr);
    EXPECT_FALSE(other->paginationResultForContentNode(book.nodes[0].get()));
    other->teardown();
}

// The rounds vary the moment of teardown: odd rounds wait until a node has been paginated, even
// rounds tear down right after paginate().
TEST(HXReflowablePaginationController, ABookClosedWhileItsNodesPaginateStopsCleanly) {
    for (int round = 0; round < 50; ++round) {
        Book book;
        Ref<HXReflowablePaginationController> c = book.controller();
        c->paginate();
        std::atomic<bool> stop{false};
        // The reader keeps looking up results throughout the teardown, so the lookup has to cope
        // with state being dropped on another thread.
        std::thread reader([&] {
            while (!stop) (void)c->paginationResultForContentNode(book.nodes[size_t(round % 3)].get());
        });
        if (round % 2) OBTestPump::runUntil([&] { return c->paginationCount() > 0; });
        OBOperationQueue* pagination = c->paginationQueue();
        // These references keep both queues alive past the teardown, so the test can still wait
        // for operations that were already running.
        Ref<OBOperationQueue> heldPagination(pagination), heldLoad(c->loadQueue());
        c->teardown();
        // The reader captures the book and the controller by reference, so it has to end before
        // they go out of scope.
        stop = true;
        reader.join();
        heldLoad->waitUntilAllOperationsAreFinished();
        heldPagination->waitUntilAllOperationsAreFinished();
        EXPECT_EQ(c->paginationResultForContentNode(book.nodes[0].get()), nullptr) << round;
        OBTestPump::runUntilIdle();
    }
}

// Node 1 gets no result while the other two do, so progress stops at 2 of 3, the book still counts
// as in progress and no completion is announced.
TEST(HXReflowablePaginationController, ANodeThatFailsToLoadLeavesTheBookIncomplete) {
    Book book("book-1", 1);
    Ref<HXReflowablePaginationController> c = book.controller();
    c->paginate();
    Book::finish(*c);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return c->paginationCount() == 2; }));
    OBTestPump::runUntilIdle();
    EXPECT_FALSE(book.results(*c, 1));
    EXPECT_FALSE(c->paginationComplete());
    EXPECT_TRUE(c->paginationInProgress());
    EXPECT_DOUBLE_EQ(c->paginationProgress(), 2.0 / 3.0);
    EXPECT_EQ(book.observer->completions, 0);
    EXPECT_EQ(book.results(*c, 0)->firstPageIndex(), OBNotFound) << "not numbered before every node has results";
    c->teardown();
}
