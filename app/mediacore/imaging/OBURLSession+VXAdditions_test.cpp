/*
 * Checks that artwork downloads share one ephemeral session and that a repeated download goes back
 * to the server even when the response allows caching. The test server numbers its answers, so a
 * body shows which request produced it.
 */
#include "app/mediacore/imaging/OBURLSession+VXAdditions.h"

#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/testing/OBTestHTTPServer.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(VXArtworkSession, OneEphemeralSessionForTheProcess) {
    OBURLSession* session = vx_sharedArtworkSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session, vx_sharedArtworkSession());
    EXPECT_TRUE(session->configuration()->isEphemeral());
}

TEST(VXArtworkSession, EveryRequestReachesTheServer) {
    OBTestHTTPServer server;
    int served = 0;
    server.handle("/cover.png", [&](const OBTestHTTPRequest&) {
        return OBTestHTTPResponse::text("cover " + std::to_string(++served)).header("Cache-Control", "max-age=3600");
    });
    std::atomic<int> done = 0;
    std::string bodies[2];
    // The second request starts after the first has finished, so a stored response would be there
    // to answer it if the session kept one.
    for (int i = 0; i < 2; ++i) {
        vx_sharedArtworkSession()
            ->dataTaskWithURL_completionHandler(server.URL("/cover.png"),
                                                [&, i](const OBData& data, OBURLResponse*, OBError*) {
                                                    bodies[i] = data.toString();
                                                    ++done;
                                                })
            ->resume();
        // The handler writes to this test's locals by reference, so the test waits for it before
        // going on.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done == i + 1; }));
    }
    // A cacheable answer is still fetched again: nothing is kept on the way in.
    EXPECT_EQ(bodies[0], "cover 1");
    EXPECT_EQ(bodies[1], "cover 2");
    EXPECT_EQ(server.requestsForPath("/cover.png").size(), 2u);
}
