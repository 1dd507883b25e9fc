/*
 * Checks the kind, queue and bag key tables against each other, and which fields decide whether
 * two requests are equal. The tests build requests directly and need neither a store nor a
 * database.
 */
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(StoreDownloadQueueRequest, KindsBelongToTheirQueueAndQueuesKnowTheirBagKeys) {
    struct Case {
        std::string_view kind;
        std::optional<std::string> queue;
        const char* contentsKey;
    };
    // The last row is a kind outside the table: it must have no queue, and the loop then names the
    // request's queue "other", which must have no contents key.
    const Case cases[] = {{VSDownloadKindSoftwareApplication, "apps", "pendingApps"},
                          {VSDownloadKindEBook, "books", "pendingBooks"},
                          {VSDownloadKindAudiobook, "media", "pendingSongs"},
                          {VSDownloadKindMusic, "media", "pendingSongs"},
                          {"VSDownloadKindDocument", std::nullopt, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(StoreQueueNameForDownloadKind(c.kind), c.queue) << c.kind;
        auto request = StoreDownloadQueueRequest::make();
        request->setQueueIdentifier(c.queue.value_or("other"));
        EXPECT_EQ(request->queueContentsURLBagKey(), c.contentsKey ? std::optional<std::string>(c.contentsKey) : std::nullopt);
    }
    auto books = StoreDownloadKindsForQueueName("books");
    EXPECT_EQ(books, std::vector<std::string>{std::string(VSDownloadKindEBook)});
    // The table holds exactly ten media kinds, so adding or removing one there changes this count.
    EXPECT_EQ(StoreDownloadKindsForQueueName("media").size(), 10u);
    EXPECT_TRUE(StoreDownloadKindsForQueueName("games").empty());
}

TEST(StoreDownloadQueueRequest, RequestsForTheSamePurchaseAccountAndQueueAreEqual) {
    auto request = StoreDownloadQueueRequest::make();
    request->setQueueIdentifier("books");
    request->setPurchaseIdentifier(9);
    request->setReason("trigger-download");
    auto copy = request->copy();
    copy->setReason("other");
    copy->setCancelsDuplicateDownloads(true);
    EXPECT_TRUE(request->isEqual(copy.get())) << "reason and duplicates take no part";
    EXPECT_EQ(request->hash(), copy->hash());
    // The original still has no account, so the two now differ in that field alone.
    copy->setAccountIdentifier(5);
    EXPECT_FALSE(request->isEqual(copy.get()));
    // Changing the copy's reason left the original's untouched, and a fresh copy carries it along.
    EXPECT_EQ(request->copy()->reason(), "trigger-download");
}
