/*
 * Runs real requests against a loopback server to check that the reply is what the handler
 * described: whole despite a range and an offered encoding, complete when slowed, and broken off
 * at the cut.
 */
#include "platform/net/testing/OBTestHTTPResponder.h"

#include "platform/net/testing/OBTestHTTPServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

TEST(OBTestHTTPResponder, AnswersGoOutAsTheHandlerMadeThemWhateverTheRequestAsks) {
    OBTestHTTPServer server;
    const std::string body = "0123456789abcdefghij";
    server.handle("/whole", OBTestHTTPResponse::text(body));
    OBTestHTTPResponse slow = OBTestHTTPResponse::text(body);
    slow.bytesPerSecond = 200;  // pieces of 10 bytes
    server.handle("/slow", slow);
    OBTestHTTPResponse cut = OBTestHTTPResponse::text(body);
    cut.failAfter = 5;
    server.handle("/cut", cut);

    httplib::Client client("127.0.0.1", server.port());
    // Neither a range nor an offered encoding changes what the handler answered.
    auto ranged = client.Get("/whole", {{"Range", "bytes=2-4"}, {"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 200);
    EXPECT_EQ(ranged->body, body);
    EXPECT_FALSE(ranged->has_header("Content-Range"));
    EXPECT_FALSE(ranged->has_header("Content-Encoding"));

    auto slowed = client.Get("/slow");
    ASSERT_TRUE(slowed);
    EXPECT_EQ(slowed->body, body);

    // Collects the bytes through a receiver, because a failed request yields no response object to
    // read a body from.
    std::string received;
    auto dropped = client.Get("/cut", [&](const char* data, size_t length) {
        received.append(data, length);
        return true;
    });
    // The reply announced 20 bytes and ended after 5, so the client reports an error.
    EXPECT_FALSE(dropped);
    EXPECT_EQ(received, "01234");
    // The recorder copied the headers before takeOverRequest() changed the request.
    EXPECT_EQ(server.requestsForPath("/whole")[0].header("range"), "bytes=2-4");
}
