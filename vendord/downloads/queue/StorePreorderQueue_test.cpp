// The preorder mirror and its server operations against a loopback store.
#include "vendord/downloads/queue/StorePreorderQueue.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSItem.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"
#include "platform/frameworks/tradewell/VSPreorder.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/CanceledPreorderEntity.h"
#include "vendord/downloads/database/PreorderEntity.h"
#include "vendord/downloads/queue/CancelPreordersOperation.h"
#include "vendord/downloads/queue/CheckPreorderQueueOperation.h"
#include "vendord/downloads/queue/LoadPreorderQueueOperation.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"

namespace {

OBValue preorderItem(int64_t preorderID, const std::string& title, std::string_view kind = VSDownloadKindEBook) {
    return OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), preorderID + 1000},
                        {std::string(VSDownloadMetadataKeyPreOrderIdentifier), preorderID},
                        {std::string(VSDownloadMetadataKeyTitle), title},
                        {std::string(VSDownloadMetadataKeyKind), std::string(kind)}};
}

class StorePreorderQueueTest : public StoreQueueTestStore {
protected:
    void SetUp() override {
        StoreQueueTestStore::SetUp();
        serveBag({"p2-check-pre-order-queue", "p2-pre-order-queue", "p2-cancel-pre-order"});
    }
    void serveQueue(int64_t count, OBArray items) {
        server.handle("/p2-check-pre-order-queue", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"pre-order-queue-count", count}}))));
        server.handle("/p2-pre-order-queue", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"items", OBValue(std::move(items))}}))));
    }
    void check() {
        obDispatchSync(queue->dispatchQueue(), [this] { queue->checkPreorderQueue(); });
        queue->waitUntilIdle();
    }
    std::vector<std::string> titles() {
        std::vector<std::string> found;
        for (const OBValue& encoded : StorePreorderQueue::copyEncodedPreordersForKinds({std::string(VSDownloadKindEBook)}))
            if (Ref<VSPreorder> preorder = VSPreorder::initWithWyreEncoding(encoded)) found.push_back(preorder->title.stringValue());
        return found;
    }
    std::vector<int64_t> rowIDs() { return PreorderEntity::queryWithDatabase_predicate(sql(), nullptr)->copyEntityIdentifiers(); }
    int64_t canceledRows() { return CanceledPreorderEntity::queryWithDatabase_predicate(sql(), nullptr)->countOfEntities(); }

    Ref<StorePreorderQueue> queue = StorePreorderQueue::make();
};

TEST_F(StorePreorderQueueTest, AChecksLoadMirrorsTheStoreAndACountOfZeroEmptiesTheAccount) {
    serveQueue(2, {preorderItem(7, "Seven"), preorderItem(9, "Nine"), OBValue("not an item")});
    check();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Seven", "Nine"}));
    OBValue encoded = StorePreorderQueue::copyEncodedPreordersForKinds({std::string(VSDownloadKindEBook)})[0];
    Ref<VSPreorder> decoded = VSPreorder::initWithWyreEncoding(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->storePreorderIdentifier, 7u);
    EXPECT_EQ(decoded->storeItemIdentifier, 1007u);
    EXPECT_EQ(decoded->storeAccountIdentifier.longLongValue(), 42);
    EXPECT_TRUE(StorePreorderQueue::copyEncodedPreordersForKinds({"song"}).empty()) << "only the kinds asked for";

    // The store drops one and adds another: the row of the one it kept stays the same row.
    std::vector<int64_t> before = rowIDs();
    serveQueue(2, {preorderItem(9, "Nine again"), preorderItem(11, "Eleven")});
    check();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Nine again", "Eleven"}));
    EXPECT_EQ(rowIDs()[0], before[1]);

    serveQueue(0, {});
    size_t loads = server.requestsForPath("/p2-pre-order-queue").size();
    check();
    EXPECT_TRUE(rowIDs().empty());
    EXPECT_EQ(server.requestsForPath("/p2-pre-order-queue").size(), loads) << "a count of 0 loads nothing";
    EXPECT_EQ(server.requestsForPath("/p2-pre-order-queue")[0].header(VSHTTPHeaderXToken).value_or(""), kToken);
}

TEST_F(StorePreorderQueueTest, ASignedOutAccountWhoseCountMatchesIsNotLoadedAgain) {
    serveQueue(1, {preorderItem(7, "Seven")});
    check();
    ASSERT_EQ(rowIDs().size(), 1u);
    store->activeAccount()->setAuthenticated(false);
    size_t loads = server.requestsForPath("/p2-pre-order-queue").size();
    check();
    EXPECT_EQ(server.requestsForPath("/p2-pre-order-queue").size(), loads);
}

TEST_F(StorePreorderQueueTest, ACancelRecordsEachRowForTheStoreAndKeepsTheOnesItRefused) {
    serveQueue(2, {preorderItem(7, "Seven"), preorderItem(9, "Nine")});
    check();
    std::vector<int64_t> rows = rowIDs();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(queue->cancelPreordersWithIdentifiers({})) << "an empty list cancels nothing";
    EXPECT_FALSE(queue->cancelPreordersWithIdentifiers({rows[0], 999})) << "a missing row cancels nothing";
    EXPECT_EQ(rowIDs().size(), 2u);
    EXPECT_EQ(canceledRows(), 0);

    server.handle("/p2-cancel-pre-order", [this](const OBTestHTTPRequest& request) {
        bool refused = request.body == "id=9";
        return OBTestHTTPResponse::text(plist(OBValue(refused ? OBDictionary{{"failureType", "5"}} : OBDictionary{})));
    });
    bool cancelled = false;
    obDispatchSync(queue->dispatchQueue(), [&] { cancelled = queue->cancelPreordersWithIdentifiers(rows); });
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(rowIDs().empty());
    EXPECT_TRUE(OBTestPump::runUntil([&] { return server.requestsForPath("/p2-cancel-pre-order").size() == 2 && canceledRows() == 1; }))
        << "the refused cancel stays for the next run";

    Ref<CancelPreordersOperation> again = CancelPreordersOperation::make();
    run(again);
    EXPECT_FALSE(again->success());
    ASSERT_TRUE(again->error());
    EXPECT_EQ(again->error()->domain(), VSServerErrorDomain);
    EXPECT_EQ(again->error()->code(), 5);
    EXPECT_EQ(canceledRows(), 1);
}

TEST_F(StorePreorderQueueTest, CountsAndItemsAreReadAsTheStoreSendsThem) {
    struct Case {
        const char* name;
        OBValue answer;
        int64_t count;
    };
    const Case cases[] = {{"text", OBDictionary{{"pre-order-queue-count", "3"}}, 3},
                          {"none", OBDictionary{}, 0},
                          {"negative", OBDictionary{{"pre-order-queue-count", -4}}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.handle("/p2-check-pre-order-queue", OBTestHTTPResponse::text(plist(c.answer)));
        Ref<CheckPreorderQueueOperation> operation = CheckPreorderQueueOperation::initWithAccountIdentifier(42);
        run(operation);
        EXPECT_TRUE(operation->success());
        EXPECT_EQ(operation->numberOfPreordersInQueue(), c.count);
    }
    server.handle("/p2-pre-order-queue", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{}))));
    Ref<LoadPreorderQueueOperation> load = LoadPreorderQueueOperation::initWithAccountIdentifier(42);
    run(load);
    EXPECT_TRUE(load->success());
    EXPECT_FALSE(load->preorderItems()) << "an answer without items leaves the list unset";
}

}  // namespace
