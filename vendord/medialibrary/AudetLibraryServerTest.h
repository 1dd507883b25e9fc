#pragma once
// The media library's messages over the daemon's real messaging: the request
// queues' fixture, with the library's numbers (38, and 67 through the network
// request queue) claimed before the server starts, as the daemon's start does.

#include "platform/system/PSNotifyCenter.h"
#include "vendord/frame/NetworkRequestQueue.h"
#include "vendord/frame/RequestQueueTestFixture.h"
#include "vendord/medialibrary/AudetLibrary.h"

struct AudetLibraryServerTest : RequestQueueTest {
    void SetUp() override {
        openRegistry();
        FrameServiceSeams::setShared(seams);
        PSNotifyCenter::setUsesInProcessHub(true);
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        TradewellRequestQueue::sharedInstance()->observeWyreServer(server.get());
        AudetLibrary::observeWyreServer(server.get());
        NetworkRequestQueue::observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override {
        PSNotifyCenter::setUsesInProcessHub(false);
        RequestQueueTest::TearDown();
    }
};
