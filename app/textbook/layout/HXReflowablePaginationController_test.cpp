#include "HXReflowablePaginationController.h"

#include "app/textbook/layout/HXLayoutTesting.h"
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

using hxlayouttest::paragraphs;

namespace {

// The importer's reading step for these tests: the entry's text becomes a flow body only, on the test font.
bool readFlowBody(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult& result) {
    std::optional<OBData> data = operation->readEntryData();
    if (!data || (data->length() == 6 && std::string(reinterpret_cast<const char*>(data->bytes()), 6) == "broken")) return false;
    RVPObjectContext* context = operation->contentNode()->context();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Body", nullptr, false);
    style->setValue_forProperty(OBValue(8.0), 17);
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context);
    body->setStylesheet(sheet);
    body->setBodyStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context, std::string(reinterpret_cast<const char*>(data->bytes()), data->length()), RVWPStorageKindBody, sheet.get(),
        style.get()));
    result.bodies.emplace_back(HXPresentationType::flowPresentationTypeInContext(context), body);
    return true;
}

// A book's description as the document object gives it, answered by name.
class TDescription : public OBObject {
public:
    static Ref<TDescription> make(std::string assetID) {
        static bool once = (OBRegistry::shared()
                                .def<TDescription, OBObject>("TPaginationBookDescription")
                                .exposed("databaseKey", &TDescription::databaseKey)
                                .exposed("bookVersionString", &TDescription::bookVersionString),
                            true);
        (void)once;
        Ref<TDescription> d = adopt(new TDescription());
        d->assetID = std::move(assetID);
        return d;
    }
    std::string databaseKey() { return assetID; }
    std::string bookVersionString() { return "1.0"; }
    std::string assetID;
};

struct Event {
    std::string node;  // empty for a completion-state change
    double progress;
    bool complete;
};

class TObserver : public OBObject, public HXReflowablePaginationControllerObserver {
public:
    void paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
        OBObject*, HXModelContentNodeReflowablePaginationResults*, HXModelContentNode* node, double progress,
        bool complete) override {
        offMain += !OBThread::isMainThread();
        events.push_back({node->nodeGUID(), progress, complete});
    }
    void paginationController_paginationCompleteStateChangedTo(OBObject*, bool complete) override {
        offMain += !OBThread::isMainThread();
        events.push_back({"", 0, complete});
        if (complete) ++completions;
    }
    std::vector<Event> events;
    int offMain = 0;
    int completions = 0;
};

class TWaiter : public OBObject, public HXReflowablePaginationControllerPaginationCompletionObserver {
public:
    void paginationController_paginatedBody_forPresentationType(OBObject*, HXModelContentNodeBody*, HXPresentationType*) override {
        ++calls;
    }
    std::atomic<int> calls{0};
};

// Three chapters of one content node each, whose entries hold flow text of different lengths.
struct Book {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(context.get());
    Ref<HXPresentationType> target = HXPresentationType::paginatedPresentationTypeInContext_pageSize(context.get(), {200, 100});
    std::vector<Ref<HXModelContentNode>> nodes;
    Ref<TObserver> observer = adopt(new TObserver());

    explicit Book(std::string assetID = "book-1", int broken = -1) {
        GFFont::setUsesTestMetrics(true);
        HXModelContentLoadOperation::setReadingStep(readFlowBody);
        target->setFontSize(4);
        root->setBookDescription(TDescription::make(std::move(assetID)));
        Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        for (int c = 0; c < 3; ++c) {
            Ref<HXModelContainerNode> chapter =
                HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter " + std::to_string(c + 1), true, context.get());
            const std::string entry = "c" + std::to_string(c) + ".xhtml";
            OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/" + entry, OBData::fromString(c == broken ? "broken" : paragraphs(8 + 6 * c)));
            Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
            node->setNodeGUID("node-" + std::to_string(c));
            node->setOrivanePubURL(folder->path());
            node->setOrivanePubRelativePath(entry);
            chapter->addNode(node);
            top->addNode(chapter);
            nodes.push_back(node);
        }
        root->setRootNode(top);
        root->documentDidLoad();
    }
    ~Book() {
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
        GFFont::setUsesTestMetrics(false);
    }
    Ref<HXReflowablePaginationController> controller(bool loadCache = false) {
        return HXReflowablePaginationController::makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
            root.get(), flow.get(), target.get(), loadCache, observer.get());
    }
    static void finish(HXReflowablePaginationController& c) {
        c.loadQueue()->waitUntilAllOperationsAreFinished();
        c.paginationQueue()->waitUntilAllOperationsAreFinished();
    }
    Ref<HXModelContentNodeReflowablePaginationResults> results(HXReflowablePaginationController& c, int node) {
        return obCast<HXModelContentNodeReflowablePaginationResults>(c.paginationResultForContentNode(nodes[size_t(node)].get()));
    }
};

}  // namespace

TEST(HXReflowablePaginationController, PaginatesTheBookInOrderAForegroundRequestFirstAndNumbersItsPages) {
    Book book;
    Ref<HXReflowablePaginationController> c = book.controller();
    c->assignContentNodes();
    c->paginationQueue()->setSuspended(true);
    // The third node loads for a reader: flow only, so it asks for its own pagination at once.
    book.nodes[2]->startLoading();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return book.nodes[2]->loadState() == HXContentNodeLoadStatePaginating; }));
    book.root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
    c->paginate();
    EXPECT_TRUE(c->paginationInProgress());
    c->loadQueue()->waitUntilAllOperationsAreFinished();  // the other two are loaded by the controller, then queued
    c->paginationQueue()->setSuspended(false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return book.observer->completions == 1 && c->paginationQueue()->operationCount() == 0; }));
    OBTestPump::runUntilIdle();

    EXPECT_EQ(book.observer->offMain, 0);
    std::vector<std::string> heard;
    for (const Event& e : book.observer->events)
        if (!e.node.empty()) heard.push_back(e.node);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0], "node-2") << "the foreground request overtakes";
    const auto first = [&](const char* guid) { return std::find(heard.begin(), heard.end(), guid) - heard.begin(); };
    EXPECT_LT(first("node-0"), first("node-1")) << "then book order";
    EXPECT_FALSE(book.observer->events.front().complete) << "in progress first";
    EXPECT_TRUE(book.observer->events.back().complete);
    EXPECT_TRUE(c->paginationComplete());
    EXPECT_FALSE(c->paginationInProgress());
    EXPECT_DOUBLE_EQ(c->paginationProgress(), 1.0);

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
    EXPECT_FALSE(book.results(*c, 1));
    EXPECT_FALSE(c->paginationComplete());
    EXPECT_EQ(c->paginationResults().size(), 3u);
    EXPECT_TRUE(c->presentationTypeMatchesPageSize({200, 100}));
    EXPECT_FALSE(c->presentationTypeMatchesPageSize({200, 101}));

    c->setPresentationType(book.target.get());
    EXPECT_EQ(book.results(*c, 1), before);
    EXPECT_TRUE(c->paginationComplete());
    c->paginate();
    EXPECT_EQ(c->paginationQueue()->operationCount() + c->loadQueue()->operationCount(), 0u) << "nothing left to do";
    c->teardown();
}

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
    EXPECT_TRUE(c->paginateContentNode_paginationCompletionDelegate_priority_isForeground(book.nodes[0].get(), second.get(), 8, true));
    c->paginationQueue()->setSuspended(false);
    Book::finish(*c);
    EXPECT_EQ(book.nodes[0]->loadState(), HXContentNodeLoadStateLoaded);
    EXPECT_EQ(second->calls, 0);
    c->teardown();
}

TEST(HXReflowablePaginationController, ReopeningAdoptsTheCacheFileWithoutLayoutAndDropsBadRecords) {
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
        Ref<HXPresentationType> other = book.target->copyFixingSize();
        other->setFontSize(9);
        Ref<HXModelContentNodeReflowablePaginationResults> huge = HXModelContentNodeReflowablePaginationResults::make();
        huge->setNodeGUID("node-1");
        huge->setPresentationType(other->copyFixingSize());
        huge->setPageCount(HXModelContentNodeReflowablePaginationResults::kMaximumPageCount + 1);
        c->updatePaginationResult_presentationType(huge.get(), other.get());
        c->willClose();
        c->teardown();
    }
    book.observer->events.clear();
    book.observer->completions = 0;
    Ref<HXReflowablePaginationController> again = book.controller(true);
    EXPECT_EQ(again->paginationResults().size(), 3u);
    EXPECT_TRUE(again->paginationComplete());
    again->paginate();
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

TEST(HXReflowablePaginationController, ABookClosedWhileItsNodesPaginateStopsCleanly) {
    for (int round = 0; round < 50; ++round) {
        Book book;
        Ref<HXReflowablePaginationController> c = book.controller();
        c->paginate();
        std::atomic<bool> stop{false};
        std::thread reader([&] {
            while (!stop) (void)c->paginationResultForContentNode(book.nodes[size_t(round % 3)].get());
        });
        if (round % 2) OBTestPump::runUntil([&] { return c->paginationCount() > 0; });
        OBOperationQueue* pagination = c->paginationQueue();
        Ref<OBOperationQueue> heldPagination(pagination), heldLoad(c->loadQueue());
        c->teardown();
        stop = true;
        reader.join();
        heldLoad->waitUntilAllOperationsAreFinished();
        heldPagination->waitUntilAllOperationsAreFinished();
        EXPECT_EQ(c->paginationResultForContentNode(book.nodes[0].get()), nullptr) << round;
        OBTestPump::runUntilIdle();
    }
}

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
