// Not a test of its own: the fixture the link tests share.
#include "platform/frameworks/tetherix/TXTestLink.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tetherix/TXSocket.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The context is the `this` that startRaw gives at creation, which lets capture-free callbacks
// reach their own fixture.
TXTestLink* linkOf(TXDeviceLinkConnectionRef c) { return static_cast<TXTestLink*>(TXGetDeviceLinkConnectionContext(c)); }

}  // namespace

const TXDeviceLinkCallbacks TXTestLink::callbacks = {
    [](TXDeviceLinkConnectionRef c, const std::string& text) { linkOf(c)->acceptFailures.push_back(text); },
    [](TXDeviceLinkConnectionRef c, const std::string* reason) {
        // A null reason is stored as nullopt, so a test can tell a session ended without a reason
        // from one ended with empty text.
        linkOf(c)->disconnects.push_back(reason ? std::optional<std::string>(*reason) : std::nullopt);
    },
    [](TXDeviceLinkConnectionRef c, const OBDictionary& message) { linkOf(c)->messages.push_back(message); },
};

void TXTestLink::startRaw(std::function<void(int fd)> body) {
    std::string error;
    int listener = TXSocket::listenOnLoopback(0, &error);
    ASSERT_GE(listener, 0) << error;
    int port = TXSocket::boundPort(listener);
    ASSERT_EQ(TXCreateDeviceLinkConnectionForDevice(1, &callbacks, this, &connection, &error), 0) << error;
    // The host thread must start before TXWaitForConnection, which blocks until a host has
    // connected. It copies port and body because both are locals of this call and the thread
    // outlives it.
    host = std::thread([port, body] {
        int fd = TXSocket::connectTCP("127.0.0.1", port, nullptr);
        body(fd);
    });
    OBDictionary info{{std::string(TXInfoStreamTypeKey), OBValue(TXInfoStreamTypeTCP)},
                      {std::string(TXInfoSocketKey), OBValue(listener)}};
    ASSERT_EQ(TXWaitForConnection(connection, info, &error), 0) << error;
}

void TXTestLink::start(std::function<void(TXHostConnection&)> body) {
    startRaw([this, body](int fd) {
        std::string error;
        Ref<TXHostConnection> c = TXHostConnection::makeWithSocket(fd, &error);
        if (!c) {
            hostError = error;
            // Set on failure too, or start would turn the run loop until its bound. hostError is
            // written before this atomic store, so the test thread can read it once it sees true.
            linked = true;
            return;
        }
        linked = true;
        body(*c);
    });
    ASSERT_TRUE(runUntil([this] { return linked.load(); }));
    ASSERT_EQ(hostError, "");
}

bool TXTestLink::runUntil(const std::function<bool()>& predicate) { return OBTestPump::runUntil(predicate); }

TXTestLink::~TXTestLink() {
    // The device end goes first, so a body still using the link is not joined while the connection
    // is open.
    if (connection) TXDeleteDeviceLinkConnection(connection);
    if (host.joinable()) host.join();
}
