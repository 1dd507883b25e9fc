// The store download queue against a loopback store and the downloads database of the test's root.
#include "vendord/downloads/queue/StoreDownloadQueue.h"

#include "platform/core/OBURLComponents.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/queue/LoadDownloadQueueOperation.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <condition_variable>

namespace {

// Fixture for the queue under test: SetUp publishes a bag with the five store endpoints and an
// empty count for books and media, so a test changes just the answers it is about. The helpers
// read results from three places: the downloads database, the requests the server recorded and the
// recorded seam calls.
class StoreDownloadQueueTest : public StoreQueueTestStore {
protected:
    void SetUp() override {
        StoreQueueTestStore::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        serveBag({"checkBookQueue", "check-download-queue", "pendingBooks", "pendingSongs", "songDownloadDone"});
        serveCount("/checkBookQueue", 0);
        serveCount("/check-download-queue", 0);
        // Made once the account is signed in, so no account change reaches it.
        queue = StoreDownloadQueue::make();
    }
    // May be called again for the same path during a test; the tests rely on the newest count
    // being the one answered.
    void serveCount(const std::string& path, int64_t count) {
        server.handle(path, OBTestHTTPResponse::text(plist(OBDictionary{{"download-queue-item-count", count}})));
    }
    // The transaction identifier is ten times the item identifier and is a string, while the item
    // identifier is a number: book(5) carries item 5 and transaction "50".
    static OBValue book(uint64_t id) {
        return OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), int64_t(id)},
                            {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(id * 10)},
                            {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)},
                            {std::string(VSDownloadMetadataKeyTitle), "Book " + std::to_string(id)}};
    }
    void serveBooks(OBArray items) { server.handle("/pendingBooks", OBTestHTTPResponse::text(plist(OBDictionary{{"items", std::move(items)}}))); }
    // The store-queued downloads of account 42 and their phases, by item.
    std::map<int64_t, std::string> queuedBooks() {
        std::map<int64_t, std::string> found;
        auto query = DownloadEntity::queryWithDatabase_predicate(sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1));
        // Keyed by item, so two rows of one item would show as a single entry; queuedInOrder() is
        // the helper that would reveal such a duplicate.
        query->enumeratePersistentIDsAndProperties_usingBlock(
            {"store_item_id", std::string(DownloadEntityPropertyPhaseOrWaiting)},
            [&](int64_t, const OBArray& values, bool*) { found[values[0].longLongValue()] = values[1].stringValue(); });
        return found;
    }
    // A page request's first bound ("" for the first page).
    static std::string startOf(const OBTestHTTPRequest& request) {
        // The form body has the syntax of a URL query, so it is put behind a placeholder URL and
        // split by the URL parser. A body that doesn't parse gives no items and is treated like a
        // first page.
        Ref<OBURLComponents> form = OBURLComponents::componentsWithString("http://form/?" + request.body);
        for (const auto& query : form ? form->queryItems().value_or(std::vector<OBURLQueryItem>{}) : std::vector<OBURLQueryItem>{})
            if (query.name == "startId") return query.value.value_or("");
        return "";
    }
    // The store-queued books by item, in the order they were added.
    std::vector<int64_t> queuedInOrder() {
        // Sorting by row identifier stands for the order of insertion. Since the key is the row
        // and not the item, an item stored twice appears twice in the result.
        std::map<int64_t, int64_t> byRow;
        auto query = DownloadEntity::queryWithDatabase_predicate(sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1));
        query->enumeratePersistentIDsAndProperties_usingBlock(
            {"store_item_id"}, [&](int64_t row, const OBArray& values, bool*) { byRow[row] = values[0].longLongValue(); });
        std::vector<int64_t> items;
        for (const auto& [row, item] : byRow) items.push_back(item);
        return items;
    }
    size_t requestsTo(std::string_view path) { return server.requestsForPath(path).size(); }
    // Runs one check to its end, so the assertions after it see the merged database. A test that
    // must look while a request is in flight calls the queue directly instead.
    void check(const std::string& reason) {
        queue->checkQueuesWithReason(reason);
        queue->waitUntilIdle();
    }

    Ref<StoreDownloadQueue> queue;
};

TEST_F(StoreDownloadQueueTest, CountsLoadsAndMergesTheQueues) {
    // No book is queued locally yet, so a count of 3 differs from what is stored and causes a
    // load. The media count stays at 0 from SetUp.
    serveCount("/checkBookQueue", 3);
    serveBooks({book(1), book(2), book(3)});
    check("other");
    EXPECT_EQ(queuedBooks(), (std::map<int64_t, std::string>{{1, std::string(VSDownloadPhaseWaiting)},
                                                             {2, std::string(VSDownloadPhaseWaiting)},
                                                             {3, std::string(VSDownloadPhaseWaiting)}}));
    EXPECT_EQ(requestsTo("/pendingSongs"), 0u) << "an empty media queue is not loaded";
    EXPECT_EQ(seams->callsNamed("+[GallimartdHelper tellGallimartdToCheckDownloadQueue]").size(), 1u) << "apps are handed over";

    check("other");
    EXPECT_EQ(requestsTo("/pendingBooks"), 1u) << "an unchanged count loads nothing";

    // The list endpoint would still name the three books, so a load here would keep them. That
    // they vanish shows that the zero count alone ends them.
    serveCount("/checkBookQueue", 0);
    check("other");
    EXPECT_TRUE(queuedBooks().empty()) << "an empty queue cancels its downloads (and no client keeps them)";
}

TEST_F(StoreDownloadQueueTest, ALoadMergesWhatTheStoreListsNow) {
    // Both counts are still zero here, and a counted check would load nothing; the list requests
    // below therefore come from the trigger reason.
    serveBooks({book(1), book(2)});
    check("trigger-download");
    EXPECT_EQ(requestsTo("/checkBookQueue"), 0u) << "a trigger loads without counting";
    EXPECT_EQ(requestsTo("/pendingSongs"), 1u);
    // Book 1 drops out, book 2 stays and book 4 is new, so one merge has to remove, keep and add.
    serveBooks({book(2), book(4)});
    check("trigger-download");
    std::map<int64_t, std::string> books = queuedBooks();
    EXPECT_FALSE(books.count(1)) << "a download the store no longer lists ends";
    EXPECT_EQ(books[4], VSDownloadPhaseWaiting);
}

// The books queue in pages 0, 10 … 50, each of two books, the second repeating the first of the page before; page 10
// answers only once the last page of the first window was asked. A failed page merges nothing (and prunes nothing); a load of pages in flight side
// by side merges the books in page order, as one page after another would.
TEST_F(StoreDownloadQueueTest, APagedLoadMergesAllItsPagesInPageOrderOrNothing) {
    // Book 900 is a marker. If the failed load pruned, it would disappear; if it merged, other
    // books would stand beside it. The later successful load removes it, since no page lists it.
    serveBooks({book(900)});
    check("trigger-download");
    ASSERT_EQ(queuedBooks().size(), 1u);
    auto servePagesFailing = [this](std::string failing) {
        // Each call makes a new gate. Reusing the one opened by the failing run would let page 10
        // answer early in the second run.
        auto lastAsked = server.makeGate();
        // Page starts step by ten, so a window of three pages would end at page "30". The value
        // has to lie between 1 and 5, because pages stop at 50 and page 10 would otherwise wait
        // for a request that never comes.
        const std::string lastOfWindow = std::to_string(10 * LoadDownloadQueueOperation::kPagesInFlight);
        server.handle("/pendingBooks", [lastAsked, lastOfWindow, failing](const OBTestHTTPRequest& request) {
            std::string start = startOf(request);
            if (start.empty()) {
                OBArray more;
                // The first answer carries book 1 and announces five more ranges. The handler
                // tells the later requests apart by their startId alone.
                for (int64_t page = 10; page <= 50; page += 10) more.push_back(OBDictionary{{"startId", page}, {"endId", page + 1}});
                return OBTestHTTPResponse::text(plist(OBDictionary{{"items", OBArray{book(1)}}, {"more", std::move(more)}}));
            }
            // Opening comes before waiting, so a window of a single page, where both lines mean
            // page 10, would not block itself. It also comes before the failure answer, so a
            // failing last page still releases page 10.
            if (start == lastOfWindow) lastAsked->open();
            if (start == "10") lastAsked->wait();
            if (start == failing) return OBTestHTTPResponse::text("down", 500);
            // Page 30 holds books 30 and 20; page 10 has no numbered page before it and repeats
            // book 1 of the first answer.
            uint64_t page = std::stoull(start);
            return OBTestHTTPResponse::text(plist(OBDictionary{{"items", OBArray{book(page), book(page == 10 ? 1 : page - 10)}}}));
        });
    };
    servePagesFailing("30");
    check("trigger-download");
    EXPECT_EQ(queuedBooks(), (std::map<int64_t, std::string>{{900, std::string(VSDownloadPhaseWaiting)}}));

    servePagesFailing("");
    check("trigger-download");
    // Page 10 is the last of its window to be answered. Merging in order of arrival would put 20
    // ahead of 10, and keeping repeats would list books twice; the exact vector rules out both.
    EXPECT_EQ(queuedInOrder(), (std::vector<int64_t>{1, 10, 20, 30, 40, 50}));
}

TEST_F(StoreDownloadQueueTest, ARequestInFlightAbsorbsAnEqualOne) {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    // The handler uses locals of the test by reference, so the test must not return before
    // waitUntilIdle() has seen the request through.
    server.handle("/pendingBooks", [&](const OBTestHTTPRequest&) {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return released; });
        return OBTestHTTPResponse::text(plist(OBDictionary{{"items", OBArray{book(1)}}}));
    });
    // check() can't be used here: it would wait for a request that is answered only after the
    // release further down.
    queue->checkQueuesWithReason("trigger-download");
    // The second check has to come while the first request is held at the store, so the test waits
    // until the server has recorded it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return requestsTo("/pendingBooks") == 1; }));
    queue->checkQueuesWithReason("trigger-download");
    EXPECT_EQ(queue->downloadKindsBeingChecked().count(std::string(VSDownloadKindEBook)), 1u);
    {
        // The flag changes under the handler's mutex, so the change can't fall between its test of
        // the flag and its going to sleep.
        std::lock_guard guard(lock);
        released = true;
    }
    changed.notify_all();
    queue->waitUntilIdle();
    EXPECT_EQ(requestsTo("/pendingBooks"), 1u);
    EXPECT_TRUE(queue->downloadKindsBeingChecked().empty());
}

TEST_F(StoreDownloadQueueTest, AnEqualCountCancelsThePurchasePlaceholder) {
    // The first row is a purchase placeholder without the store-queued flag, the second a queued
    // book of account 42. The store's count of 1 thus matches the one queued row, and no load
    // follows that could replace the placeholder.
    std::vector<int64_t> ids = add({download(VSDownloadKindEBook, {{"is_purchase", int64_t(1)}, {"purchase_id", int64_t(77)}}),
                                    download(VSDownloadKindEBook, {{"is_store_queued", int64_t(1)}, {"store_account_id", int64_t(42)},
                                                                   {"store_item_id", int64_t(5)}, {"store_transaction_id", "50"}})});
    ASSERT_EQ(ids.size(), 2u);
    serveCount("/checkBookQueue", 1);
    // Built by hand because checkQueuesWithReason() takes a reason and has no place for a purchase
    // identifier; 77 ties the request to the placeholder's purchase_id.
    Ref<StoreDownloadQueueRequest> request = StoreDownloadQueueRequest::make();
    request->setAccountIdentifier(42);
    request->setQueueIdentifier("books");
    request->setPurchaseIdentifier(77);
    request->setReason("other");
    queue->checkQueuesWithRequest(request.get());
    queue->waitUntilIdle();
    EXPECT_EQ(requestsTo("/pendingBooks"), 0u);
    auto exists = [&](int64_t id) { return DownloadEntity::initWithPersistentID_inDatabase(id, sql())->existsInDatabase(); };
    EXPECT_FALSE(exists(ids[0])) << "the placeholder ended";
    EXPECT_TRUE(exists(ids[1]));
    EXPECT_FALSE(DownloadsServiceSeams::shared()->callsNamed("-[DownloadPipeline stopDownloadsWithIdentifiers:reason:]").empty());
}

// Each row: the device class, the reason, whether another account has unfinished store-queued books;
// the requests made ("account/queue").
TEST_F(StoreDownloadQueueTest, WhichQueuesAReasonAsks) {
    struct Case {
        const char* name;
        int64_t deviceClass;
        const char* reason;
        std::set<std::string> requests;
    } cases[] = {
        {"other", 1, "other", {"7/books", "42/apps", "42/books", "42/media"}},
        {"an account change asks only the active account", 1, "account-change", {"42/apps", "42/books", "42/media"}},
        {"a device of class 4 has only apps", 4, "other", {"42/apps"}},
    };
    // This row is what makes account 7 appear in the first case; the other two cases show when it
    // is passed over.
    add({download(VSDownloadKindEBook, {{"is_store_queued", int64_t(1)}, {"store_account_id", int64_t(7)}, {"store_transaction_id", "1"}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSDeviceProperties::setValue_forKey(OBValue(c.deviceClass), "DeviceClassNumber");
        // A set, because the order of the requests is not part of the expectation.
        std::set<std::string> made;
        for (const auto& request : StoreDownloadQueue::requestsForReason(c.reason, sql()))
            made.insert(std::to_string(request->accountIdentifier().value_or(0)) + "/" + request->queueIdentifier());
        EXPECT_EQ(made, c.requests);
    }
    // Building requests above handed nothing over, so the single seam call counted below belongs
    // to this check.
    PSDeviceProperties::setValue_forKey(OBValue(int64_t(4)), "DeviceClassNumber");
    check("trigger-download");
    EXPECT_EQ(requestsTo("/pendingBooks"), 0u) << "class 4: nothing runs here";
    EXPECT_EQ(seams->callsNamed("+[GallimartdHelper tellGallimartdToCheckDownloadQueue]").size(), 1u);
}

}  // namespace
