#include "OBMediaControlServer.h"

#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

struct MediaControlServer : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<OBPlayer> player;
    Ref<OBMediaControlServer> server;

    void SetUp() override {
        OBFakePlaybackEngine::describe("t", {});
        player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::URLWithString("vyn-fake-media:t")));
        server = OBMediaControlServer::make(player);
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override {
        server->stop();
        OBFakePlaybackEngine::forgetDescriptions();
    }

    // A connected client whose reads give up after a few seconds, so a fault fails rather than hangs.
    int connect() const {
        const int fd = PSUnixSocket::connectTo(server->path());
        timeval patience{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        return fd;
    }
    static std::string readLine(int fd) {
        std::string line;
        for (char c = 0; ::recv(fd, &c, 1, 0) == 1 && c != '\n';) line += c;
        return line;
    }
    // Asks on a thread of its own while the main queue is pumped, as a client process would.
    std::string ask(int fd, const std::string& line) {
        std::atomic<bool> done{false};
        std::string answer;
        std::thread client([&] {
            PSUnixSocket::writeAll(fd, line + "\n");
            answer = readLine(fd);
            done = true;
        });
        OBTestPump::runUntil([&] { return done.load(); }, 8);
        client.join();
        return answer;
    }
};

}  // namespace

TEST_F(MediaControlServer, ASlowClientHoldsOnlyItself) {
    const int slow = connect();
    ASSERT_TRUE(PSUnixSocket::writeAll(slow, "sta"));  // and nothing more for now
    const int quick = connect();
    EXPECT_EQ(ask(quick, "status").rfind("ok rate 0 ", 0), 0u);
    EXPECT_EQ(ask(slow, "tus").rfind("ok rate 0 ", 0), 0u);  // its line, once whole
    ::close(quick);
    ::close(slow);
}

TEST_F(MediaControlServer, ClientsPastTheLimitAreTurnedAway) {
    std::vector<int> held;
    for (size_t i = 0; i < OBMediaControlServer::MaximumClients; ++i) held.push_back(connect());
    EXPECT_EQ(ask(held.back(), "status").rfind("ok ", 0), 0u);  // every one of them accepted by now
    const int extra = connect();
    EXPECT_EQ(readLine(extra), "error too many clients");
    ::close(extra);
    for (int fd : held) ::close(fd);
}

// What vyn-media play --rate refuses the socket refuses too, and no value may overflow the event's fields.
TEST_F(MediaControlServer, RatesAndValuesOutOfRangeAreRefused) {
    struct Case {
        const char* line;
        bool ok;
        float rate;
    };
    const Case cases[] = {
        {"command changePlaybackRate inf", false, 0},   {"command changePlaybackRate nan", false, 0},
        {"command changePlaybackRate 1e308", false, 0}, {"command changePlaybackRate 8", false, 0},
        {"command changePlaybackRate 0.1", false, 0},   {"command changePlaybackRate 0x2", false, 0},
        {"command skipForward 1e300", false, 0},        {"command changePlaybackPosition -inf", false, 0},
        {"command changePlaybackRate 2", true, 2},      {"command changePlaybackRate 0.25", true, 0.25f},
    };
    for (const auto& c : cases) {
        player->setRate(0);
        const std::string answer = server->answer(c.line);
        EXPECT_EQ(answer.rfind(c.ok ? "ok" : "error", 0), 0u) << c.line << ": " << answer;
        EXPECT_EQ(player->rate(), c.rate) << c.line;
    }
}
