/*
 * Checks how a content node loads, paginates, cancels, fails and flushes its bodies. Book supplies
 * a package on disk, a context with a document root and a reading step that replaces the
 * importer's, so a load runs through the root's operation queue and ends in readTestBodies.
 * TPaginator stands in for background pagination and hands its result to the delegate it was
 * given. Tests suspend one of these queues to hold a node in an intermediate state, and must
 * resume it before they wait for the node. Page counts tell the bodies apart: 1 for flow, 3 for
 * paginated as read, 5 from the paginator.
 */
#include "HXModelContentNode.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUFlushingManager.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

// The importer's reading step as a test gives it: the entry's text becomes the
// body text; "broken" does not read; "flow only" gives only a flow body.
bool readTestBodies(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm,
                    HXContentLoadResult& result) {
    auto data = operation->readEntryData();
    // An entry that gives no data fails the load in the same way as the text "broken".
    if (!data) return false;
    const std::string text(reinterpret_cast<const char*>(data->bytes()), data->length());
    if (text == "broken") return false;
    // Leaves the reading step by an exception instead of a false result, so the failure test can
    // check that the load operation catches it.
    if (text == "throws") throw std::runtime_error("a reader of the test gave up");
    RVPObjectContext* context = operation->contentNode()->context();
    auto makeBody = [&](size_t pages) {
        auto body = HXModelContentNodeBody::makeWithContext(context);
        body->setBodyStorage(
            HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, text, RVWPStorageKindBody, nullptr));
        for (size_t i = 0; i < pages; ++i) body->addPageInfo(HXModelPageInfo::makeWithContext(context));
        return body;
    };
    // The flow body is given for each text that reads; leaving out the paginated one is what makes
    // a node need its pagination controller.
    result.bodies.emplace_back(HXPresentationType::flowPresentationTypeInContext(context), makeBody(1));
    if (text != "flow only")
        result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), makeBody(3));
    // The anchor is made without a node on purpose: the load has to bind it to the node being
    // read, which the first test checks through contentNode().
    auto anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, "s1", {7, 0});
    result.anchors.set(std::string(HXStorageAnchorsForAnchorIDKey), OBValue(OBDictionary{{"a1", OBValue(anchor)}}));
    return true;
}

// The background pagination as a test gives it: queues one operation per
// request on its own worker, held back until the test lets it run.
class TPaginator : public OBObject {
public:
    static Ref<TPaginator> make() {
        // The static's initializer registers the class once per process, however many tests make a
        // paginator.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPaginator, OBObject>("TPaginator")
                .exposed("paginateContentNode:paginationCompletionDelegate:priority:isForeground:",
                         &TPaginator::paginate);
            return true;
        }();
        (void)once;
        auto p = adopt(new TPaginator());
        p->queue = OBOperationQueue::make();
        // Starts suspended, so a request stays pending and the Paginating state can be observed; a
        // test that wants pagination to run has to resume the queue itself.
        p->queue->setSuspended(true);
        return p;
    }
    Ref<OBObject> paginate(HXModelContentNode* node, OBObject* delegate, int64_t priority, bool foreground) {
        requests++;
        lastPriority = priority;
        lastForeground = foreground;
        // The queued block keeps the node alive until it has run, but holds the delegate and the
        // paginator weakly, so a waiting request does not prolong their lives.
        Ref<HXModelContentNode> held(node);
        Weak<OBObject> weakDelegate(delegate);
        Weak<TPaginator> self(this);
        auto op = OBBlockOperation::blockOperationWithBlock([held, weakDelegate, self] {
            auto body = HXModelContentNodeBody::makeWithContext(held->context());
            for (int i = 0; i < 5; ++i) body->addPageInfo(HXModelPageInfo::makeWithContext(held->context()));
            auto type = HXPresentationType::paginatedPresentationTypeInContext(held->context());
            // If the delegate has gone by the time the block runs, the new body is simply dropped.
            if (Ref<OBObject> d = weakDelegate.lock())
                dynamic_cast<HXReflowablePaginationControllerPaginationCompletionObserver*>(d.get())
                    ->paginationController_paginatedBody_forPresentationType(self.lock().get(), body.get(), type.get());
        });
        queue->addOperation(op.get());
        return op;
    }
    Ref<OBOperationQueue> queue;
    std::atomic<int> requests{0};
    int64_t lastPriority = 0;
    bool lastForeground = false;
};

void writeFile(const std::string& path, const std::string& text) {
    OBFileManager::defaultManager()->createFileAtPath(path, OBData::fromString(text));
}

// The fixture of nearly all tests here. Member order matters: the root is built from the context,
// so the context is declared first, and the folder, declared before both, is removed last. The
// reading step is set through a static function and shared by all loads, so two Books must not be
// alive at once.
struct Book {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string package() const { return folder->path() + "/book"; }

    Book() {
        HXModelContentLoadOperation::setReadingStep(readTestBodies);
        OBFileManager::defaultManager()->createDirectoryAtPath(package(), true);
    }
    ~Book() {
        // Waits for the queue before the reading step is taken away, because an operation still
        // running could otherwise find no step to call.
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
    }
    // Without a package path the entry is written into the book's folder. With one, nothing is
    // written and text is ignored, which serves both the zip case and the missing file case.
    Ref<HXModelContentNode> node(const std::string& entry, const std::string& text, std::string packagePath = {}) {
        if (packagePath.empty()) {
            packagePath = package();
            writeFile(packagePath + "/" + entry, text);
        }
        auto n = HXModelContentNode::makeWithTitle_includeInTOC_context("Chapter", true, context.get());
        n->setOrivanePubURL(packagePath);
        n->setOrivanePubRelativePath(entry);
        return n;
    }
    std::string zipWith(const std::string& entry, const std::string& text) {
        const std::string path = folder->path() + "/book.zip";
        auto zip = SFUZipOutputStream::makeWithPath(path);
        zip->beginEntryWithName_isCompressed_uncompressedSize(entry, true, text.size());
        zip->writeBuffer_size(text.data(), text.size());
        // Closed before the path is returned, so that a reader opens a finished archive.
        zip->close();
        return path;
    }
    Ref<HXPresentationType> paginated() { return HXPresentationType::paginatedPresentationTypeInContext(context.get()); }
    Ref<HXPresentationType> flow() { return HXPresentationType::flowPresentationTypeInContext(context.get()); }
};

}  // namespace

TEST(HXModelContentNode, LoadsFromFolderAndZipPackagesOnTheMainThread) {
    Book book;
    const std::string zip = book.zipWith("OPS/ch2.xhtml", "from the zip");
    struct Case { Ref<HXModelContentNode> node; std::string text; };
    // The same checks run for a plain folder and for an archive; the entry in the zip also lies in
    // a subfolder.
    const Case cases[] = {{book.node("ch1.xhtml", "from the folder"), "from the folder"},
                          {book.node("OPS/ch2.xhtml", "", zip), "from the zip"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(c.node->hasCachedVersion());
        EXPECT_EQ(c.node->loadState(), HXContentNodeLoadStateNotLoaded);
        auto body = c.node->bodyForReadingForPresentationType(book.paginated().get());  // blocks until loaded
        ASSERT_TRUE(body);
        EXPECT_EQ(c.node->loadState(), HXContentNodeLoadStateLoaded);
        EXPECT_EQ(body->bodyStorage()->string(), c.text);
        EXPECT_EQ(c.node->pageCountForPresentationType(book.paginated().get()), 3u);
        EXPECT_EQ(c.node->pageCountForPresentationType(book.flow().get()), 1u);
        // Page 1 is the middle one of three. Its parent is the node, not the body, and its index
        // counts from 0 within that node.
        EXPECT_EQ(body->pages()[1]->parent(), c.node.get());
        EXPECT_EQ(body->pages()[1]->relativePageIndexInParent(), 1u);
        auto anchor = c.node->storageAnchorForAnchorId("a1");
        ASSERT_TRUE(anchor);
        // The reading step gave the anchor a null node, so this link can only have been set by the
        // load.
        EXPECT_EQ(anchor->contentNode(), c.node);
        EXPECT_EQ(anchor->range().location, 7u);
    }
    EXPECT_FALSE(book.root->isCorrupt());
}

TEST(HXModelContentNode, StartingTwiceQueuesOneLoad) {
    Book book;
    auto node = book.node("ch1.xhtml", "text");
    // With the queue suspended the first load cannot finish before the second call, so a count of
    // 1 shows that a node already loading adds no operation.
    book.root->contentLoadOperationQueue()->setSuspended(true);
    node->startLoading();
    node->startLoading();
    EXPECT_EQ(book.root->contentLoadOperationQueue()->operationCount(), 1u);
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateLoading);
    // Has to come before the wait, which would otherwise wait for an operation that cannot start.
    book.root->contentLoadOperationQueue()->setSuspended(false);
    node->waitUntilFinishedLoading();
    EXPECT_TRUE(node->isLoaded());
}

TEST(HXModelContentNode, FlowOnlyLoadWaitsForPaginationFromAnotherThreadWithExactHolds) {
    Book book;
    auto paginator = TPaginator::make();
    auto node = book.node("ch1.xhtml", "flow only");
    node->setReflowablePaginationController(paginator.get());
    // No body exists yet, so the node must remember this hold and give it to each body when it
    // arrives: the flow body at the load, the paginated one later.
    node->retainBodies();  // a hold placed before the load
    node->startLoading();
    node->waitUntilFinishedLoading();
    // This wait covers the load only. The text gave just a flow body, so the node has asked for
    // pagination and stays in Paginating while the paginator's queue is suspended.
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStatePaginating);
    EXPECT_EQ(paginator->requests.load(), 1);
    EXPECT_EQ(paginator->lastPriority, 8);
    EXPECT_TRUE(paginator->lastForeground);
    auto flowBody = node->nodeBodyForPresentationType(book.flow().get());
    ASSERT_TRUE(flowBody);
    EXPECT_TRUE(flowBody->isOwned());
    // The lookup answers with nothing while pagination is pending; it does not wait.
    EXPECT_FALSE(node->nodeBodyForPresentationType(book.paginated().get()));

    paginator->queue->setSuspended(false);
    node->waitUntilFinishedLoadingAndPaginating();
    EXPECT_TRUE(node->isLoaded());
    auto paginatedBody = node->nodeBodyForPresentationType(book.paginated().get());
    ASSERT_TRUE(paginatedBody);
    EXPECT_EQ(node->pageCountForPresentationType(book.paginated().get()), 5u);
    EXPECT_TRUE(paginatedBody->isOwned());
    // One hold from before the load and one here make two, and the two releases bring each body
    // back to zero. A body that missed the early hold would be released once too often, and one
    // that got it twice would still be owned.
    node->retainBodies();
    node->releaseBodies();
    node->releaseBodies();  // every body carried exactly the holds placed: none is left owned, none over-released
    EXPECT_FALSE(flowBody->isOwned());
    EXPECT_FALSE(paginatedBody->isOwned());
}

TEST(HXModelContentNode, PaginationInvalidatedAndCancelledIsAskedForAgain) {
    Book book;
    auto paginator = TPaginator::make();
    paginator->queue->setSuspended(false);
    auto node = book.node("ch1.xhtml", "text");
    node->setReflowablePaginationController(paginator.get());
    // This text gives both bodies, so the load finishes without asking the paginator; the count of
    // 2 at the end relies on that.
    node->willRead();
    ASSERT_TRUE(node->isLoaded());
    node->invalidatePresentationType(book.paginated().get());
    // The three pages that were read no longer count once the type is invalidated, and the answer
    // is OBNotFound instead of an old number or 0.
    EXPECT_EQ(node->pageCountForPresentationType(book.paginated().get()), OBNotFound);
    EXPECT_TRUE(node->paginatedBodyStale());
    paginator->queue->setSuspended(true);
    // The node is already loaded, but its stale paginated body makes this call ask for pagination
    // again. That is request 1, and it stays in the suspended queue.
    node->startLoading();
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStatePaginating);
    node->cancelLoading();  // the body stays stale, so the next read paginates again
    EXPECT_TRUE(node->paginatedBodyStale());
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateLoaded) << "nothing is left waiting for a cancelled pagination";
    paginator->queue->setSuspended(false);
    node->willRead();
    EXPECT_TRUE(node->isLoaded());
    // One request was cancelled and one completed. The page count of 5 shows that the paginator's
    // body has replaced the three pages first read.
    EXPECT_EQ(paginator->requests.load(), 2);
    EXPECT_EQ(node->pageCountForPresentationType(book.paginated().get()), 5u);

    OBAssertionCapture capture;
    // Invalidating the flow type is refused with one assertion report.
    node->invalidatePresentationType(book.flow().get());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "Code for unloading the flow presentation type is not done.");
}

TEST(HXModelContentNode, CancelReturnsToNotLoadedAndAWaiterReturns) {
    Book book;
    auto node = book.node("ch1.xhtml", "text");
    book.root->contentLoadOperationQueue()->setSuspended(true);
    node->startLoading();
    std::thread waiter([&] { node->waitUntilFinishedLoading(); });
    // Waits until the other thread is really waiting, which the node shows by its own state;
    // cancelling earlier would not test the release of a waiter.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return node->loadState() == HXContentNodeLoadStateLoadingWithWaiter; }));
    node->cancelLoading();
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateNotLoaded);
    // The queue runs again before the join, so the cancelled operation gets its chance to run and
    // must still leave the node not loaded and without anchor tables.
    book.root->contentLoadOperationQueue()->setSuspended(false);
    waiter.join();
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateNotLoaded);
    EXPECT_FALSE(node->hasAnchorTables());
    // Cancelling is not a failure: the next read starts a new load and succeeds.
    node->willRead();
    EXPECT_TRUE(node->isLoaded());
}

TEST(HXModelContentNode, FailedLoadMarksTheRootCorruptAndCallsTheErrorBlock) {
    struct Case { const char* text; bool missing; };
    // Three ways to fail: the reading step returns false, it throws, or the entry does not exist.
    // Each round has its own Book, so a root marked corrupt does not carry over to the next.
    for (const Case& c : {Case{"broken", false}, Case{"throws", false}, Case{"", true}}) {
        Book book;
        OBAssertionCapture capture;
        auto node = c.missing ? book.node("gone.xhtml", "", book.package()) : book.node("ch1.xhtml", c.text);
        int finished = 0, failed = 0;
        if (!c.missing) {
            // Held back so that the blocks are registered while the node is still loading; they
            // are then kept and run when the load ends.
            book.root->contentLoadOperationQueue()->setSuspended(true);
            node->startLoading();
            node->performWhenFinishedLoading_onError([&] { ++finished; }, [&] { ++failed; });
            book.root->contentLoadOperationQueue()->setSuspended(false);
        } else {
            node->startLoading();  // no load operation can be made: failed at once
        }
        node->waitUntilFinishedLoading();
        EXPECT_EQ(node->loadState(), HXContentNodeLoadStateFailed) << c.text;
        // The exception's text is reported only in the round that throws; the other two fail
        // without that message.
        EXPECT_EQ(capture.contains("Exception raised during content load. a reader of the test gave up"),
                  std::string(c.text) == "throws");
        EXPECT_TRUE(book.root->isCorrupt());
        // The error block does not have to have run when the wait returns, so the pump runs until
        // it has. The missing file round registered no block and passes at once.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return c.missing || failed == 1; }));
        node->performWhenFinishedLoading_onError([&] { ++finished; }, [&] { ++failed; });
        // On a node that has already failed the error block runs inside the call. That makes 2
        // with the earlier one, or 1 in the round where none was registered before.
        EXPECT_EQ(failed, c.missing ? 1 : 2);
        EXPECT_EQ(finished, 0);
        // Asking for a body after a failure gives none and does not block.
        EXPECT_FALSE(node->bodyForReadingForPresentationType(book.paginated().get()));
    }
}

TEST(HXModelContentNode, CompletionKeptWhileNotLoadedRunsOnceLoaded) {
    Book book;
    auto node = book.node("ch1.xhtml", "text");
    int finished = 0;
    {
        // The capture ends with this scope, so it covers only the call made too early and not the
        // load that follows.
        OBAssertionCapture capture;
        node->performWhenFinishedLoading_onError([&] { ++finished; }, {});
        EXPECT_EQ(capture.reports().size(), 1u);  // "should be loading before this is called", and kept
    }
    node->willRead();
    // The kept block is delivered through the pump, not necessarily inside willRead, whereas the
    // call below on a loaded node runs its block before returning.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return finished == 1; }));
    node->performWhenFinishedLoading_onError([&] { ++finished; }, {});
    EXPECT_EQ(finished, 2);  // at once when Loaded
}

TEST(HXModelContentNode, FlushDropsBodiesAndTheNextReadLoadsAgain) {
    Book book;
    auto node = book.node("ch1.xhtml", "text");
    auto first = node->bodyForReadingForPresentationType(book.paginated().get());
    ASSERT_TRUE(first);
    node->retainBodies();
    // Flushed twice because one flush may only end the current period of use; it is the second
    // that would drop a body nobody holds.
    RVUFlushingManager::sharedManager()->flush();
    RVUFlushingManager::sharedManager()->flush();
    EXPECT_EQ(first->pageCount(), 3u) << "a held body is never flushed";
    node->releaseBodies();
    RVUFlushingManager::sharedManager()->flush();  // the owner's last use still counts for this period
    RVUFlushingManager::sharedManager()->flush();
    EXPECT_EQ(first->pageCount(), 0u);
    EXPECT_FALSE(first->hasFlushableContent());
    // Emptying the body does not change the node's state, so Loaded alone does not mean that the
    // content is in memory.
    EXPECT_TRUE(node->isLoaded());  // until the next use drops the bodies
    auto second = node->bodyForReadingForPresentationType(book.paginated().get());
    ASSERT_TRUE(second);
    // Keeping first alive makes this comparison sound: its address cannot be reused, so a
    // different pointer means a new body and not the old one filled again.
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->pageCount(), 3u);
    EXPECT_EQ(second->bodyStorage()->string(), "text");
}

TEST(HXModelContentNode, ThreadedReadsFlushesAndCancelsEnd) {
    Book book;
    std::vector<Ref<HXModelContentNode>> nodes;
    for (int i = 0; i < 4; ++i) nodes.push_back(book.node("ch" + std::to_string(i) + ".xhtml", "text " + std::to_string(i)));
    std::atomic<int> reads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Seeded with the thread's number, so each thread repeats the same sequence of choices
            // on every run, although the interleaving between threads differs.
            std::mt19937 random{unsigned(t)};
            for (int i = 0; i < 150; ++i) {
                auto& node = nodes[random() % nodes.size()];
                switch (random() % 4) {
                    // Of four equally likely draws one cancels, one flushes and two read, over 4
                    // threads with 150 steps each, all sharing the same four nodes.
                    case 0: node->cancelLoading(); break;
                    case 1: RVUFlushingManager::sharedManager()->flush(); break;
                    default:
                        // Having no body is accepted, since another thread may cancel the load
                        // being waited for. Having no storage is accepted too, since a flush may
                        // empty the body after it was returned.
                        if (auto body = node->bodyForReadingForPresentationType(book.paginated().get())) {
                            if (auto storage = body->bodyStorage()) {
                                EXPECT_EQ(storage->string().rfind("text ", 0), 0u);
                            }
                            ++reads;
                        }
                }
            }
        });
    for (auto& t : threads) t.join();
    for (auto& node : nodes) {
        // After the threads have ended, each node must still be able to load, so no mix of cancels
        // and flushes may leave one stuck.
        node->willRead();
        EXPECT_TRUE(node->isLoaded());
    }
    EXPECT_GT(reads.load(), 0);
}

TEST(HXModelContentNode, ValidationTableRowsAreRegisteredWithTheirEncodings) {
    struct Row { const char* selector; const char* result; };
    // In Objective-C type encodings "Q" is an unsigned 64-bit integer and "@" an object; the table
    // pins the return type registered for each selector.
    const Row rows[] = {{"relativePageIndexForInfo:forPresentationType:", "Q"}, {"bodyStorageForPresentationType:", "@"},
                        {"nodeUniqueIDForInfo:", "@"}, {"infoForNodeUniqueID:forPresentationType:", "@"}};
    OBClass* cls = obClassNamed("HXModelContentNode");
    ASSERT_TRUE(cls);
    for (const auto& row : rows) {
        const OBMethod* method = cls->lookupMethod(obSel(row.selector));
        ASSERT_TRUE(method) << row.selector;
        EXPECT_EQ(method->returnEncoding(), row.result) << row.selector;
    }

    Book book;
    auto node = book.node("ch1.xhtml", "read through the gate");
    // Nothing has loaded the node before this call, so asking for the storage has to bring the
    // load about.
    EXPECT_EQ(node->bodyStorageForPresentationType(book.paginated().get())->string(), "read through the gate");
    auto body = node->nodeBodyForPresentationType(book.flow().get());
    auto info = RVDInfo::makeWithContext_geometry(book.context.get(), nullptr);
    // The id is recorded in the flow body only. Looking up by info finds it there, while looking
    // up by id without a type asks the paginated body and finds nothing.
    body->setNodeUniqueID_forInfo("fig-2", info);
    EXPECT_EQ(node->nodeUniqueIDForInfo(info.get()), "fig-2");
    EXPECT_EQ(node->infoForNodeUniqueID_forPresentationType("fig-2", book.flow().get()), Ref<OBObject>(info));
    EXPECT_FALSE(node->infoForNodeUniqueID("fig-2"));  // the paginated body does not have it
}

TEST(HXModelContentNode, ANodeReadBeforeItIsInADocumentLoadsOnceItIs) {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    // Book is not used because it makes its root at once; this test therefore sets the reading
    // step itself and clears it at the end.
    HXModelContentLoadOperation::setReadingStep(readTestBodies);
    writeFile(folder->path() + "/ch1.xhtml", "early");
    // The importer makes nodes before their document root.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Chapter", true, context.get());
    node->setOrivanePubURL(folder->path());
    node->setOrivanePubRelativePath("ch1.xhtml");
    auto paginated = HXPresentationType::paginatedPresentationTypeInContext(context.get());
    // Without a document root there is no queue to load on, so the read gives nothing. The state
    // must stay NotLoaded, because a node marked failed would not load on the later read.
    EXPECT_FALSE(node->bodyForReadingForPresentationType(paginated.get()));
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateNotLoaded) << "nothing to load from yet, and no failure";

    // Sharing the context is all that connects the node to the new root; nothing is set on the
    // node between the two reads.
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    auto body = node->bodyForReadingForPresentationType(paginated.get());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->bodyStorage()->string(), "early");
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateLoaded);
    EXPECT_FALSE(root->isCorrupt());
    root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
    HXModelContentLoadOperation::setReadingStep({});
}
