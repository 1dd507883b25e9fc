/*
 * Checks a new client's defaults, then that declined sessions are copied, kept once and handed
 * over by a reset. A null connection is enough, because these accessors use just the client's own
 * fields and queue.
 */
#include "vendord/downloads/controller/DownloadHandlerClient.h"

#include "vendord/downloads/controller/DownloadSessionProperties.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadHandlerClient, BlocksAndHoldsPowerUntilToldOtherwiseAndKeepsDisavowedSessionsOnce) {
    auto handler = DownloadHandlerClient::initWithInputConnection(nullptr);
    EXPECT_EQ(handler->handlerIdentifier(), 0);
    EXPECT_TRUE(handler->sessionsShouldBlockOtherDownloads());
    EXPECT_TRUE(handler->sessionsNeedPowerAssertion());
    EXPECT_FALSE(handler->downloadPhasesToIgnore());
    EXPECT_FALSE(handler->disavowedSessionProperties());
    auto disavowed = DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier("com.orivane.reader", 3);
    disavowed->setDownloadIdentifier(1);
    handler->addDisavowedSessionProperties(disavowed.get());
    // A separate but equal object, so this exercises the isEqual check rather than pointer
    // identity.
    handler->addDisavowedSessionProperties(disavowed->copy().get());
    disavowed->setDownloadIdentifier(4);  // the handler keeps a copy
    auto kept = handler->resetDisavowedSessionProperties();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front()->downloadIdentifier(), 1);
    // After a reset the list still has a value but holds nothing, unlike the missing value checked
    // at the start.
    EXPECT_TRUE(handler->disavowedSessionProperties()->empty());
}

}  // namespace
